// Date arithmetic on the local calendar, in the zone each test sets (TimeZoneScope.h).

#include <gtest/gtest.h>

#include "foundation/DateFormat.h"
#include "foundation/DateTime.h"
#include "foundation/tests/TimeZoneScope.h"

namespace {

// Every test here reads or writes local dates.
class DateTimeTest : public testing::Test {
  // GoogleTest builds a new fixture for each test, so this member is constructed before the test
  // body runs and lives until the body has ended. The expected values below hold only in this
  // zone.
  TimeZoneScope m_zone{kTestTimeZone};
};

// Wall-clock fields with 1-based months and no weekday. It is a plain aggregate, so table rows can
// be written in braces and {} gives all zeros for a field that a row does not use.
struct LocalTime {
  int year, month, day, hour, minute, second, ms;
};

// Turns local fields into a file time. The weekday is passed as 0 because LocalTime has none. A
// failed conversion is recorded as a test failure, but the caller still gets a value back and
// carries on.
int64_t Local(const LocalTime& t) {
  OsSystemTime f = {static_cast<uint16_t>(t.year),   static_cast<uint16_t>(t.month),
                    0,                               static_cast<uint16_t>(t.day),
                    static_cast<uint16_t>(t.hour),   static_cast<uint16_t>(t.minute),
                    static_cast<uint16_t>(t.second), static_cast<uint16_t>(t.ms)};
  int64_t date = 0;
  EXPECT_TRUE(LocalSystemTimeToFileTime(f, &date));
  return date;
}

// Shorthand in which the omitted time fields are 0, so Local(2024, 3, 5) is local midnight at the
// start of that day.
int64_t Local(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
  return Local(LocalTime{y, mo, d, h, mi, s, ms});
}

// Converts the date back to local fields and compares everything except the weekday. It returns an
// AssertionResult, so a failing EXPECT_TRUE prints the time that was found. Anything finer than a
// millisecond goes unnoticed.
testing::AssertionResult IsLocal(int64_t date, const LocalTime& want) {
  OsSystemTime got;
  if (!FileTimeToLocalSystemTime(date, &got)) return testing::AssertionFailure() << "no local time";
  if (got.wYear != want.year || got.wMonth != want.month || got.wDay != want.day ||
      got.wHour != want.hour || got.wMinute != want.minute || got.wSecond != want.second ||
      got.wMilliseconds != want.ms) {
    return testing::AssertionFailure()
           << "got " << got.wYear << "-" << got.wMonth << "-" << got.wDay << " " << got.wHour << ":"
           << got.wMinute << ":" << got.wSecond << "." << got.wMilliseconds;
  }
  return testing::AssertionSuccess();
}

// Only the time of day matters here; the zero year, month and day are placeholders that EndOf
// fills in on its own copy.
const LocalTime kEndOfDay = {0, 0, 0, 23, 59, 59, 999};

// Builds fields without converting them, unlike Local. Use At for expected values and table rows,
// and Local where a function needs an actual file time.
LocalTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
  return LocalTime{y, mo, d, h, mi, s, ms};
}

LocalTime EndOf(int y, int mo, int d) {
  LocalTime t = kEndOfDay;
  t.year = y;
  t.month = mo;
  t.day = d;
  return t;
}

TEST_F(DateTimeTest, AddMonthsAndYearsClampToTheTargetMonth) {
  // Each row starts from local fields, moves by a signed number of months and names the local
  // fields expected. For example, 17 months back from May 2024 crosses two year ends: 5 months
  // reach December 2023 and 12 more reach December 2022.
  struct Case {
    LocalTime start;
    int months;
    LocalTime want;
  } cases[] = {
      {At(2024, 1, 31, 10), 1, At(2024, 2, 29, 10)},
      {At(2023, 1, 31, 10), 1, At(2023, 2, 28, 10)},
      {At(2024, 3, 31, 8, 15), -1, At(2024, 2, 29, 8, 15)},
      {At(2023, 3, 31, 8, 15), -1, At(2023, 2, 28, 8, 15)},
      // The length of February comes from the target year, not the starting one.
      {At(2023, 12, 31, 22), 2, At(2024, 2, 29, 22)},
      {At(2024, 11, 30, 23, 30), 3, At(2025, 2, 28, 23, 30)},
      {At(2024, 1, 15, 12), 25, At(2026, 2, 15, 12)},
      {At(2024, 5, 15, 12), -17, At(2022, 12, 15, 12)},
      {At(2024, 1, 1, 0, 0, 0, 1), -1, At(2023, 12, 1, 0, 0, 0, 1)},
      // The local time of day survives the change to daylight time.
      {At(2024, 2, 10, 12), 1, At(2024, 3, 10, 12)},
      {At(2024, 10, 31, 1, 30), 1, At(2024, 11, 30, 1, 30)},
      {At(2024, 6, 30, 9), 0, At(2024, 6, 30, 9)},
  };
  for (const Case& c : cases) {
    // The start goes through Local and the result through IsLocal, so the check is on wall-clock
    // time. The printed start date and month count identify the failing row.
    EXPECT_TRUE(IsLocal(AddMonths(Local(c.start), c.months), c.want))
        << c.start.year << "-" << c.start.month << "-" << c.start.day << " + " << c.months;
  }
  // 2025 has no 29 February, so the day drops to 28, while 2020 is a leap year and keeps the 29th.
  EXPECT_TRUE(IsLocal(AddYears(Local(2024, 2, 29, 14), 1), At(2025, 2, 28, 14)));
  EXPECT_TRUE(IsLocal(AddYears(Local(2024, 2, 29, 14), -4), At(2020, 2, 29, 14)));
  // Adding a year is not adding 365 days: from 1 March 2023 that would land on 29 February 2024.
  EXPECT_TRUE(IsLocal(AddYears(Local(2023, 3, 1), 1), At(2024, 3, 1)));
  EXPECT_EQ(-5, AddMonths(-5, 1));  // no local time: unchanged
}

TEST_F(DateTimeTest, AddDaysIsExactUtcArithmetic) {
  // Noon on 9 March is 17:00 UTC. Exactly 24 hours later it is 17:00 UTC again, which is 13:00
  // local because daylight time began that morning.
  EXPECT_TRUE(IsLocal(AddDays(Local(2024, 3, 9, 12), 1), At(2024, 3, 10, 13)));
  // The same effect backwards: noon on 3 November is already standard time, and 24 hours earlier
  // the clock still showed daylight time, so it reads 13:00.
  EXPECT_TRUE(IsLocal(AddDays(Local(2024, 11, 3, 12), -1), At(2024, 11, 2, 13)));
  // No clock change lies between these dates, so 28 exact days keep the hour.
  EXPECT_EQ(Local(2024, 1, 29, 7), AddWeeks(Local(2024, 1, 1, 7), 4));
}

TEST_F(DateTimeTest, CalendarQueries) {
  // In UTC this moment is 04:30 on 1 March, so a query that read UTC fields would report the wrong
  // month and day.
  const int64_t leapDay = Local(2024, 2, 29, 23, 30);
  EXPECT_EQ(2024, GetLocalYear(leapDay));
  EXPECT_EQ(2, GetLocalMonth(leapDay));
  EXPECT_EQ(29, GetLocalDayOfMonth(leapDay));
  EXPECT_TRUE(IsLeapYear(leapDay));
  // 1900 is divisible by 100 but not by 400, so it is a common year; 2000 is divisible by 400 and
  // is a leap year.
  EXPECT_FALSE(IsLeapYear(Local(1900, 6, 1)));
  EXPECT_TRUE(IsLeapYear(Local(2000, 6, 1)));
  EXPECT_EQ(29, GetDaysInMonthOfDate(leapDay));
  EXPECT_EQ(28, GetDaysInMonthOfDate(Local(2023, 2, 1)));
  // With only a month number there is no year to consult, so February counts 28 days. A month
  // outside the calendar gives 0.
  EXPECT_EQ(28, GetDaysInMonth(2));
  EXPECT_EQ(30, GetDaysInMonth(9));
  EXPECT_EQ(0, GetDaysInMonth(13));
  // This overload takes only the year from the date and the month from the second argument, so a
  // February date can be asked about December.
  EXPECT_EQ(29, GetDaysInMonth(leapDay, 2));
  EXPECT_EQ(31, GetDaysInMonth(leapDay, 12));
  // 03:00 UTC on New Year's Day is still the old year in New York.
  OsSystemTime utc = {2025, 1, 0, 1, 3, 0, 0, 0};
  int64_t newYear = 0;
  ASSERT_TRUE(UtcFieldsToFileTime(utc, &newYear));
  EXPECT_EQ(2024, GetLocalYear(newYear));
  EXPECT_EQ(31, GetLocalDayOfMonth(newYear));
  // A negative file time has no local time; the year is then 0 and the leap year query answers
  // false.
  EXPECT_EQ(0, GetLocalYear(-1));
  EXPECT_FALSE(IsLeapYear(-1));
}

TEST_F(DateTimeTest, SpansBetweenDates) {
  // Days are counted as started days, with less than a second of excess ignored: a span of one day
  // and half a second is 1, two days and one second is 3. Months count the calendar months
  // touched, so November to February is 4 and a single month is 1. Years are the difference of the
  // year numbers. A pair in reverse order gives 0 days.
  struct Case {
    int64_t from, to;
    int days, months, years;
  } cases[] = {
      {Local(2024, 3, 5), Local(2024, 3, 20), 15, 1, 0},
      {Local(2023, 11, 10), Local(2024, 2, 2), 84, 4, 1},
      {Local(2024, 3, 5), Local(2024, 3, 5, 23, 59, 59, 999), 1, 1, 0},
      {Local(2024, 3, 10), Local(2024, 3, 10, 23, 59, 59, 999), 1, 1, 0},  // a 23-hour day
      {Local(2024, 3, 5), Local(2024, 3, 5), 0, 1, 0},
      {Local(2024, 3, 6), Local(2024, 3, 5), 0, 1, 0},
      {Local(2024, 3, 5), Local(2024, 3, 6, 0, 0, 0, 500), 1, 1, 0},
      {Local(2024, 3, 5), Local(2024, 3, 7, 0, 0, 1), 3, 1, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.days, GetDaysBetween(c.from, c.to));
    EXPECT_EQ(c.months, GetMonthsBetween(c.from, c.to));
    EXPECT_EQ(c.years, GetYearsBetween(c.from, c.to));
  }
  // Spans are the second argument minus the first. Here that is minus 1.5 seconds, which rounding
  // down would have made -2.
  EXPECT_EQ(-1, GetSecondsBetween(15000000, 0));  // truncated toward zero
  EXPECT_EQ(-1500, GetMillisecondsBetween(15000000, 0));
  EXPECT_EQ(-15000000, GetTimeSpan(15000000, 0));
  int d = -1, h = -1, m = -1, s = -1;
  EXPECT_FALSE(SplitTimeSpan(0, &d, &h, &m, &s));
  // The last term is one tick short of a full second, so it must be dropped and not carried into
  // the 5 seconds.
  ASSERT_TRUE(SplitTimeSpan(2 * kFileTimeTicksPerDay + 3 * kFileTimeTicksPerHour +
                                4 * kFileTimeTicksPerMinute + 5 * kFileTimeTicksPerSecond + 9999999,
                            &d, &h, &m, &s));
  EXPECT_EQ(2, d);
  EXPECT_EQ(3, h);
  EXPECT_EQ(4, m);
  EXPECT_EQ(5, s);
  // Zero stays zero instead of becoming the file time of 1970; the next value, 1, gets the full
  // epoch offset.
  EXPECT_EQ(0, UnixTimeToFileTime(0));
  EXPECT_EQ((1 + kFileTimeUnixEpochSeconds) * kFileTimeTicksPerSecond, UnixTimeToFileTime(1));
  // The low half comes first in the argument list, the high half second.
  EXPECT_EQ(0x0123456789ABCDEFLL, MakeFileTime(0x89ABCDEFu, 0x01234567u));
  EXPECT_EQ(0x89ABCDEFu, GetFileTimeLowPart(0x0123456789ABCDEFLL));
  EXPECT_EQ(0x01234567u, GetFileTimeHighPart(0x0123456789ABCDEFLL));
}

TEST_F(DateTimeTest, LocalBoundaries) {
  // The functions under test share one signature, so a row can name its function directly. Weeks
  // start on Monday: Sunday 19 May 2024 still belongs to the week of the 13th.
  struct Case {
    int64_t (*boundary)(int64_t);
    LocalTime date, want;
  } cases[] = {
      {GetStartOfDay, At(2024, 3, 10, 15), At(2024, 3, 10)},
      {GetEndOfDay, At(2024, 3, 10, 1), EndOf(2024, 3, 10)},
      {GetEndOfDay, At(2024, 11, 3, 1, 30), EndOf(2024, 11, 3)},
      {GetStartOfWeek, At(2024, 5, 15, 15), At(2024, 5, 13)},  // Wednesday
      {GetStartOfWeek, At(2024, 5, 13, 15), At(2024, 5, 13)},  // Monday
      {GetStartOfWeek, At(2024, 5, 19, 15), At(2024, 5, 13)},  // Sunday
      {GetStartOfWeek, At(2024, 3, 10, 15), At(2024, 3, 4)},   // Sunday of the change
      {GetStartOfWeek, At(2024, 3, 12, 0, 30), At(2024, 3, 11)},
      {GetStartOfWeek, At(2024, 1, 2, 9), At(2024, 1, 1)},
      {GetStartOfWeek, At(2023, 1, 1, 9), At(2022, 12, 26)},
      {GetStartOfMonth, At(2024, 3, 31, 23, 59), At(2024, 3, 1)},
      {GetStartOfYear, At(2024, 7, 4, 12), At(2024, 1, 1)},
      {GetEndOfYear, At(2024, 7, 4, 12), EndOf(2024, 12, 31)},
  };
  for (const Case& c : cases) {
    // The result must be right on the wall clock even when the day has 23 or 25 hours, where
    // adding 24 hours to midnight would miss the end of the day.
    EXPECT_TRUE(IsLocal(c.boundary(Local(c.date)), c.want))
        << c.date.year << "-" << c.date.month << "-" << c.date.day;
  }
  // Dates without a local time come back unchanged.
  EXPECT_EQ(-7, GetStartOfDay(-7));
  EXPECT_EQ(-7, GetStartOfWeek(-7));
}

TEST_F(DateTimeTest, LocalDayAgreesWithTheSeparateBoundariesAndTheDayText) {
  // Both daylight-saving days, their hour of change, midnight, the last millisecond of a day.
  const LocalTime dates[] = {At(2024, 3, 10, 1, 59), At(2024, 3, 10, 3), At(2024, 3, 10, 23, 59, 59, 999),
                             At(2024, 11, 3, 0), At(2024, 11, 3, 1, 30), At(2024, 11, 3, 2, 30),
                             At(2024, 7, 4, 12), At(1601, 1, 2, 5), At(2024, 12, 31, 23, 59)};
  for (const LocalTime& at : dates) {
    // 01:30 on 3 November happens twice. Whichever of the two moments Local picks, both sides of
    // the comparisons below start from the same value.
    const int64_t date = Local(at);
    OsSystemTime local;
    int64_t start = 0, end = 0;
    // The outputs are used by each check below, so a failure here ends the test.
    ASSERT_TRUE(GetLocalDay(date, &local, &start, &end)) << at.month << "/" << at.day;
    EXPECT_EQ(GetStartOfDay(date), start) << at.month << "/" << at.day << " " << at.hour;
    EXPECT_EQ(GetEndOfDay(date), end) << at.month << "/" << at.day << " " << at.hour;
    // The fields returned are those of the date asked about, not of the start or end of its day.
    EXPECT_EQ(at.day, local.wDay);
    EXPECT_TRUE(FormatLocalDay(local) == FormatDate(date, false, false));
  }
  OsSystemTime local;
  int64_t start = 0, end = 0;
  EXPECT_FALSE(GetLocalDay(-7, &local, &start, &end));
}

TEST_F(DateTimeTest, PresetRangesRelativeToNow) {
  const LocalTime nowFields = At(2024, 3, 15, 10, 30, 5, 250);
  const int64_t now = Local(nowFields);
  // A marker that no preset should produce, so an output still holding it was left alone.
  const int64_t kUnset = 12345;
  // With fromSet false the start must stay untouched, and with toIsNow true the end must equal now
  // to the tick; the unused fields are then {}. The presets counted in days keep the local time of
  // day, even across the change on 10 March, so the 7-day range is only 167 hours long. Those
  // counted in months start at midnight.
  struct Case {
    int preset;
    bool fromSet, toIsNow;
    LocalTime from, to;
  } cases[] = {
      {kDatePresetToday, true, true, At(2024, 3, 15), {}},
      {kDatePresetYesterday, true, false, At(2024, 3, 14), EndOf(2024, 3, 14)},
      {kDatePresetPrevious7Days, true, true, At(2024, 3, 8, 10, 30, 5, 250), {}},
      {kDatePresetPrevious14Days, true, true, At(2024, 3, 1, 10, 30, 5, 250), {}},
      {kDatePresetPrevious30Days, true, true, At(2024, 2, 14, 10, 30, 5, 250), {}},
      {kDatePresetLastMonth, true, false, At(2024, 2, 1), EndOf(2024, 2, 29)},
      {kDatePresetThisMonth, true, true, At(2024, 3, 1), {}},
      {kDatePresetLastYear, true, false, At(2023, 1, 1), EndOf(2023, 12, 31)},
      {kDatePresetThisYear, true, true, At(2024, 1, 1), {}},
      {kDatePresetLast2Years, true, false, At(2022, 1, 1), EndOf(2023, 12, 31)},
      {kDatePresetStartToCurrent, false, true, {}, {}},
      {kDatePresetPrevious3Months, true, true, At(2023, 12, 15), {}},
      {kDatePresetPrevious6Months, true, true, At(2023, 9, 15), {}},
      {kDatePresetPrevious9Months, true, true, At(2023, 6, 15), {}},
      {kDatePresetPrevious12Months, true, true, At(2023, 3, 15), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.preset);
    int64_t from = kUnset, to = kUnset;
    ASSERT_TRUE(GetPresetDateRange(&from, &to, c.preset, now));
    if (c.fromSet) {
      EXPECT_TRUE(IsLocal(from, c.from));
    } else {
      EXPECT_EQ(kUnset, from);
    }
    if (c.toIsNow) {
      EXPECT_EQ(now, to);
    } else {
      EXPECT_TRUE(IsLocal(to, c.to));
    }
  }
  // Preset 0 succeeds without setting a range, while -1 and 16 are refused. In all three cases
  // both outputs keep their values.
  for (int preset : {0, -1, 16}) {
    int64_t from = kUnset, to = kUnset;
    EXPECT_EQ(preset == 0, GetPresetDateRange(&from, &to, preset, now));
    EXPECT_EQ(kUnset, from);
    EXPECT_EQ(kUnset, to);
  }
  // On the day after the change to daylight time, yesterday is still the calendar day before.
  int64_t from = 0, to = 0;
  // Going back 24 hours from 00:30 on 11 March would give 23:30 on 9 March, because the 10th has
  // only 23 hours.
  ASSERT_TRUE(GetPresetDateRange(&from, &to, kDatePresetYesterday, Local(2024, 3, 11, 0, 30)));
  EXPECT_TRUE(IsLocal(from, At(2024, 3, 10)));
  EXPECT_TRUE(IsLocal(to, EndOf(2024, 3, 10)));
  // January: last month is December of the year before.
  ASSERT_TRUE(GetPresetDateRange(&from, &to, kDatePresetLastMonth, Local(2025, 1, 2, 8)));
  EXPECT_TRUE(IsLocal(from, At(2024, 12, 1)));
  EXPECT_TRUE(IsLocal(to, EndOf(2024, 12, 31)));
}

TEST_F(DateTimeTest, CombineCalendarDateAndTimeTakesTheDayOfOneAndTheTimeOfTheOther) {
  OsSystemTime day = {};
  OsSystemTime time = {};
  // The time of day given here, 03:15:09.120, must vanish completely from the result, down to the
  // milliseconds.
  ASSERT_TRUE(FileTimeToLocalSystemTime(Local(2024, 7, 4, 3, 15, 9, 120), &day));
  ASSERT_TRUE(FileTimeToLocalSystemTime(Local(2021, 1, 30, 22, 30, 0, 0), &time));
  // The time was taken from a January date in standard time and is applied to a July day in
  // daylight time, yet it stays 22:30.
  EXPECT_TRUE(IsLocal(CombineCalendarDateAndTime(day, time), At(2024, 7, 4, 22, 30)));
  // Across the zone's change to winter time the local time of day still holds.
  ASSERT_TRUE(FileTimeToLocalSystemTime(Local(2024, 12, 2), &day));
  EXPECT_TRUE(IsLocal(CombineCalendarDateAndTime(day, time), At(2024, 12, 2, 22, 30)));

  // Fields that are no date give 0, never a date near the epoch.
  OsSystemTime bad = day;
  // One field is spoiled at a time, first in the day argument and then in the time argument, so
  // each argument is shown to be checked.
  bad.wMonth = 13;
  EXPECT_EQ(0, CombineCalendarDateAndTime(bad, time));
  bad = time;
  bad.wHour = 24;
  EXPECT_EQ(0, CombineCalendarDateAndTime(day, bad));
}

}  // namespace
