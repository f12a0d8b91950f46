/*
 * Binds each timer to its starting period, 30 seconds or 20 minutes, and its handler; ticks do
 * nothing until SetOwner supplies the database.
 */
#include "database/DatabaseManagerTimers.h"

#include "database/DatabaseManager.h"

CDatabaseManagerFlushTimer::CDatabaseManagerFlushTimer()
    : CDatabaseManagerTimer(kFlushTimerPeriod, &CDatabaseManager::OnFlushTick) {}

CDatabaseManagerRemoveDeletedTimer::CDatabaseManagerRemoveDeletedTimer()
    : CDatabaseManagerTimer(kRemoveDeletedTimerPeriod, &CDatabaseManager::OnRemoveDeletedTick) {}
