#pragma once
// Dates are FILETIME values held in int64_t: 100-ns units since January 1, 1601, UTC; 0 is "no
// date" to the formatting routines. Calendar arithmetic, boundaries and display work on the
// local calendar of the computer's time zone (OsTime.h) and give UTC dates back. Every routine
// is a free function without shared state, safe on any thread.

#include <cstdint>

#include "foundation/CalendarFields.h"
#include "foundation/os/OsTime.h"

// The system's one notion of now: UTC, millisecond resolution.
int64_t GetCurrentFileTime();
// Tests set the time that GetCurrentFileTime answers; 0 gives the system's clock back.
void SetCurrentFileTimeForTests(int64_t now);

// The platform's FILETIME structure is two 32-bit words, low word first.
int64_t MakeFileTime(uint32_t lowPart, uint32_t highPart);
uint32_t GetFileTimeLowPart(int64_t date);
uint32_t GetFileTimeHighPart(int64_t date);

// (seconds + 11,644,473,600) x 10,000,000; 0 for seconds <= 0.
int64_t UnixTimeToFileTime(int64_t unixSeconds);

// The local calendar fields of date; false when a conversion fails.
bool FileTimeToLocalSystemTime(int64_t date, OsSystemTime* local);
// Local calendar fields (day of week ignored) to a UTC date; false for fields that are no
// date. Times skipped or repeated by a daylight-saving change read as daylight time.
bool LocalSystemTimeToFileTime(const OsSystemTime& local, int64_t* date);

// The day (year, month, day) of a calendar's selection combined with the time of day (hours,
// minutes, seconds, milliseconds) of a time entry, read as local time; the UTC date, or 0 when
// the fields are no local date.
int64_t CombineCalendarDateAndTime(const OsSystemTime& day, const OsSystemTime& timeOfDay);

// Local calendar queries; 0 when the conversion fails.
int GetLocalDayOfMonth(int64_t date);
int GetLocalMonth(int64_t date);
int GetLocalYear(int64_t date);
// The Gregorian rule on the date's local year; false when the conversion fails.
bool IsLeapYear(int64_t date);
// 28 for February, 30 for April, June, September, November, 31 for the others; 0 outside 1..12.
// Knows no leap years.
int GetDaysInMonth(int month);
// As above, but February has 29 days in a leap year of the date, and every month other than 2,
// 4, 6, 9 and 11 counts 31.
int GetDaysInMonth(int64_t date, int month);
int GetDaysInMonthOfDate(int64_t date);

// Exact UTC arithmetic: across a daylight-saving change the local hour shifts.
int64_t AddDays(int64_t date, int days);
int64_t AddWeeks(int64_t date, int weeks);
// Local calendar arithmetic keeping the local time of day; the day is cut to the length of the
// target month in the target year (January 31 + 1 month is February 28, or 29 in a leap year).
// The date comes back unchanged when a conversion fails.
int64_t AddMonths(int64_t date, int months);
int64_t AddYears(int64_t date, int years);

int64_t GetTimeSpan(int64_t from, int64_t to);
int64_t GetSecondsBetween(int64_t from, int64_t to);
int64_t GetMillisecondsBetween(int64_t from, int64_t to);
// Whole days, hours, minutes and seconds of a positive span; false for span <= 0.
bool SplitTimeSpan(int64_t span, int* days, int* hours, int* minutes, int* seconds);
// 0 when to <= from; else the whole days between, plus one when a whole second remains.
int GetDaysBetween(int64_t from, int64_t to);
// Local calendar months from the month of from to the month of to, both counted.
int GetMonthsBetween(int64_t from, int64_t to);
int GetYearsBetween(int64_t from, int64_t to);

// Local boundaries as UTC dates; the date comes back unchanged when a conversion fails.
int64_t GetStartOfDay(int64_t date);
int64_t GetEndOfDay(int64_t date);    // 23:59:59.999
// The local fields of date and the bounds of its local day as GetStartOfDay and GetEndOfDay give
// them, with one conversion to local time instead of three; false when a conversion fails.
bool GetLocalDay(int64_t date, OsSystemTime* local, int64_t* start, int64_t* end);
int64_t GetStartOfWeek(int64_t date);  // weeks start on Monday
int64_t GetStartOfMonth(int64_t date);
int64_t GetStartOfYear(int64_t date);
int64_t GetEndOfYear(int64_t date);

// The range presets of the range dialog, relative to now (the second form takes now from the
// caller). True for presets 0 to 15, which fill from and to as the preset says (0 leaves both,
// 8 leaves from); false and nothing changed for any other value.
enum DatePreset {
  kDatePresetSpecificTimes = 0,
  kDatePresetToday = 1,
  kDatePresetYesterday = 2,
  kDatePresetPrevious7Days = 3,
  kDatePresetLastMonth = 4,
  kDatePresetThisMonth = 5,
  kDatePresetLastYear = 6,
  kDatePresetThisYear = 7,
  kDatePresetStartToCurrent = 8,
  kDatePresetPrevious3Months = 9,
  kDatePresetPrevious6Months = 10,
  kDatePresetPrevious9Months = 11,
  kDatePresetPrevious12Months = 12,
  kDatePresetPrevious14Days = 13,
  kDatePresetPrevious30Days = 14,
  kDatePresetLast2Years = 15,
};
bool GetPresetDateRange(int64_t* from, int64_t* to, int preset);
bool GetPresetDateRange(int64_t* from, int64_t* to, int preset, int64_t now);
