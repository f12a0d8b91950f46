// The time entry's key filter and reading of typed times; the calendar's day after a scroll.
#include "ui/core/TimeEntry.h"

#include <gtest/gtest.h>

namespace {

TEST(TimeEntry, KeyFilter) {
  struct Case {
    uint32_t code;
    const char* text;
    TimeEntryKey expected;
  };
  // An a or p is swallowed when the text already has the other letter, in either case, while m
  // passes even after "2:30 pmm".
  const Case cases[] = {
      {8, "", kTimeKeyPass},   {37, "", kTimeKeyPass},    {39, "", kTimeKeyPass},  {46, "", kTimeKeyPass},
      {38, "", kTimeKeySwallow},  // Up
      {40, "", kTimeKeySwallow},  // Down
      {13, "2:30", kTimeKeyCommit},
      {'7', "", kTimeKeyPass},  {':', "2", kTimeKeyPass},   {'x', "", kTimeKeySwallow},
      {'a', "2:30", kTimeKeyPass}, {'A', "2:30 p", kTimeKeySwallow}, {'p', "2:30 A", kTimeKeySwallow},
      {'P', "2:30 a", kTimeKeySwallow}, {'m', "2:30 pm", kTimeKeyPass}, {'M', "2:30 pmm", kTimeKeyPass},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, FilterTimeEntryKey(c.code, c.text)) << c.code << " " << c.text;
}

TEST(TimeEntry, ReadsTypedTimes) {
  struct Case {
    const char* text;
    bool ok;
    int32_t hour, minute;
  };
  // Without a colon the last two digits are the minutes, so "230" is 2:30. A pm adds 12 except at
  // 12, and 12 am becomes 0, yet a typed "0:05" is refused.
  const Case cases[] = {
      {"230", true, 2, 30},      {"0230", true, 2, 30},    {"2:30 pm", true, 14, 30}, {"1415", true, 14, 15},
      {"12:05 am", true, 0, 5},  {"12:05 pm", true, 12, 5}, {"1:05 pm", true, 13, 5},  {"0:05", false, 0, 0},
      {"7", false, 0, 0},        {"1234567", false, 0, 0},  {"", false, 0, 0},         {"2:75", false, 0, 0},
      {"24:00", true, 24, 0},  // passes here; the conversion to UTC refuses it later
  };
  for (const Case& c : cases) {
    int32_t h = -1, m = -1;
    EXPECT_EQ(c.ok, ParseTimeEntry(c.text, &h, &m)) << c.text;
    if (c.ok) {
      EXPECT_EQ(c.hour, h) << c.text;
      EXPECT_EQ(c.minute, m) << c.text;
    } else {
      // A refused text must leave the caller's hour alone: "2:75" has a readable hour, but h keeps
      // its -1.
      EXPECT_EQ(-1, h) << c.text;
    }
  }
}

// The result is the smaller of the day and the month's last day: 31 against 30 gives 30, and 15
// against 28 stays 15.
TEST(TimeEntry, CalendarKeepsTheDayOrTheMonthsLastDay) {
  EXPECT_EQ(30, DayAfterMonthScroll(31, 30));
  EXPECT_EQ(29, DayAfterMonthScroll(31, 29));
  EXPECT_EQ(15, DayAfterMonthScroll(15, 28));
}

}  // namespace
