#include "foundation/RecursiveLock.h"

#include "foundation/os/OsThread.h"

CRecursiveLock::CRecursiveLock() : m_state(0), m_count(0) {}

CRecursiveLock::~CRecursiveLock() {}

bool CRecursiveLock::Acquire(uint64_t thread) {
  uint64_t free = 0;
  if (!m_state.compare_exchange_strong(free, thread << 1)) return false;
  m_count = 1;
  return true;
}

void CRecursiveLock::Lock() {
  const uint64_t thread = OsGetCurrentThreadId();
  if ((m_state.load(std::memory_order_relaxed) >> 1) == thread) {
    ++m_count;
    return;
  }
  if (Acquire(thread)) return;
  std::unique_lock<std::mutex> hold(m_guard);
  ++m_waiters;
  for (;;) {
    uint64_t state = m_state.load();
    if (state == 0) {
      // Taken for this thread, with the mark kept while others still wait.
      if (m_state.compare_exchange_strong(state, (thread << 1) | (m_waiters > 1 ? 1 : 0))) break;
      continue;
    }
    // The mark sends the owner's last release through the guard, which this thread holds until
    // it sleeps: that release cannot come between the test and the sleep.
    if ((state & 1) == 0 && !m_state.compare_exchange_strong(state, state | 1)) continue;
    m_released.wait(hold);
  }
  --m_waiters;
  m_count = 1;
}

bool CRecursiveLock::TryLock() {
  const uint64_t thread = OsGetCurrentThreadId();
  if ((m_state.load(std::memory_order_relaxed) >> 1) == thread) {
    ++m_count;
    return true;
  }
  return Acquire(thread);
}

void CRecursiveLock::Unlock() {
  const uint64_t thread = OsGetCurrentThreadId();
  if ((m_state.load(std::memory_order_relaxed) >> 1) != thread) return;
  if (m_count > 1) {
    --m_count;
    return;
  }
  m_count = 0;
  // Without waiters the release is one exchange, and nothing here is touched after it.
  uint64_t owned = thread << 1;
  if (m_state.compare_exchange_strong(owned, 0)) return;
  // Waiters are marked: they are woken under the guard, so that the lock stays alive until
  // this call ends (a waiter takes the lock only once the guard is free again). Every waiter
  // wakes; the first takes the lock, the others find it owned and sleep again.
  std::lock_guard<std::mutex> hold(m_guard);
  m_state.store(0);
  m_released.notify_all();
}
