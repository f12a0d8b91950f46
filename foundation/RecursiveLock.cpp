#include "foundation/RecursiveLock.h"

#include "foundation/os/OsThread.h"

CRecursiveLock::CRecursiveLock() : m_owner(0), m_count(0) {}

CRecursiveLock::~CRecursiveLock() {}

bool CRecursiveLock::Acquire(uint32_t thread) {
  if (m_owner.load(std::memory_order_relaxed) != 0) return false;
  m_owner.store(thread, std::memory_order_relaxed);
  m_count = 1;
  return true;
}

void CRecursiveLock::Lock() {
  const uint32_t thread = OsGetCurrentThreadId();
  if (m_owner.load(std::memory_order_relaxed) == thread) {
    ++m_count;
    return;
  }
  std::unique_lock<std::mutex> hold(m_guard);
  // The predicate is tested under the guard before every sleep, so a release that happens
  // before this thread sleeps is never missed.
  m_released.wait(hold, [this, thread] { return Acquire(thread); });
}

bool CRecursiveLock::TryLock() {
  const uint32_t thread = OsGetCurrentThreadId();
  if (m_owner.load(std::memory_order_relaxed) == thread) {
    ++m_count;
    return true;
  }
  std::lock_guard<std::mutex> hold(m_guard);
  return Acquire(thread);
}

void CRecursiveLock::Unlock() {
  const uint32_t thread = OsGetCurrentThreadId();
  if (m_owner.load(std::memory_order_relaxed) != thread) return;
  if (m_count > 1) {
    --m_count;
    return;
  }
  std::lock_guard<std::mutex> hold(m_guard);
  m_count = 0;
  m_owner.store(0, std::memory_order_relaxed);
  // Every waiter wakes and competes for the guard; the first takes the lock, the others find it
  // owned and sleep again. Notifying under the guard keeps the lock alive until this call ends.
  m_released.notify_all();
}
