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
  // Takes the lock for the calling thread when it is free: one exchange, no guard.
  bool Acquire(uint64_t thread);

  // m_state is the owner's thread identifier shifted by one (0 while the lock is free), its low
  // bit the mark that threads wait for it. An acquisition of a free lock and the last release
  // of an unmarked one are one exchange each; m_guard is taken only to wait (a waiter marks the
  // lock under it before it sleeps) and to release a marked lock, which wakes the waiters on
  // m_released. A nested acquisition or release touches only the count: the owner alone reads
  // or writes it while it owns the lock, and only the owner can find its own identifier in
  // m_state.
  std::mutex m_guard;
  std::condition_variable m_released;
  std::atomic<uint64_t> m_state;
  int32_t m_count;        // acquisitions the owner has not released yet
  int32_t m_waiters = 0;  // threads in Lock's wait, under m_guard
};
