// A date field's typing: the dates it reads and refuses, and the day before and after.
#include "ui/core/DateEntry.h"

#include <gtest/gtest.h>

namespace {

// Without separators the text must have six or eight digits: 120526 and 12052026 both give 5
// December 2026, while four (1205) and seven (1205202) are refused. With separators, month and day
// may be one or two digits and the year two or four, so 12/5/202 fails. Blanks are dropped around
// the date but refused inside it.
TEST(DateEntry, ReadsTypedDatesMonthFirst) {
  struct Case {
    const char* text;
    bool ok;
    int32_t year, month, day;
  };
  // The zeros in a refused row are fillers; the loop compares the date fields with the table just
  // for accepted texts.
  const Case cases[] = {
      {"12/05/2026", true, 2026, 12, 5},  {"12052026", true, 2026, 12, 5}, {"120526", true, 2026, 12, 5},
      {"1/5/2026", true, 2026, 1, 5},     {"1-5-26", true, 2026, 1, 5},    {"01.05.2026", true, 2026, 1, 5},
      {"  3/4/2027 ", true, 2027, 3, 4},
      // Two-digit years: 00-29 this century, 30-99 the last.
      {"1/1/00", true, 2000, 1, 1},       {"1/1/29", true, 2029, 1, 1},    {"1/1/30", true, 1930, 1, 1},
      {"123199", true, 1999, 12, 31},
      // 29 February only in leap years (2000 is one, 1900 and 2100 are not).
      {"2/29/2024", true, 2024, 2, 29},   {"2/29/2000", true, 2000, 2, 29}, {"2/29/2026", false, 0, 0, 0},
      {"2/29/1900", false, 0, 0, 0},      {"02292100", false, 0, 0, 0},
      // Day and month bounds.
      {"4/31/2026", false, 0, 0, 0},      {"1/31/2026", true, 2026, 1, 31}, {"1/32/2026", false, 0, 0, 0},
      {"0/10/2026", false, 0, 0, 0},      {"13/1/2026", false, 0, 0, 0},    {"1/0/2026", false, 0, 0, 0},
      {"12/31/9999", true, 9999, 12, 31}, {"1/1/1600", false, 0, 0, 0},     {"1/1/1601", true, 1601, 1, 1},
      // Empty and garbage.
      {"", false, 0, 0, 0},               {"   ", false, 0, 0, 0},          {"abc", false, 0, 0, 0},
      {"12/05", false, 0, 0, 0},          {"12//2026", false, 0, 0, 0},     {"/12/5/2026", false, 0, 0, 0},
      {"12/5/2026/", false, 0, 0, 0},     {"12/5/202", false, 0, 0, 0},     {"123/5/2026", false, 0, 0, 0},
      {"1205202", false, 0, 0, 0},        {"1205", false, 0, 0, 0},         {"12/5/2026x", false, 0, 0, 0},
      {"12 05 2026", false, 0, 0, 0},     {"99999999999", false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    // No valid date contains -1, so a refusal that still stored a year is caught by the last check
    // in the loop.
    SDateEntryDay day = {-1, -1, -1};
    EXPECT_EQ(c.ok, ParseDateEntry(c.text, &day)) << c.text;
    if (c.ok) {
      EXPECT_EQ(c.year, day.year) << c.text;
      EXPECT_EQ(c.month, day.month) << c.text;
      EXPECT_EQ(c.day, day.day) << c.text;
    } else {
      EXPECT_EQ(-1, day.year) << c.text;  // nothing written on a refusal
    }
  }
}

// A blank is refused here although ParseDateEntry accepts blanks around a date. The last two
// values lie beyond ASCII, so a digit test must not be widened to other scripts' digits.
TEST(DateEntry, TakesDigitsAndSeparatorsOnly) {
  for (uint32_t c : {uint32_t('0'), uint32_t('9'), uint32_t('/'), uint32_t('-'), uint32_t('.')}) EXPECT_TRUE(IsDateEntryCharacter(c)) << c;
  for (uint32_t c : {uint32_t('a'), uint32_t(' '), uint32_t('+'), uint32_t(':'), 0x660u, 0xFF10u}) EXPECT_FALSE(IsDateEntryCharacter(c)) << c;
}

// Stepping keeps to the range the parser reads, 1/1/1601 to 12/31/9999, and fails at either end
// instead of wrapping. A start day that does not exist, such as 30 February 2026, is refused too,
// not normalised to March first.
TEST(DateEntry, StepsOverMonthYearAndLeapDays) {
  struct Case {
    SDateEntryDay from;
    int32_t delta;
    bool ok;
    SDateEntryDay to;
  };
  const Case cases[] = {
      {{2026, 12, 5}, 1, true, {2026, 12, 6}},   {{2026, 12, 31}, 1, true, {2027, 1, 1}},
      {{2027, 1, 1}, -1, true, {2026, 12, 31}},  {{2024, 2, 28}, 1, true, {2024, 2, 29}},
      {{2026, 2, 28}, 1, true, {2026, 3, 1}},    {{2024, 3, 1}, -1, true, {2024, 2, 29}},
      {{2026, 5, 1}, -1, true, {2026, 4, 30}},   {{9999, 12, 31}, 1, false, {}},
      {{1601, 1, 1}, -1, false, {}},             {{2026, 2, 30}, 1, false, {}},
  };
  for (const Case& c : cases) {
    SDateEntryDay to = {-1, -1, -1};
    EXPECT_EQ(c.ok, StepDateEntryDay(c.from, c.delta, &to)) << c.from.year << "-" << c.from.month << "-" << c.from.day;
    if (c.ok) {
      EXPECT_EQ(c.to.year, to.year);
      EXPECT_EQ(c.to.month, to.month);
      EXPECT_EQ(c.to.day, to.day);
    }
  }
}

}  // namespace
