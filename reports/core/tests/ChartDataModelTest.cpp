/*
 * Exercises the chart data model without drawing anything: how a date range becomes bins, which
 * bin a date falls in, when an interval gives way to a finer one, which empty bins are hidden and
 * how a trend line is fitted. Most tests give the manager no book, since a date series is made
 * from its range alone and values are written straight into the bins. The running balance test
 * needs a test book because it loads stored transactions.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "reports/core/ChartDataManager.h"
#include "reports/core/tests/ChartTestBook.h"

namespace {

std::vector<std::string> Labels(const CChartDataSeriesEntry* s) {
  std::vector<std::string> labels;
  for (const auto& bin : s->Bins()) labels.push_back(Text(bin->Label));
  return labels;
}

}  // namespace

TEST(ChartDataModel, DateSeriesBins) {
  CChartDataManager m(nullptr);
  // one local day with the day interval: one bin at 02:00 of that day
  CChartDataSeriesEntry* day = m.GetOrCreateDateSeries(
      "d", 1, LocalDate(2024, 3, 5, 0), LocalDate(2024, 3, 5, 23), kChartIntervalDay);
  ASSERT_EQ(1u, day->BinCount());
  EXPECT_EQ(LocalDate(2024, 3, 5, 2), day->Bins()[0]->Date);
  EXPECT_EQ("03/05/2024", Text(day->Bins()[0]->Label));

  CChartDataSeriesEntry* year = m.GetOrCreateDateSeries(
      "m", 2, LocalDate(2024, 1, 1, 0), LocalDate(2024, 12, 31, 23), kChartIntervalMonth);
  ASSERT_EQ(12u, year->BinCount());
  // Month bins start at midnight on the first of the month, unlike the day bin above at 02:00.
  // Index 6 is the seventh month, hence 1 July.
  EXPECT_EQ(LocalDate(2024, 7, 1, 0), year->Bins()[6]->Date);

  CChartDataSeriesEntry* turn = m.GetOrCreateDateSeries(
      "t", 3, LocalDate(2024, 12, 1, 0), LocalDate(2025, 1, 31, 23), kChartIntervalMonth);
  EXPECT_EQ((std::vector<std::string>{"12/2024", "01/2025"}), Labels(turn));
  EXPECT_EQ(LocalDate(2025, 1, 1, 0), turn->Bins()[1]->Date);

  // an existing key comes back unchanged, whatever the range
  EXPECT_EQ(turn, m.GetOrCreateDateSeries("x", 3, 0, LocalDate(2030, 1, 1), kChartIntervalDay));
  EXPECT_EQ(nullptr, m.GetOrCreateDateSeries("x", -1, 0, 1, kChartIntervalDay));
}

TEST(ChartDataModel, FindBinByDay) {
  CChartDataManager m(nullptr);
  CChartDataSeriesEntry* s = m.GetOrCreateDateSeries(
      "w", 1, LocalDate(2024, 1, 1, 0), LocalDate(2024, 3, 31, 23), kChartIntervalMonth);
  EXPECT_EQ(nullptr, s->FindBin(LocalDate(2023, 12, 31, 23)));
  EXPECT_EQ(s->Bins()[0].get(), s->FindBin(LocalDate(2024, 1, 31, 23)));
  EXPECT_EQ(s->Bins()[1].get(), s->FindBin(LocalDate(2024, 2, 1, 0)));
  // The last bin has no upper end: a date in 2029 still lands in March 2024, so a caller that
  // cares must check the range itself.
  EXPECT_EQ(s->Bins()[2].get(), s->FindBin(LocalDate(2029, 1, 1)));
  // Stepping on from the last bin returns that same bin, so a loop waiting for null would not end.
  EXPECT_EQ(s->Bins()[2].get(), s->GetNextBin(s->Bins()[2].get()));
  EXPECT_EQ(s->Bins()[1].get(), s->GetNextBin(s->Bins()[0].get()));
}

TEST(ChartDataModel, ChooseInterval) {
  CChartDataManager m(nullptr);
  std::vector<int32_t> shown;
  m.SetIntervalListener([&](int32_t i) { shown.push_back(i); });
  // Only an interval too coarse for the span is replaced, and by a finer one: 60 days turns month
  // or year into week but leaves day and week alone. At 200 days week stays, while year becomes
  // month.
  struct Case {
    int days;
    int32_t in;
    int32_t out;
    bool changed;
  } cases[] = {
      {10, kChartIntervalYear, kChartIntervalDay, true},
      {10, kChartIntervalWeek, kChartIntervalDay, true},
      {60, kChartIntervalMonth, kChartIntervalWeek, true},
      {60, kChartIntervalYear, kChartIntervalWeek, true},
      {60, kChartIntervalDay, kChartIntervalDay, false},
      {60, kChartIntervalWeek, kChartIntervalWeek, false},
      {200, kChartIntervalYear, kChartIntervalMonth, true},
      {200, kChartIntervalWeek, kChartIntervalWeek, false},
      {400, kChartIntervalYear, kChartIntervalYear, false},
  };
  for (const Case& c : cases) {
    // A Wednesday afternoon in mid-month is the start of no day, week, month or year, so any
    // alignment would show as a changed value.
    const int64_t start = LocalDate(2024, 5, 15, 13);
    int64_t from = start;
    int32_t interval = c.in;
    EXPECT_EQ(c.changed, m.ChooseInterval(&from, AddDays(start, c.days), &interval)) << c.days;
    EXPECT_EQ(c.out, interval) << c.days;
    if (!c.changed) {
      EXPECT_EQ(start, from) << "not aligned when nothing changed";
    }
  }
  // One call for each of the five cases marked as changed; the other four leave the listener
  // silent.
  EXPECT_EQ(5u, shown.size());
  // An interval the user picked stays as picked, unaligned, and the bar is told nothing.
  m.KeepInterval(true);
  for (const Case& c : cases) {
    const int64_t start = LocalDate(2024, 5, 15, 13);
    int64_t from = start;
    int32_t interval = c.in;
    EXPECT_FALSE(m.ChooseInterval(&from, AddDays(start, c.days), &interval)) << c.days;
    EXPECT_EQ(c.in, interval) << c.days;
    EXPECT_EQ(start, from) << c.days;
  }
  EXPECT_EQ(5u, shown.size());
}

TEST(ChartDataModel, TrimmingAndTrendLine) {
  CChartDataManager m(nullptr);
  // A year still to come: its empty trailing months have not begun.
  const int year = GetLocalYear(GetCurrentFileTime()) + 1;
  CChartDataSeriesEntry* s = m.GetOrCreateDateSeries(
      "v", 1, LocalDate(year, 1, 1, 0), LocalDate(year, 12, 31, 23), kChartIntervalMonth);
  for (size_t i = 0; i < 12; ++i) s->Bins()[i]->Value = static_cast<double>(i);
  // Bin 1 has a value but no count and is still hidden at the front, so leading bins are judged by
  // count. At the end a nonzero value is enough to keep bin 9.
  for (size_t i = 2; i < 9; ++i) s->Bins()[i]->Count = 1;
  s->Bins()[10]->Value = 0.0;
  s->Bins()[11]->Value = 0.0;
  s->Bins()[9]->Value = 5.0;  // empty but carrying a value: stays visible
  m.HideTrailingEmptyBins();
  m.HideLeadingEmptyBins();
  std::vector<bool> visible;
  for (const auto& bin : s->Bins()) visible.push_back(bin->Visible);
  EXPECT_EQ((std::vector<bool>{false, false, true, true, true, true, true, true, true, true,
                               false, false}),
            visible);
  EXPECT_EQ(2, s->GetFirstVisibleBinIndex());

  // n = 12: c = 4, A = mean of bins 0..3, B = mean of 8..11, the slope divides by 8
  ASSERT_TRUE(m.AddTrendLine(s, kTrendValue));
  // Hidden bins still take part in the fit: A is 6 / 4 = 1.5 and B is 13 / 4 = 3.25, so the first
  // trend value is 1.5 - 2 * 1.75 / 8 = 1.0625.
  const double a = (0 + 1 + 2 + 3) / 4.0;
  const double b = (8 + 5 + 0 + 0) / 4.0;
  const CChartDataSeriesEntry* trend = m.GetTrendSeries();
  ASSERT_EQ(12u, trend->BinCount());
  EXPECT_DOUBLE_EQ(a - 2 * (b - a) / 8, trend->GetBin(0)->TrendValue);
  EXPECT_FALSE(trend->GetBin(0)->Visible);

  CChartDataSeriesEntry* two = m.GetOrCreateDateSeries(
      "2", 2, LocalDate(2024, 1, 1, 0), LocalDate(2024, 2, 29, 23), kChartIntervalMonth);
  two->Bins()[0]->Value = 10;
  two->Bins()[1]->Value = 20;
  ASSERT_TRUE(m.AddTrendLine(two, kTrendValue));
  EXPECT_DOUBLE_EQ(10.0, m.GetTrendSeries()->GetBin(0)->TrendValue);
  EXPECT_DOUBLE_EQ(15.0, m.GetTrendSeries()->GetBin(1)->TrendValue);
}

TEST(ChartDataModel, RunningBalanceZeroIsExact) {
  CAccountEntry account;
  account.AccountType = CAccountEntry::kChecking;
  ChartTestBook book;
  ASSERT_TRUE(book.ok);
  const int64_t id = book.Account("Checking", CAccountEntry::kChecking);
  const int64_t cat = book.Category("Misc");
  // In binary floating point 0.1 + 0.2 - 0.3 leaves about 5.6e-17, so a plain running sum would
  // not end at zero.
  book.Add(id, LocalDate(2024, 1, 1), CTransactionEntry::kDeposit, 0.1, cat);
  book.Add(id, LocalDate(2024, 1, 2), CTransactionEntry::kDeposit, 0.2, cat);
  book.Add(id, LocalDate(2024, 1, 3), CTransactionEntry::kWithdrawal, 0.3, cat);
  CChartAccountDataEntry entry(book.GetAccount(id));
  ASSERT_TRUE(entry.LoadTransactions(&book.t.db));
  ASSERT_EQ(3u, entry.Transactions().size());
  EXPECT_EQ(0.0, entry.Transactions()[2].RunningBalance);
  // Minus zero compares equal to 0.0 and would pass the line above, so the sign needs a check of
  // its own.
  EXPECT_FALSE(std::signbit(entry.Transactions()[2].RunningBalance));
}
