/*
 * Does calendar arithmetic on 64-bit UTC dates counted in file-time ticks. Steps and boundaries
 * that belong to the local calendar convert the date to local fields, change these and convert
 * back, while plain spans and AddDays work on the ticks directly. When a conversion fails, the
 * functions that return a moved date give back the date they were given, and those that return a
 * field give 0. The preset ranges at the end are built from these pieces around a single "now".
 * The only shared state is the atomic test clock that GetCurrentFileTime looks at first.
 */
#include "foundation/DateTime.h"

#include <atomic>

namespace {

// "Wall ticks": the local calendar fields read as if they were UTC. Calendar steps (whole days,
// months) are done on wall ticks, so the local time of day survives daylight-saving changes.
bool ToWallTicks(int64_t date, int64_t* wall) {
  OsSystemTime local;
  return FileTimeToLocalSystemTime(date, &local) && UtcFieldsToFileTime(local, wall);
}

// The way back looks up the UTC offset for the new day, not for the day the step began on.
bool FromWallTicks(int64_t wall, int64_t* date) {
  OsSystemTime local;
  return FileTimeToUtcFields(wall, &local) && LocalSystemTimeToFileTime(local, date);
}

OsSystemTime MakeFields(int year, int month, int day, int hour, int minute, int second, int ms) {
  // The 0 in third place is the day of the week, which stands between month and day in the
  // structure.
  OsSystemTime f = {
      static_cast<uint16_t>(year),   static_cast<uint16_t>(month), 0,
      static_cast<uint16_t>(day),    static_cast<uint16_t>(hour),  static_cast<uint16_t>(minute),
      static_cast<uint16_t>(second), static_cast<uint16_t>(ms)};
  return f;
}

// The local fields of date with the day and time replaced, as a UTC date; date on failure.
int64_t LocalDayAt(int64_t date, int year, int month, int day, bool endOfDay) {
  // Checked before MakeFields narrows the year to 16 bits, where a year outside the range could
  // wrap into another one.
  if (year < 1601 || year > 30827) return date;
  const OsSystemTime fields = endOfDay ? MakeFields(year, month, day, 23, 59, 59, 999)
                                       : MakeFields(year, month, day, 0, 0, 0, 0);
  int64_t result = 0;
  return LocalSystemTimeToFileTime(fields, &result) ? result : date;
}

int64_t ShiftLocalDays(int64_t date, int days) {
  int64_t wall = 0, result = 0;
  if (!ToWallTicks(date, &wall)) return date;
  // Where clocks went forward last night, 24 real hours before 09:00 is 08:00 on the day before; a
  // step in wall ticks gives 09:00.
  return FromWallTicks(wall + days * kFileTimeTicksPerDay, &result) ? result : date;
}

int64_t AddLocalMonths(int64_t date, int64_t months) {
  OsSystemTime local;
  if (!FileTimeToLocalSystemTime(date, &local)) return date;
  // Months are counted from year 0 with January as 0. March 2024 less 3 months is 24290 - 3 =
  // 24287, which gives year 2023 and remainder 11, so December.
  const int64_t total = local.wYear * 12LL + (local.wMonth - 1) + months;
  // Rounds down for negative totals as well, which keeps the month within 1 to 12: a total of -1
  // gives year -1, month 12.
  const int64_t year = total >= 0 ? total / 12 : -((-total + 11) / 12);
  const int month = static_cast<int>(total - year * 12) + 1;
  if (year < 1601 || year > 30827) return date;
  const int lastDay = GetDaysInMonthOfYear(static_cast<int>(year), month);
  local.wYear = static_cast<uint16_t>(year);
  local.wMonth = static_cast<uint16_t>(month);
  // 31 January plus one month becomes the last day of February. The lost days do not come back:
  // one month back from there is 28 or 29 January.
  if (local.wDay > lastDay) local.wDay = static_cast<uint16_t>(lastDay);
  int64_t result = 0;
  return LocalSystemTimeToFileTime(local, &result) ? result : date;
}

}  // namespace

namespace {
std::atomic<int64_t> g_nowForTests{0};
}  // namespace

int64_t GetCurrentFileTime() {
  // Loaded once, so the value tested is the value returned even if a test changes it meanwhile.
  // Setting 0 brings the system clock back.
  int64_t now = g_nowForTests.load();
  return now != 0 ? now : OsGetCurrentFileTime();
}

void SetCurrentFileTimeForTests(int64_t now) { g_nowForTests.store(now); }

int64_t MakeFileTime(uint32_t lowPart, uint32_t highPart) {
  // The high part is widened before the shift, as shifting a 32-bit value by 32 is undefined.
  return static_cast<int64_t>((static_cast<uint64_t>(highPart) << 32) | lowPart);
}

uint32_t GetFileTimeLowPart(int64_t date) { return static_cast<uint32_t>(date); }

uint32_t GetFileTimeHighPart(int64_t date) {
  return static_cast<uint32_t>(static_cast<uint64_t>(date) >> 32);
}

int64_t UnixTimeToFileTime(int64_t unixSeconds) {
  // Zero and negative seconds all become 0, the value for "no date", so the Unix epoch itself
  // cannot be represented here.
  if (unixSeconds <= 0) return 0;
  return (unixSeconds + kFileTimeUnixEpochSeconds) * kFileTimeTicksPerSecond;
}

bool FileTimeToLocalSystemTime(int64_t date, OsSystemTime* local) {
  OsSystemTime utc;
  return local != nullptr && FileTimeToUtcFields(date, &utc) && OsUtcToLocal(utc, local);
}

bool LocalSystemTimeToFileTime(const OsSystemTime& local, int64_t* date) {
  OsSystemTime utc;
  return date != nullptr && OsLocalToUtc(local, &utc) && UtcFieldsToFileTime(utc, date);
}

int64_t CombineCalendarDateAndTime(const OsSystemTime& day, const OsSystemTime& timeOfDay) {
  OsSystemTime local = day;
  // The day of the week is cleared and the time copied down to the milliseconds; day supplies only
  // year, month and day.
  local.wDayOfWeek = 0;
  local.wHour = timeOfDay.wHour;
  local.wMinute = timeOfDay.wMinute;
  local.wSecond = timeOfDay.wSecond;
  local.wMilliseconds = timeOfDay.wMilliseconds;
  int64_t date = 0;
  return LocalSystemTimeToFileTime(local, &date) ? date : 0;
}

int GetLocalDayOfMonth(int64_t date) {
  OsSystemTime local;
  return FileTimeToLocalSystemTime(date, &local) ? local.wDay : 0;
}

int GetLocalMonth(int64_t date) {
  OsSystemTime local;
  return FileTimeToLocalSystemTime(date, &local) ? local.wMonth : 0;
}

int GetLocalYear(int64_t date) {
  OsSystemTime local;
  return FileTimeToLocalSystemTime(date, &local) ? local.wYear : 0;
}

bool IsLeapYear(int64_t date) {
  const int year = GetLocalYear(date);
  // Year 0 means that the date did not convert, which counts as no leap year.
  return year != 0 && IsGregorianLeapYear(year);
}

int GetDaysInMonth(int month) {
  if (month < 1 || month > 12) return 0;
  // 2001 is a common year, so February has 28 days in this overload.
  return GetDaysInMonthOfYear(2001, month);
}

int GetDaysInMonth(int64_t date, int month) {
  switch (month) {
    case 2:
      return IsLeapYear(date) ? 29 : 28;
    case 4:
    case 6:
    case 9:
    case 11:
      return 30;
    // Any other number, even one that is no month, gives 31. GetDaysInMonthOfDate therefore
    // returns 31 for a date that does not convert, whose month is 0.
    default:
      return 31;
  }
}

int GetDaysInMonthOfDate(int64_t date) { return GetDaysInMonth(date, GetLocalMonth(date)); }

// Adds exact 24-hour days, so the local time of day can move across a daylight-saving change;
// ShiftLocalDays keeps it.
int64_t AddDays(int64_t date, int days) { return date + days * kFileTimeTicksPerDay; }

int64_t AddWeeks(int64_t date, int weeks) { return date + weeks * kFileTimeTicksPerWeek; }

int64_t AddMonths(int64_t date, int months) { return AddLocalMonths(date, months); }

// Counted as months to share the clamping of the day: 29 February plus one year is 28 February.
int64_t AddYears(int64_t date, int years) { return AddLocalMonths(date, years * 12LL); }

int64_t GetTimeSpan(int64_t from, int64_t to) { return to - from; }

int64_t GetSecondsBetween(int64_t from, int64_t to) {
  // Division drops the fraction towards zero: 1.9 seconds give 1 and -1.9 give -1.
  return (to - from) / kFileTimeTicksPerSecond;
}

int64_t GetMillisecondsBetween(int64_t from, int64_t to) {
  return (to - from) / kFileTimeTicksPerMillisecond;
}

bool SplitTimeSpan(int64_t span, int* days, int* hours, int* minutes, int* seconds) {
  if (span <= 0) return false;
  int64_t rest = span;
  if (days != nullptr) *days = static_cast<int>(rest / kFileTimeTicksPerDay);
  // The remainder is taken even when the caller passed no pointer for that unit, so minutes are
  // always those within the hour. 90,061 seconds split into 1 day, 1 hour, 1 minute and 1 second.
  rest %= kFileTimeTicksPerDay;
  if (hours != nullptr) *hours = static_cast<int>(rest / kFileTimeTicksPerHour);
  rest %= kFileTimeTicksPerHour;
  if (minutes != nullptr) *minutes = static_cast<int>(rest / kFileTimeTicksPerMinute);
  rest %= kFileTimeTicksPerMinute;
  if (seconds != nullptr) *seconds = static_cast<int>(rest / kFileTimeTicksPerSecond);
  return true;
}

int GetDaysBetween(int64_t from, int64_t to) {
  if (to <= from) return 0;
  const int64_t span = to - from;
  const int64_t days = span / kFileTimeTicksPerDay;
  // A started day counts once a full second of it has passed: 24 hours and half a second are 1
  // day, 24 hours and one second are 2.
  const bool secondLeft = span % kFileTimeTicksPerDay >= kFileTimeTicksPerSecond;
  return static_cast<int>(days + (secondLeft ? 1 : 0));
}

int GetMonthsBetween(int64_t from, int64_t to) {
  OsSystemTime a = {}, b = {};
  FileTimeToLocalSystemTime(from, &a);
  FileTimeToLocalSystemTime(to, &b);
  // Both end months count, whatever the days: January to March of one year gives 3, and two dates
  // in the same month give 1.
  return (b.wYear - a.wYear) * 12 + b.wMonth - a.wMonth + 1;
}

// Compares calendar years only, so 31 December to 1 January gives 1.
int GetYearsBetween(int64_t from, int64_t to) { return GetLocalYear(to) - GetLocalYear(from); }

int64_t GetStartOfDay(int64_t date) {
  OsSystemTime local;
  if (!FileTimeToLocalSystemTime(date, &local)) return date;
  return LocalDayAt(date, local.wYear, local.wMonth, local.wDay, false);
}

int64_t GetEndOfDay(int64_t date) {
  OsSystemTime local;
  if (!FileTimeToLocalSystemTime(date, &local)) return date;
  return LocalDayAt(date, local.wYear, local.wMonth, local.wDay, true);
}

bool GetLocalDay(int64_t date, OsSystemTime* local, int64_t* start, int64_t* end) {
  // local is filled before the later checks, so it may have changed even when the result is false.
  if (local == nullptr || start == nullptr || end == nullptr || !FileTimeToLocalSystemTime(date, local)) return false;
  if (local->wYear < 1601 || local->wYear > 30827) return false;
  const OsSystemTime first = MakeFields(local->wYear, local->wMonth, local->wDay, 0, 0, 0, 0);
  const OsSystemTime last = MakeFields(local->wYear, local->wMonth, local->wDay, 23, 59, 59, 999);
  // Each end is converted by itself, so a day with a clock change comes out as 23 or 25 hours.
  return LocalSystemTimeToFileTime(first, start) && LocalSystemTimeToFileTime(last, end);
}

int64_t GetStartOfWeek(int64_t date) {
  OsSystemTime local;
  if (!FileTimeToLocalSystemTime(date, &local)) return date;
  // Weeks begin on Monday. Sunday is day 0 and goes back 6 days, Monday none, Wednesday 2.
  const int back = local.wDayOfWeek == 0 ? 6 : local.wDayOfWeek - 1;
  return GetStartOfDay(ShiftLocalDays(date, -back));
}

int64_t GetStartOfMonth(int64_t date) {
  OsSystemTime local;
  if (!FileTimeToLocalSystemTime(date, &local)) return date;
  return LocalDayAt(date, local.wYear, local.wMonth, 1, false);
}

int64_t GetStartOfYear(int64_t date) {
  OsSystemTime local;
  if (!FileTimeToLocalSystemTime(date, &local)) return date;
  return LocalDayAt(date, local.wYear, 1, 1, false);
}

int64_t GetEndOfYear(int64_t date) {
  OsSystemTime local;
  if (!FileTimeToLocalSystemTime(date, &local)) return date;
  return LocalDayAt(date, local.wYear, 12, 31, true);
}

bool GetPresetDateRange(int64_t* from, int64_t* to, int preset) {
  return GetPresetDateRange(from, to, preset, GetCurrentFileTime());
}

// Day steps go through the local calendar, so "yesterday" and "7 days ago, same time of day"
// stay right on the day after a daylight-saving change.
bool GetPresetDateRange(int64_t* from, int64_t* to, int preset, int64_t now) {
  if (from == nullptr || to == nullptr || preset < 0 || preset > 15) return false;
  OsSystemTime local = {};
  const bool haveLocal = FileTimeToLocalSystemTime(now, &local);
  switch (preset) {
    // Both ends keep the values the caller passed in.
    case kDatePresetSpecificTimes:
      break;
    case kDatePresetToday:
      *from = GetStartOfDay(now);
      *to = now;
      break;
    case kDatePresetYesterday: {
      const int64_t yesterday = ShiftLocalDays(now, -1);
      *from = GetStartOfDay(yesterday);
      *to = GetEndOfDay(yesterday);
      break;
    }
    case kDatePresetPrevious7Days:
    case kDatePresetPrevious14Days:
    case kDatePresetPrevious30Days: {
      // The range starts at the present time of day, not at midnight.
      const int days = preset == kDatePresetPrevious7Days    ? 7
                       : preset == kDatePresetPrevious14Days ? 14
                                                             : 30;
      *from = ShiftLocalDays(now, -days);
      *to = now;
      break;
    }
    case kDatePresetLastMonth: {
      // Fifteen days before the first of a month is always inside the month before, whatever its
      // length: from 1 March this gives 14 or 15 February. An hour of clock change cannot move it
      // out.
      const int64_t previous = AddDays(GetStartOfMonth(now), -15);
      *from = GetStartOfMonth(previous);
      *to = LocalDayAt(previous, GetLocalYear(previous), GetLocalMonth(previous),
                       GetDaysInMonthOfDate(previous), true);
      break;
    }
    case kDatePresetThisMonth:
      *from = GetStartOfMonth(now);
      *to = now;
      break;
    case kDatePresetLastYear:
    case kDatePresetThisYear:
    case kDatePresetLast2Years:
      // With now in 2024, last year is all of 2023, the last two years run from 1 January 2022 to
      // the end of 2023, and this year runs from 1 January 2024 to now.
      if (!haveLocal) {
        *from = *to = now;
      } else if (preset == kDatePresetThisYear) {
        *from = LocalDayAt(now, local.wYear, 1, 1, false);
        *to = now;
      } else {
        *from = LocalDayAt(now, local.wYear - (preset == kDatePresetLastYear ? 1 : 2), 1, 1, false);
        *to = LocalDayAt(now, local.wYear - 1, 12, 31, true);
      }
      break;
    // Only the end is set; the start stays as the caller passed it.
    case kDatePresetStartToCurrent:
      *to = now;
      break;
    // Preset 9 steps back 3 months and preset 12 steps back 12, each to the start of the day
    // reached.
    default: {  // 9 to 12: the previous 3, 6, 9 or 12 months
      *from = GetStartOfDay(AddMonths(now, -3 * (preset - 8)));
      *to = now;
      break;
    }
  }
  return true;
}
