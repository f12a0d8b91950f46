/*
 * Checks month stepping, the clamping of a day to its month, and the conversion of a calendar day
 * to a file time. The first two run through tables of inputs and expected results; the last
 * converts a day and reads it back as local time.
 */
#include <gtest/gtest.h>

#include "foundation/DateTime.h"
#include "ui/core/CalendarMonth.h"

namespace {

TEST(CalendarMonth, StepsByWholeMonthsAcrossYears) {
  struct Case { SCalendarMonth from; int32_t delta; SCalendarMonth to; };
  // Stepping 15 back from March 2026 passes two year ends: 3 months reach December 2025, 12 more
  // December 2024.
  const Case cases[] = {
      {{2026, 12}, 1, {2027, 1}},  {{2027, 1}, -1, {2026, 12}}, {{2026, 5}, 0, {2026, 5}},
      {{2026, 3}, -15, {2024, 12}}, {{2026, 3}, 22, {2028, 1}},  {{2026, 1}, -12, {2025, 1}},
  };
  for (const Case& c : cases) {
    SCalendarMonth got = ShiftCalendarMonth(c.from, c.delta);
    EXPECT_EQ(c.to.year, got.year) << c.from.year << "-" << c.from.month << " " << c.delta;
    EXPECT_EQ(c.to.month, got.month) << c.from.year << "-" << c.from.month << " " << c.delta;
  }
}

TEST(CalendarMonth, SelectionKeepsItsDayOrTheLastDayOfAShorterMonth) {
  struct Case { int32_t day; SCalendarMonth month; int32_t expected; };
  // 2100 is no leap year but 2000 is, and day 0 is raised to 1.
  const Case cases[] = {
      {31, {2026, 4}, 30}, {31, {2024, 2}, 29}, {31, {2100, 2}, 28}, {30, {2000, 2}, 29},
      {15, {2026, 2}, 15}, {31, {2026, 1}, 31}, {0, {2026, 1}, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.expected, CalendarDayInMonth(c.day, c.month)) << c.day << " " << c.month.year << "-" << c.month.month;
}

TEST(CalendarMonth, ADayBecomesUtcThroughItsLocalMomentAndBack) {
  int64_t date = 0;
  ASSERT_TRUE(CalendarDayToFileTime(2024, 2, 29, &date));
  OsSystemTime local = {};
  ASSERT_TRUE(FileTimeToLocalSystemTime(date, &local));
  EXPECT_EQ(2024, local.wYear);
  EXPECT_EQ(2, local.wMonth);
  EXPECT_EQ(29, local.wDay);
  // The stored moment is past midnight, at hour 1 with 1 millisecond, not the bare start of the
  // day.
  EXPECT_EQ(1, local.wHour);
  EXPECT_EQ(1, local.wMilliseconds);
  struct Day { int32_t year, month, day; };
  // The year 1500 lies before 1601, where FILETIME begins.
  const Day bad[] = {{2023, 2, 29}, {2026, 13, 1}, {2026, 4, 0}, {1500, 1, 1}};
  for (const Day& d : bad) EXPECT_FALSE(CalendarDayToFileTime(d.year, d.month, d.day, &date)) << d.year << "-" << d.month;
  EXPECT_FALSE(CalendarDayToFileTime(2026, 1, 1, nullptr));
}

}  // namespace
