#include "database/DatabaseManagerTimer.h"

#include "database/DatabaseManager.h"

CDatabaseManagerTimer::CDatabaseManagerTimer(int32_t period, TickHandler handler)
    : m_pHandler(handler) {
  m_nPeriod = period;
}

CDatabaseManagerTimer::~CDatabaseManagerTimer() { Shutdown(); }

void CDatabaseManagerTimer::OnTick() {
  if (m_bTickedOnce && m_pOwner) (m_pOwner->*m_pHandler)();
  m_bTickedOnce = true;
}
