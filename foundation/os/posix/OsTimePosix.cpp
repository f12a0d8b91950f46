// POSIX clock and time zone: localtime_r over the C library's zone database, which honours TZ.

#include <time.h>

#include "foundation/CalendarFields.h"
#include "foundation/os/OsTime.h"

namespace {

struct ZoneOffset {
  int64_t seconds;  // local minus UTC
  bool daylight;
};

bool OffsetAt(int64_t unixSeconds, ZoneOffset* out) {
  const time_t t = static_cast<time_t>(unixSeconds);
  struct tm tmLocal;
  if (localtime_r(&t, &tmLocal) == nullptr) return false;
  out->seconds = tmLocal.tm_gmtoff;
  out->daylight = tmLocal.tm_isdst > 0;
  return true;
}

int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

}  // namespace

int64_t OsGetCurrentFileTime() {
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  return (static_cast<int64_t>(now.tv_sec) + kFileTimeUnixEpochSeconds) * kFileTimeTicksPerSecond +
         static_cast<int64_t>(now.tv_nsec / 1000000) * kFileTimeTicksPerMillisecond;
}

bool OsUtcToLocal(const OsSystemTime& utc, OsSystemTime* local) {
  int64_t fileTime = 0;
  if (local == nullptr || !UtcFieldsToFileTime(utc, &fileTime)) return false;
  const int64_t unixSeconds =
      FloorDiv(fileTime, kFileTimeTicksPerSecond) - kFileTimeUnixEpochSeconds;
  ZoneOffset offset;
  if (!OffsetAt(unixSeconds, &offset)) return false;
  OsSystemTime result;
  if (!FileTimeToUtcFields(fileTime + offset.seconds * kFileTimeTicksPerSecond, &result))
    return false;
  int64_t check = 0;
  if (!UtcFieldsToFileTime(result, &check)) return false;
  *local = result;
  return true;
}

// The wall time is tried against the offsets in force a day before and a day after it: a time
// that fits one of them is unique; one that fits both lies in the repeated hour; one that fits
// neither lies in the skipped hour. The last two take the daylight offset, as Windows does.
bool OsLocalToUtc(const OsSystemTime& local, OsSystemTime* utc) {
  int64_t wallTicks = 0;
  if (utc == nullptr || !UtcFieldsToFileTime(local, &wallTicks)) return false;
  const int64_t wall = FloorDiv(wallTicks, kFileTimeTicksPerSecond) - kFileTimeUnixEpochSeconds;
  ZoneOffset candidates[2];
  if (!OffsetAt(wall - 86400, &candidates[0]) || !OffsetAt(wall + 86400, &candidates[1])) {
    return false;
  }
  const ZoneOffset* chosen = nullptr;
  for (const ZoneOffset& candidate : candidates) {
    ZoneOffset actual;
    if (!OffsetAt(wall - candidate.seconds, &actual)) return false;
    const bool fits = actual.seconds == candidate.seconds;
    if (fits && (chosen == nullptr || candidate.daylight)) chosen = &candidate;
  }
  if (chosen == nullptr) chosen = candidates[0].daylight ? &candidates[0] : &candidates[1];
  OsSystemTime result;
  if (!FileTimeToUtcFields(wallTicks - chosen->seconds * kFileTimeTicksPerSecond, &result)) {
    return false;
  }
  *utc = result;
  return true;
}
