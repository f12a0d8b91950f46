#include "database/IndexManagerCloseTimer.h"

#include "database/IndexManager.h"

CIndexManagerCloseTimer::CIndexManagerCloseTimer() { m_nPeriod = kIndexCloseTimerPeriod; }

CIndexManagerCloseTimer::~CIndexManagerCloseTimer() { Shutdown(); }

void CIndexManagerCloseTimer::OnTick() {
  if (m_bTickedOnce && m_pOwner) m_pOwner->OnIdleTick();
  m_bTickedOnce = true;
}
