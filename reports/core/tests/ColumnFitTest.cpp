#include <gtest/gtest.h>

#include "reports/core/ColumnFit.h"

// A net income detail's columns (Index, Date, Account, Payee, Memo, Transactions, Amount,
// Total) sized to long memos: the widest text columns give way first, so that the amounts and
// the totals fit the view.
TEST(ReportColumnFit, TheWidestTextColumnsGiveWayFirst) {
  const std::vector<int32_t> widths = {61, 124, 120, 88, 462, 101, 73, 69};
  const std::vector<int32_t> least = {40, 40, 60, 45, 45, 90, 60, 40};
  const std::vector<bool> text = {false, false, true, true, true, false, false, false};
  const struct {
    int32_t view;
    std::vector<int32_t> fitted;
  } cases[] = {
      {1200, widths},                                  // fits
      {1098, widths},                                  // fits exactly
      {962, {61, 124, 120, 88, 326, 101, 73, 69}},     // the memos alone give way
      {700, {61, 124, 92, 88, 92, 101, 73, 69}},       // the account and the memos to one width
      {300, {61, 124, 60, 45, 45, 101, 73, 69}},       // the text columns at their titles
      {0, widths},                                     // no view yet
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.fitted, FitReportColumnWidths(widths, least, text, c.view)) << c.view;
  }
  // A column narrower than its title keeps its width; other sizes are left alone.
  EXPECT_EQ((std::vector<int32_t>{30, 50}), FitReportColumnWidths({30, 90}, {40, 50}, {true, true}, 60));
  EXPECT_EQ(widths, FitReportColumnWidths(widths, {1, 2}, text, 500));
}

// The same columns with widths stored for other rows: a date column as wide as a report's
// headings once were and a payee column wider than its names give up that room before any
// memo is cut; the cells are measured only when the widths do not fit.
TEST(ReportColumnFit, ColumnsGiveUpTheRoomBeyondTheirContentsFirst) {
  const std::vector<int32_t> widths = {61, 275, 110, 197, 400, 101, 73, 69};
  const std::vector<int32_t> titles = {61, 57, 75, 66, 65, 101, 73, 58};
  const std::vector<int32_t> contents = {49, 124, 120, 40, 462, 21, 59, 69};
  const std::vector<bool> text = {false, false, true, true, true, false, false, false};
  const struct {
    int32_t view;
    std::vector<int32_t> fitted;
  } cases[] = {
      {1300, widths},                                // fits
      {1200, {61, 193, 110, 193, 400, 101, 73, 69}}, // the widest room beyond contents goes
      {1004, {61, 124, 110, 66, 400, 101, 73, 69}},  // every column at its contents or title
      {900, {61, 124, 110, 66, 296, 101, 73, 69}},   // then the memos give way
      {300, {61, 124, 75, 66, 65, 101, 73, 69}},     // the text columns at their titles
      {0, widths},                                   // no view yet
  };
  for (const auto& c : cases) {
    int measured = 0;
    auto content = [&](size_t column) {
      ++measured;
      return contents[column];
    };
    EXPECT_EQ(c.fitted, FitReportColumnsToView(widths, titles, text, c.view, content)) << c.view;
    EXPECT_EQ(c.view >= 1286 || c.view <= 0 ? 0 : 8, measured) << c.view;
  }
}
