#include "database/DatabaseManagerTimer.h"

#include "database/DatabaseManager.h"

CDatabaseManagerTimer::CDatabaseManagerTimer(int32_t period, TickHandler handler)
    : m_pHandler(handler) {
  m_nPeriod = period;
}

CDatabaseManagerTimer::~CDatabaseManagerTimer() { Shutdown(); }

bool CDatabaseManagerTimer::Enable() {
#ifdef LEDGERINE_FUZZ_BUILD
  // A fuzz build starts no thread: an input is done long before a tick that does anything (the
  // first does nothing, the next comes a period later), and each database it opened waited for
  // the two timers' threads to start and to end.
  return true;
#else
  return CCommSystemTimer::Enable();
#endif
}

void CDatabaseManagerTimer::OnTick() {
  if (m_bTickedOnce && m_pOwner) (m_pOwner->*m_pHandler)();
  m_bTickedOnce = true;
}
