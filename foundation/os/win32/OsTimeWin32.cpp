// Win32 clock and time zone: the system's current time zone with its daylight-saving rules.

#include <windows.h>

#include "foundation/CalendarFields.h"
#include "foundation/os/OsTime.h"

namespace {

SYSTEMTIME ToSystemTime(const OsSystemTime& in) {
  SYSTEMTIME out;
  out.wYear = in.wYear;
  out.wMonth = in.wMonth;
  out.wDayOfWeek = in.wDayOfWeek;
  out.wDay = in.wDay;
  out.wHour = in.wHour;
  out.wMinute = in.wMinute;
  out.wSecond = in.wSecond;
  out.wMilliseconds = in.wMilliseconds;
  return out;
}

// Goes back through our own arithmetic so both builds fill the day of week the same way and
// refuse the same years.
bool FromSystemTime(const SYSTEMTIME& in, OsSystemTime* out) {
  OsSystemTime fields = {in.wYear, in.wMonth, 0, in.wDay, in.wHour, in.wMinute, in.wSecond,
                         in.wMilliseconds};
  int64_t fileTime = 0;
  if (!UtcFieldsToFileTime(fields, &fileTime)) return false;
  return FileTimeToUtcFields(fileTime, out);
}

}  // namespace

int64_t OsGetCurrentFileTime() {
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  const int64_t ticks =
      static_cast<int64_t>((static_cast<uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime);
  return ticks - ticks % kFileTimeTicksPerMillisecond;
}

bool OsUtcToLocal(const OsSystemTime& utc, OsSystemTime* local) {
  int64_t check = 0;
  if (local == nullptr || !UtcFieldsToFileTime(utc, &check)) return false;
  SYSTEMTIME in = ToSystemTime(utc), out;
  if (!SystemTimeToTzSpecificLocalTime(nullptr, &in, &out)) return false;
  return FromSystemTime(out, local);
}

bool OsLocalToUtc(const OsSystemTime& local, OsSystemTime* utc) {
  int64_t check = 0;
  if (utc == nullptr || !UtcFieldsToFileTime(local, &check)) return false;
  SYSTEMTIME in = ToSystemTime(local), out;
  if (!TzSpecificLocalTimeToSystemTime(nullptr, &in, &out)) return false;
  return FromSystemTime(out, utc);
}
