#pragma once
// A housekeeping timer of the database: each tick calls one handler of its owner, which only tries
// the database lock and skips its work when the lock is busy. The first tick of the timer's life
// (the one Enable causes) does nothing.

#include <cstdint>

#include "foundation/CommSystemTimer.h"

class CDatabaseManager;

class CDatabaseManagerTimer : public CCommSystemTimer {
 public:
  typedef void (CDatabaseManager::*TickHandler)();

  CDatabaseManagerTimer(int32_t period, TickHandler handler);
  // Stops the thread here, before the owner pointer and the first-tick flag go.
  ~CDatabaseManagerTimer() override;
  bool Enable() override;
  void OnTick() override;
  void SetOwner(CDatabaseManager* owner) { m_pOwner = owner; }
  void SetPeriod(int32_t milliseconds) { m_nPeriod = milliseconds; }

 private:
  TickHandler m_pHandler;
  CDatabaseManager* m_pOwner = nullptr;
  bool m_bTickedOnce = false;
};
