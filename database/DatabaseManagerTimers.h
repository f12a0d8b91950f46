#pragma once
// The database's two housekeeping timers (DatabaseManagerTimer.h): the flush timer, and the timer
// that removes deleted entries.

#include <cstdint>

#include "database/DatabaseManagerTimer.h"

static const int32_t kFlushTimerPeriod = 30000;
static const int32_t kRemoveDeletedTimerPeriod = 1200000;

class CDatabaseManagerFlushTimer : public CDatabaseManagerTimer {
 public:
  CDatabaseManagerFlushTimer();
};

class CDatabaseManagerRemoveDeletedTimer : public CDatabaseManagerTimer {
 public:
  CDatabaseManagerRemoveDeletedTimer();
};
