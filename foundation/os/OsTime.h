#pragma once
// The clock and the machine's time zone, the only time services that differ between the builds.
// Dates are FILETIME values: signed 64-bit counts of 100-ns units since January 1, 1601, UTC.
// Local calendar fields follow the computer's current time zone and its daylight-saving rules
// (Win32: the system time zone; POSIX: TZ and the C library's zone database).

#include <cstdint>

// Calendar fields laid out like the platform's SYSTEMTIME, so window code can copy them across.
// Day of week: 0 = Sunday.
struct OsSystemTime {
  uint16_t wYear;
  uint16_t wMonth;
  uint16_t wDayOfWeek;
  uint16_t wDay;
  uint16_t wHour;
  uint16_t wMinute;
  uint16_t wSecond;
  uint16_t wMilliseconds;
};

// Now, in UTC, cut to whole milliseconds in both builds.
int64_t OsGetCurrentFileTime();

// UTC fields to local fields. False when the fields are no valid UTC date (see
// UtcFieldsToFileTime) or the result falls outside the years 1601 to 30827.
bool OsUtcToLocal(const OsSystemTime& utc, OsSystemTime* local);

// Local fields to UTC fields. A local time that a daylight-saving change skips (02:30 on the
// spring-forward day in New York) or repeats (01:30 on the fall-back day) is read as daylight
// time, as Windows reads it. False for invalid fields, as above.
bool OsLocalToUtc(const OsSystemTime& local, OsSystemTime* utc);
