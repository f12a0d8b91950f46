#pragma once
// The system's one lock: a thread may take it again while it holds it, and TryLock takes it
// without waiting. It is a plain value member of the object it guards. Callers take it at the
// start of an operation and release it on every path out; nested operations take it again.
//
// Destroying a lock that a thread still owns or waits for is not allowed: owners destroy their
// locks only after their threads stopped using them.

#include <atomic>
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

  // m_guard is taken only to change the owner (the first acquisition and the last release);
  // waiters sleep on m_released, which the final Unlock signals. A nested acquisition or release
  // touches only the count: the owner alone reads or writes it while it owns the lock, and only
  // the owner can find its own identifier in m_owner.
  std::mutex m_guard;
  std::condition_variable m_released;
  std::atomic<uint32_t> m_owner;  // thread identifier of the owner, 0 while the lock is free
  int32_t m_count;                // acquisitions the owner has not released yet
};
