// The OS layer's clock and time zone; the tests on local time set their zone themselves.

#include <gtest/gtest.h>

#include "foundation/CalendarFields.h"
#include "foundation/os/OsTime.h"
#include "foundation/tests/TimeZoneScope.h"

namespace {

// The third initialiser, wDayOfWeek, is 0 whatever the date, so these fields don't carry a real
// weekday. The casts are needed because braces refuse a narrowing from int to uint16_t.
OsSystemTime Fields(int y, int mo, int d, int h, int mi, int s = 0, int ms = 0) {
  OsSystemTime f = {static_cast<uint16_t>(y),  static_cast<uint16_t>(mo), 0,
                    static_cast<uint16_t>(d),  static_cast<uint16_t>(h),  static_cast<uint16_t>(mi),
                    static_cast<uint16_t>(s),  static_cast<uint16_t>(ms)};
  return f;
}

// Leaves wDayOfWeek out, since Fields puts 0 there; tests that care about the weekday check it on
// their own.
void ExpectSame(const OsSystemTime& want, const OsSystemTime& got) {
  EXPECT_EQ(want.wYear, got.wYear);
  EXPECT_EQ(want.wMonth, got.wMonth);
  EXPECT_EQ(want.wDay, got.wDay);
  EXPECT_EQ(want.wHour, got.wHour);
  EXPECT_EQ(want.wMinute, got.wMinute);
  EXPECT_EQ(want.wSecond, got.wSecond);
  EXPECT_EQ(want.wMilliseconds, got.wMilliseconds);
}

TEST(CalendarFieldsTest, RoundTripsAndKnownValues) {
  int64_t ft = 0;
  ASSERT_TRUE(UtcFieldsToFileTime(Fields(1601, 1, 1, 0, 0), &ft));
  EXPECT_EQ(0, ft);
  ASSERT_TRUE(UtcFieldsToFileTime(Fields(1970, 1, 1, 0, 0), &ft));
  // From 1601 to 1970 there are 369 years with 89 leap days, which makes 134,774 days before the
  // Unix epoch.
  EXPECT_EQ(kFileTimeUnixEpochSeconds * kFileTimeTicksPerSecond, ft);
  // The last millisecond of a leap day: a slip in the leap rule or a lost fraction would move the
  // result to another date or time.
  ASSERT_TRUE(UtcFieldsToFileTime(Fields(2024, 2, 29, 23, 59, 59, 999), &ft));
  OsSystemTime back;
  ASSERT_TRUE(FileTimeToUtcFields(ft, &back));
  ExpectSame(Fields(2024, 2, 29, 23, 59, 59, 999), back);
  EXPECT_EQ(4, back.wDayOfWeek);  // a Thursday
  ASSERT_TRUE(FileTimeToUtcFields(0, &back));
  EXPECT_EQ(1, back.wDayOfWeek);  // January 1, 1601 was a Monday
  EXPECT_FALSE(FileTimeToUtcFields(-1, &back));
}

TEST(CalendarFieldsTest, RefusesInvalidFields) {
  // Apart from the all-zero entry, each one breaks a single limit, mostly by the smallest step:
  // hour 24, minute 60, millisecond 1000. The years 1600 and 30828 lie just outside the accepted
  // range at either end.
  const OsSystemTime bad[] = {Fields(0, 0, 0, 0, 0),        Fields(1600, 12, 31, 0, 0),
                              Fields(2023, 2, 29, 0, 0),    Fields(2024, 13, 1, 0, 0),
                              Fields(2024, 4, 31, 0, 0),    Fields(2024, 1, 1, 24, 0),
                              Fields(2024, 1, 1, 0, 60),    Fields(2024, 1, 1, 0, 0, 60),
                              Fields(2024, 1, 1, 0, 0, 0, 1000), Fields(30828, 1, 1, 0, 0)};
  for (const OsSystemTime& f : bad) {
    int64_t ft = 0;
    EXPECT_FALSE(UtcFieldsToFileTime(f, &ft)) << f.wYear << "-" << f.wMonth << "-" << f.wDay;
  }
  // 2000 is a leap year because 400 divides it; 1900 is not, as 100 divides it but 400 does not.
  // Month 0 has no days, so the answer is 0.
  EXPECT_EQ(29, GetDaysInMonthOfYear(2000, 2));
  EXPECT_EQ(28, GetDaysInMonthOfYear(1900, 2));
  EXPECT_EQ(0, GetDaysInMonthOfYear(2024, 0));
}

// New York in 2024: daylight time from March 10, 02:00 EST to November 3, 02:00 EDT.
TEST(OsTimeTest, LocalToUtcAcrossDaylightSavingChanges) {
  const TimeZoneScope zone(kTestTimeZone);
  // Standard time is UTC-5 and daylight time UTC-4. The skipped 02:30 is read at UTC-4 and gives
  // 06:30 UTC, the same instant as 01:30 standard time. The last case carries over into the next
  // day, month and year.
  struct Case {
    OsSystemTime local, utc;
  } cases[] = {
      {Fields(2024, 1, 15, 12, 0), Fields(2024, 1, 15, 17, 0)},
      {Fields(2024, 7, 15, 12, 0, 30, 250), Fields(2024, 7, 15, 16, 0, 30, 250)},
      {Fields(2024, 3, 10, 1, 59), Fields(2024, 3, 10, 6, 59)},
      {Fields(2024, 3, 10, 2, 30), Fields(2024, 3, 10, 6, 30)},  // skipped hour: daylight
      {Fields(2024, 3, 10, 3, 0), Fields(2024, 3, 10, 7, 0)},
      {Fields(2024, 11, 3, 0, 59), Fields(2024, 11, 3, 4, 59)},
      {Fields(2024, 11, 3, 1, 30), Fields(2024, 11, 3, 5, 30)},  // repeated hour: daylight
      {Fields(2024, 11, 3, 2, 0), Fields(2024, 11, 3, 7, 0)},
      {Fields(2024, 12, 31, 22, 0), Fields(2025, 1, 1, 3, 0)},
  };
  for (const Case& c : cases) {
    OsSystemTime utc;
    ASSERT_TRUE(OsLocalToUtc(c.local, &utc)) << c.local.wMonth << "/" << c.local.wDay;
    // ExpectSame reports failures at its own lines, so the trace is what tells which case was
    // running.
    SCOPED_TRACE(testing::Message() << c.local.wMonth << "/" << c.local.wDay << " " << c.local.wHour
                                    << ":" << c.local.wMinute);
    ExpectSame(c.utc, utc);
  }
}

TEST(OsTimeTest, UtcToLocalAcrossDaylightSavingChanges) {
  const TimeZoneScope zone(kTestTimeZone);
  // On November 3 both 05:30 and 06:30 UTC become 01:30 local, so a round trip can't restore the
  // second one. In March one minute of UTC takes local time from 01:59 to 03:00.
  struct Case {
    OsSystemTime utc, local;
    int dayOfWeek;
  } cases[] = {
      {Fields(2024, 3, 10, 6, 59), Fields(2024, 3, 10, 1, 59), 0},
      {Fields(2024, 3, 10, 7, 0), Fields(2024, 3, 10, 3, 0), 0},
      {Fields(2024, 11, 3, 5, 30), Fields(2024, 11, 3, 1, 30), 0},
      {Fields(2024, 11, 3, 6, 30), Fields(2024, 11, 3, 1, 30), 0},
      {Fields(2025, 1, 1, 3, 0, 1, 7), Fields(2024, 12, 31, 22, 0, 1, 7), 2},
  };
  for (const Case& c : cases) {
    OsSystemTime local;
    ASSERT_TRUE(OsUtcToLocal(c.utc, &local));
    ExpectSame(c.local, local);
    // The weekday belongs to the local date and counts from Sunday as 0: January 1, 2025 in UTC is
    // still Tuesday, December 31, so 2.
    EXPECT_EQ(c.dayOfWeek, local.wDayOfWeek);
  }
  OsSystemTime out;
  EXPECT_FALSE(OsUtcToLocal(Fields(2024, 2, 30, 0, 0), &out));
  EXPECT_FALSE(OsLocalToUtc(Fields(0, 0, 0, 0, 0), &out));
}

TEST(OsTimeTest, CurrentTimeIsWholeMillisecondsAfter2020) {
  const int64_t now = OsGetCurrentFileTime();
  // A remainder would mean that ticks finer than a millisecond had leaked into the result.
  EXPECT_EQ(0, now % kFileTimeTicksPerMillisecond);
  int64_t y2020 = 0;
  ASSERT_TRUE(UtcFieldsToFileTime(Fields(2020, 1, 1, 0, 0), &y2020));
  EXPECT_GT(now, y2020);
}

}  // namespace
