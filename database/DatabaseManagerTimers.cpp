#include "database/DatabaseManagerTimers.h"

#include "database/DatabaseManager.h"

CDatabaseManagerFlushTimer::CDatabaseManagerFlushTimer() { m_nPeriod = kFlushTimerPeriod; }

CDatabaseManagerFlushTimer::~CDatabaseManagerFlushTimer() { Shutdown(); }

void CDatabaseManagerFlushTimer::OnTick() {
  if (m_bTickedOnce && m_pOwner) m_pOwner->OnFlushTick();
  m_bTickedOnce = true;
}

CDatabaseManagerRemoveDeletedTimer::CDatabaseManagerRemoveDeletedTimer() {
  m_nPeriod = kRemoveDeletedTimerPeriod;
}

CDatabaseManagerRemoveDeletedTimer::~CDatabaseManagerRemoveDeletedTimer() { Shutdown(); }

void CDatabaseManagerRemoveDeletedTimer::OnTick() {
  if (m_bTickedOnce && m_pOwner) m_pOwner->OnRemoveDeletedTick();
  m_bTickedOnce = true;
}
