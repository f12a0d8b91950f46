#pragma once
// Unloads a column index that nobody used for five minutes; one per index, on its own thread.

#include "foundation/CommSystemTimer.h"

class CIndexManager;

static const int32_t kIndexCloseTimerPeriod = 120000;
static const int64_t kIndexIdleSeconds = 299;  // unloaded once idle for more than this

class CIndexManagerCloseTimer : public CCommSystemTimer {
 public:
  CIndexManagerCloseTimer();
  ~CIndexManagerCloseTimer() override;
  // The first tick of the timer's life (the one Enable causes) does nothing.
  void OnTick() override;
  void SetOwner(CIndexManager* owner) { m_pOwner = owner; }
  void SetPeriod(int32_t milliseconds) { m_nPeriod = milliseconds; }

 private:
  CIndexManager* m_pOwner = nullptr;
  bool m_bTickedOnce = false;
};
