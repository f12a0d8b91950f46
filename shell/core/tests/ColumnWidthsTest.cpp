/*
 * Checks the comma-separated text for column widths in both directions, including that reading
 * gives exactly one width per requested column.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/core/ColumnWidths.h"

namespace {

TEST(ColumnWidthsTest, WrittenAsNumbersWithNegativesAs80) {
  EXPECT_EQ("57,80,322", std::string(CKeelString(FormatColumnWidths({57, -3, 322})).GetNarrowText()));
  EXPECT_EQ("", std::string(CKeelString(FormatColumnWidths({})).GetNarrowText()));
}

TEST(ColumnWidthsTest, ReadItemByItem) {
  using W = std::vector<int32_t>;
  struct Case {
    const char* text;
    int32_t columns;
    bool result;
    W widths;
  } cases[] = {
      {"120,80,x,200", 5, true, {120, 80, -1, 200, -1}},  // a non-number keeps its column
      {"10,20,30,40", 2, true, {10, 20}},                 // surplus items ignored
      {"", 3, false, {-1, -1, -1}},
      {"a,b", 2, false, {-1, -1}},
      {"12px,,7", 3, true, {-1, -1, 7}},
  };
  for (const Case& c : cases) {
    W widths;
    // Widths starts out empty, so even a false result has to fill it, with -1 for each column that
    // got no number.
    EXPECT_EQ(c.result, ParseColumnWidths(c.text, c.columns, &widths)) << c.text;
    EXPECT_EQ(c.widths, widths) << c.text;
  }
}

}  // namespace
