#pragma once
// The database's two housekeeping timers. Each only tries the database lock and skips its tick
// when the lock is busy; the first tick of each timer's life (the one Enable causes) does nothing.

#include "foundation/CommSystemTimer.h"

class CDatabaseManager;

static const int32_t kFlushTimerPeriod = 30000;
static const int32_t kRemoveDeletedTimerPeriod = 1200000;

class CDatabaseManagerFlushTimer : public CCommSystemTimer {
 public:
  CDatabaseManagerFlushTimer();
  ~CDatabaseManagerFlushTimer() override;
  void OnTick() override;
  void SetOwner(CDatabaseManager* owner) { m_pOwner = owner; }
  void SetPeriod(int32_t milliseconds) { m_nPeriod = milliseconds; }

 private:
  CDatabaseManager* m_pOwner = nullptr;
  bool m_bTickedOnce = false;
};

class CDatabaseManagerRemoveDeletedTimer : public CCommSystemTimer {
 public:
  CDatabaseManagerRemoveDeletedTimer();
  ~CDatabaseManagerRemoveDeletedTimer() override;
  void OnTick() override;
  void SetOwner(CDatabaseManager* owner) { m_pOwner = owner; }
  void SetPeriod(int32_t milliseconds) { m_nPeriod = milliseconds; }

 private:
  CDatabaseManager* m_pOwner = nullptr;
  bool m_bTickedOnce = false;
};
