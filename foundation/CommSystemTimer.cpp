#include "foundation/CommSystemTimer.h"

#include "foundation/os/OsThread.h"

CCommSystemTimer::CCommSystemTimer()
    : m_nPeriod(2000),
      m_wakeEvent(OsCreateEvent(false)),
      m_tickFinishedEvent(OsCreateEvent(false)),
      m_bEnabled(false),
      m_bInTick(false) {}

CCommSystemTimer::~CCommSystemTimer() {
  CCommSystemTimer::Shutdown();
  // The thread has ended: nothing waits on the events any more.
  OsCloseEvent(m_wakeEvent);
  OsCloseEvent(m_tickFinishedEvent);
}

bool CCommSystemTimer::Run() {
  if (m_wakeEvent == nullptr || m_tickFinishedEvent == nullptr || !IsRunning()) return false;
  bool ticked = false;
  // Tested before every wait: Shutdown clears the running flag before it sets the wake event, so
  // either this test sees the cleared flag or the wait returns at once. A wake-up that came
  // between two waits (an Enable right after construction, say) is therefore kept, too.
  while (IsRunning()) {
    const int32_t period = m_nPeriod.load();
    OsWaitForEvent(m_wakeEvent, period > 0 ? static_cast<uint32_t>(period) : 0u);
    if (!IsRunning()) break;
    if (!m_bEnabled.load()) continue;

    m_lock.Lock();
    OsResetEvent(m_tickFinishedEvent);
    m_bInTick = true;
    m_lock.Unlock();
    OnTick();
    // A wake-up that came during the tick asked for nothing the tick did not do.
    OsResetEvent(m_wakeEvent);
    m_lock.Lock();
    m_bInTick = false;
    OsSetEvent(m_tickFinishedEvent);
    m_lock.Unlock();
    ticked = true;
  }
  return ticked;
}

void CCommSystemTimer::OnTick() {}

// The thread starts here rather than in the constructor: it calls the virtual Run, which must not
// run while a subclass is still being constructed; and a timer never enabled costs no thread.
bool CCommSystemTimer::Enable() {
  if (m_wakeEvent == nullptr) return false;
  m_lock.Lock();
  const bool threadRuns = GetThreadId() != 0 || Start();
  m_lock.Unlock();
  if (!threadRuns) return false;
  m_bEnabled.store(true);
  OsSetEvent(m_wakeEvent);
  return true;
}

bool CCommSystemTimer::Disable() {
  if (m_wakeEvent == nullptr) return false;
  m_bEnabled.store(false);
  return true;
}

bool CCommSystemTimer::Shutdown() {
  CCommSystemTimer::Disable();
  if (m_wakeEvent == nullptr) return false;
  ClearRunningFlag();
  OsSetEvent(m_wakeEvent);
  Stop();
  return true;
}

bool CCommSystemTimer::WaitForTickToEnd() {
  if (m_tickFinishedEvent == nullptr) return false;
  m_lock.Lock();
  const bool inTick = m_bInTick;
  m_lock.Unlock();
  if (!inTick) return false;
  return OsWaitForEvent(m_tickFinishedEvent, kOsInfinite);
}
