// Number and date texts; the tests on local dates set their zone themselves.

#include <gtest/gtest.h>

#include <string>

#include "foundation/DateFormat.h"
#include "foundation/DateTime.h"
#include "foundation/NumberFormat.h"
#include "foundation/tests/TimeZoneScope.h"

namespace {

std::string Text(CKeelString s) { return s.GetNarrowText(); }

// Builds a file time from local date fields; the zero after the month is the weekday. The result
// depends on the current time zone, so a test must set up its TimeZoneScope before calling this.
int64_t Local(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
  OsSystemTime f = {static_cast<uint16_t>(y),  static_cast<uint16_t>(mo), 0,
                    static_cast<uint16_t>(d),  static_cast<uint16_t>(h),  static_cast<uint16_t>(mi),
                    static_cast<uint16_t>(s),  static_cast<uint16_t>(ms)};
  int64_t date = 0;
  EXPECT_TRUE(LocalSystemTimeToFileTime(f, &date));
  return date;
}

TEST(NumberFormatTest, GroupsDigitsByThrees) {
  // 999 and 1000 mark where the first comma appears. INT64_MIN is included because its magnitude
  // does not fit in an int64_t, so plain negation would overflow.
  const struct {
    int64_t value;
    const char* text;
  } integers[] = {{0, "0"},           {999, "999"},         {1000, "1,000"},
                  {-1000, "-1,000"},  {1234567, "1,234,567"}, {-123456, "-123,456"},
                  {INT64_MIN, "-9,223,372,036,854,775,808"}};
  for (const auto& c : integers) EXPECT_EQ(c.text, Text(FormatGroupedInteger(c.value)));

  // Rounding comes before grouping: 999.999 becomes 1000.00 and only then needs its comma. A small
  // negative amount keeps its sign even when all its digits round to zero.
  const struct {
    double value;
    const char* text;
  } amounts[] = {{0, "0.00"},          {1000, "1,000.00"},     {-1234.5, "-1,234.50"},
                 {-0.5, "-0.50"},      {-0.001, "-0.00"},      {1234567.891, "1,234,567.89"},
                 {999.999, "1,000.00"}, {123456789012.0, "123,456,789,012.00"}};
  for (const auto& c : amounts) EXPECT_EQ(c.text, Text(FormatAmount(c.value))) << c.value;
}

TEST(DateFormatTest, FormatsLocalFields) {
  const TimeZoneScope zone(kTestTimeZone);
  // Half past midnight separates the two clocks: the 12-hour texts must show 12 AM, the ISO texts
  // hour 00.
  const int64_t night = Local(2024, 1, 5, 0, 30, 7, 45);
  EXPECT_EQ("01/05/2024", Text(FormatDate(night, false, false)));
  EXPECT_EQ("01/05/2024 12:30 AM", Text(FormatDate(night, true, false)));
  EXPECT_EQ("01/05/2024 12:30:07 AM", Text(FormatDate(night, true, true)));
  EXPECT_EQ("2024-01-05", Text(FormatDateIso(night, false, true)));
  EXPECT_EQ("2024-01-05 00:30", Text(FormatDateIso(night, true, false)));
  EXPECT_EQ("2024-01-05 00:30:07", Text(FormatDateIso(night, true, true)));
  EXPECT_EQ("01_05_2024_12_30_07_AM", Text(FormatFileNameTimeStamp(night)));
  EXPECT_EQ("12:30 AM", Text(FormatTimeOfDay(night)));
  const int64_t afternoon = Local(2024, 7, 4, 15, 5);
  EXPECT_EQ("07/04/2024 03:05 PM", Text(FormatDate(afternoon, true, false)));
  EXPECT_EQ("12:00 PM", Text(FormatTimeOfDay(Local(2024, 7, 4, 12, 0))));
  // A year of five digits is shown as 9999, with month and day kept.
  EXPECT_EQ("01/01/9999", Text(FormatDate(Local(10000, 1, 1, 12), false, false)));
  // Zero and negative file times count as no date and give an empty text.
  EXPECT_EQ("", Text(FormatDate(0, true, true)));
  EXPECT_EQ("", Text(FormatDate(-1, false, false)));
  EXPECT_EQ("", Text(FormatDateIso(0, false, false)));
  // UTC fields, no conversion: 05:30:07.045 UTC on Friday January 5.
  EXPECT_EQ("Friday January 05 2024 (01_05_2024) 05:30:07:45", Text(FormatLongDateTime(night)));
}

TEST(DateFormatTest, ParsesDateTexts) {
  // A text that starts with the year is read year first, otherwise month first. Refused texts have
  // expected fields too, because what was read before the refusal stays: "2023-02-29" fails as a
  // date but leaves 2023, 2 and 29, and "25:00" leaves hour 25.
  struct Case {
    const char* text;
    bool ok;
    int year, month, day, hour, minute, second;
  } cases[] = {
      {"2024/01/15", true, 2024, 1, 15, 0, 0, 0},
      {"01.15.2024", true, 2024, 1, 15, 0, 0, 0},
      {"1\\15\\2024", true, 2024, 1, 15, 0, 0, 0},
      {"2024-02-29 13:45:10", true, 2024, 2, 29, 13, 45, 10},
      {"2024-02-29 13:45", true, 2024, 2, 29, 13, 45, 0},
      {"1/15/2024 3:05 PM", true, 2024, 1, 15, 15, 5, 0},
      {"1/15/2024 12:30:00 am", true, 2024, 1, 15, 0, 30, 0},
      {"1/15/2024 12:30 PM", true, 2024, 1, 15, 12, 30, 0},
      {"hello", false, 0, 0, 0, 0, 0, 0},
      {"2024-01", false, 2024, 1, 0, 0, 0, 0},
      {"2023-02-29", false, 2023, 2, 29, 0, 0, 0},
      {"2024-13-01", false, 2024, 13, 1, 0, 0, 0},
      {"1/15/2024 3 PM", false, 0, 0, 0, 12, 0, 0},  // nothing read; PM still adds 12
      {"2024-01-15 25:00", false, 2024, 1, 15, 25, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CKeelString text(c.text);
    OsSystemTime fields;
    EXPECT_EQ(c.ok, ParseDateTimeText(&text, &fields));
    EXPECT_EQ(c.year, fields.wYear);
    EXPECT_EQ(c.month, fields.wMonth);
    EXPECT_EQ(c.day, fields.wDay);
    EXPECT_EQ(c.hour, fields.wHour);
    EXPECT_EQ(c.minute, fields.wMinute);
    EXPECT_EQ(c.second, fields.wSecond);
    EXPECT_EQ(0, fields.wDayOfWeek);
    EXPECT_EQ(0, fields.wMilliseconds);
  }
  CKeelString separators("a/b\\c.d");
  EXPECT_TRUE(ReplaceDateSeparators(&separators));
  EXPECT_EQ("a-b-c-d", Text(separators));
  // The return value tells whether anything was replaced; the second call finds only hyphens.
  EXPECT_FALSE(ReplaceDateSeparators(&separators));
}

TEST(DateFormatTest, ParseDateTimeRoundTripsAndRefusesNonDates) {
  const TimeZoneScope zone(kTestTimeZone);
  const int64_t night = Local(2024, 3, 10, 0, 30);
  EXPECT_EQ(night, ParseDateTime(FormatDate(night, true, true)));
  // The 58 seconds are lost unless the ISO text carries them and the parser reads them back.
  const int64_t summer = Local(2024, 7, 1, 18, 59, 58);
  EXPECT_EQ(summer, ParseDateTime(FormatDateIso(summer, true, true)));
  // The value 77 shows that a refused text leaves the caller's date untouched. The one-argument
  // form has no such way out and returns 0.
  int64_t date = 77;
  EXPECT_FALSE(ParseDateTime(CKeelString("not a date"), &date));
  EXPECT_EQ(77, date);
  EXPECT_EQ(0, ParseDateTime(CKeelString("31/31/2024")));
  // An empty text stands for the current time. The clock is read before the parse, so the parsed
  // date cannot be earlier.
  const int64_t before = GetCurrentFileTime();
  ASSERT_TRUE(ParseDateTime(CKeelString(""), &date));
  EXPECT_GE(date, before);
}

}  // namespace
