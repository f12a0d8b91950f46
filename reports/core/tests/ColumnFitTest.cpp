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
