/*
 * Supplies the current system time through one shared, stateless clock.
 */
#include "database/EngineClock.h"

#include "foundation/DateTime.h"

int64_t CEngineClock::Now() const { return static_cast<int64_t>(GetCurrentFileTime()); }

const CEngineClock* CEngineClock::System() {
  // Initialized once, even when threads race here.
  static const CEngineClock clock;
  return &clock;
}
