#pragma once
// The system's one lock: a thread may take it again while it holds it, and TryLock takes it
// without waiting. It is a plain value member of the object it guards. Callers take it at the
// start of an operation and release it on every path out; nested operations take it again.
//
// Destroying a lock that a thread still owns or waits for is not allowed: owners destroy their
// locks only after their threads stopped using them.

#include <condition_variable>
#include <cstdint>
#include <mutex>

class CRecursiveLock {
 public:
  CRecursiveLock();
  ~CRecursiveLock();
  CRecursiveLock(const CRecursiveLock&) = delete;
  CRecursiveLock& operator=(const CRecursiveLock&) = delete;

  // Blocks until the calling thread owns the lock; each call counts one acquisition.
  void Lock();
  // The same without waiting: false when another thread owns the lock.
  bool TryLock();
  // Releases one acquisition of the calling thread; the last one frees the lock and wakes the
  // waiters. A thread that does not own the lock changes nothing.
  void Unlock();

 private:
  // Takes the lock for the calling thread when it is free or already the caller's. Needs m_guard.
  bool Acquire(uint32_t thread);

  // m_guard protects the owner and the count and is held only for the few steps of each call;
  // waiters sleep on m_released, which the final Unlock signals.
  std::mutex m_guard;
  std::condition_variable m_released;
  uint32_t m_owner;  // thread identifier of the owner, 0 while the lock is free
  int32_t m_count;   // acquisitions the owner has not released yet; 0 exactly when free
};
