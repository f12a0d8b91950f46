/*
 * Checks the numbers behind the investment and budget charts by storing transactions in a test
 * book, building series from them and comparing single bins with hand-worked results. The builders
 * leave their series in the manager, where the tests find them by numeric key; a null lookup means
 * that the series was not built. Budget items go straight into the database, so the book is
 * reloaded before a budget build.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "reports/core/ChartDataManager.h"
#include "reports/core/tests/ChartTestBook.h"

namespace {

class ChartInvestmentBudgetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(book.ok);
    broker = book.Account("Broker", CAccountEntry::kInvestment);
    checking = book.Account("Checking", CAccountEntry::kChecking);
    invest = book.Category("Invest");
    food = book.Category("Food");
    pocket = book.Category("Pocket", false);
    // Accounts are created now: a range must reach today for them to count as active.
    Range(LocalDate(2024, 1, 1, 0), LocalDate(2030, 1, 1, 0));
  }
  // The two dates are set together with the switch that turns the range on.
  void Range(int64_t start, int64_t end) {
    manager.Filter().start = start;
    manager.Filter().end = end;
    manager.Filter().rangeOn = true;
  }
  const CChartDataSeriesEntry* Series(int64_t key) { return manager.GetSeries(key); }

  // The manager is given the address of the book, so the book is declared first: it is built
  // before the manager and destroyed after it.
  ChartTestBook book;
  CChartDataManager manager{&book};
  int64_t broker = -1, checking = -1, invest = -1, food = -1, pocket = -1;
};

}  // namespace

TEST_F(ChartInvestmentBudgetTest, IntervalAndOverallReturns) {
  book.Add(broker, LocalDate(2025, 1, 15), CTransactionEntry::kDeposit, 1000, invest);
  book.Add(broker, LocalDate(2025, 2, 15), CTransactionEntry::kDeposit, 50, invest);
  book.Add(broker, LocalDate(2025, 6, 15), CTransactionEntry::kDeposit, 10, invest);
  ASSERT_TRUE(manager.BuildInvestmentReturns(kChartIntervalMonth, book.GetAccount(broker),
                                             nullptr, -1));
  const CChartDataSeriesEntry* account = Series(12011);
  ASSERT_NE(nullptr, account);
  // The bins run from the first transaction to the last, not over the whole filter range, which
  // reaches to 2030.
  ASSERT_EQ(6u, account->BinCount());  // January to June
  EXPECT_DOUBLE_EQ(1000, account->Bins()[0]->Value);
  EXPECT_DOUBLE_EQ(1050, account->Bins()[1]->Value);
  // 1,000 to 1,050 in a month: 50 / 1000 x 12 x 100
  EXPECT_DOUBLE_EQ(60.0, account->Bins()[1]->ReturnValue);
  // With no transaction in March the balance stays at 1,050, so the gain is zero.
  EXPECT_DOUBLE_EQ(0.0, account->Bins()[2]->ReturnValue);
  EXPECT_DOUBLE_EQ(6.0, Series(12010)->Bins()[0]->ReturnValue);  // 60 gained on 1,000
  EXPECT_EQ(12007, manager.Series().front()->Key);
}

TEST_F(ChartInvestmentBudgetTest, ReturnsOverMoreThanAYear) {
  book.Add(broker, LocalDate(2024, 1, 1), CTransactionEntry::kDeposit, 10000, invest);
  // With both end days counted, 2024 gives 366 days and 2025 gives 364, together the 730 that make
  // exactly two years of 365.
  book.Add(broker, LocalDate(2025, 12, 30), CTransactionEntry::kDeposit, 2000, invest);
  ASSERT_TRUE(manager.BuildInvestmentReturns(kChartIntervalYear, book.GetAccount(broker),
                                             nullptr, -1));
  // 730 days, start 10,000, gain 2,000: actual 20, annualized 2000 / 10000 / 2 x 100
  EXPECT_DOUBLE_EQ(20.0, Series(12010)->Bins()[0]->ReturnValue);
  EXPECT_DOUBLE_EQ(10.0, Series(12009)->Bins()[0]->ReturnValue);

  // The build above left series 12011 in the manager; without clearing, the null check below would
  // find the old one.
  manager.ClearAll();
  Range(LocalDate(2024, 1, 1, 0), LocalDate(2025, 12, 31, 0));  // ends before the account exists
  EXPECT_FALSE(manager.BuildInvestmentBalances(kChartIntervalYear));
  EXPECT_EQ(nullptr, Series(12011));
}

TEST_F(ChartInvestmentBudgetTest, BudgetComparisonScalesMonthlyAmounts) {
  int64_t id = -1;
  ASSERT_TRUE(book.t.db.AddBudgetItem(food, CBudgetItem::kExpense, 120, &id));
  ASSERT_TRUE(book.t.db.AddBudgetItem(pocket, CBudgetItem::kExpense, 10, &id));
  book.Reload();
  // These two dates set the span the budget is scaled to: 29 + 31 + 30 + 31 + 29 = 150 days from 1
  // February up to 30 June.
  book.Add(checking, LocalDate(2024, 2, 1, 0), CTransactionEntry::kWithdrawal, 700, food);
  book.Add(checking, LocalDate(2024, 6, 29, 23), CTransactionEntry::kWithdrawal, 5, pocket);
  ASSERT_TRUE(manager.BuildBudgetComparison(2024, false));
  const CChartDataSeriesEntry* budget = Series(6171);
  const CChartDataSeriesEntry* actual = Series(6170);
  ASSERT_EQ(2u, budget->BinCount());
  // 1 February to 30 June: 150 days of a monthly 120
  EXPECT_NEAR(120.0 * 12 / 365 * 150, budget->Bins()[0]->Value, 1e-9);
  EXPECT_NEAR(591.78, budget->Bins()[0]->Value, 0.005);
  // Spending is compared with the scaled amount, not the monthly one: 700 is above 591.78 and gets
  // the red bar.
  EXPECT_DOUBLE_EQ(700, actual->Bins()[0]->Value);
  EXPECT_EQ(ChartRgb(220, 0, 0), actual->Bins()[0]->Colour);  // over budget
  // a category left out of budgets shows nothing spent, within budget
  EXPECT_DOUBLE_EQ(0, actual->Bins()[1]->Value);
  EXPECT_EQ(ChartRgb(0, 220, 0), actual->Bins()[1]->Colour);
}

TEST_F(ChartInvestmentBudgetTest, BudgetStatusWithOnlyExpenses) {
  int64_t id = -1;
  ASSERT_TRUE(book.t.db.AddBudgetItem(food, CBudgetItem::kExpense, 300, &id));
  book.Reload();
  book.Add(checking, LocalDate(2024, 1, 10), CTransactionEntry::kWithdrawal, 250, food);
  // A deposit in the expense category does not count as budgeted income: the three lookups below
  // stay null despite these 900.
  book.Add(checking, LocalDate(2024, 3, 10), CTransactionEntry::kDeposit, 900, food);
  ASSERT_TRUE(manager.BuildBudgetStatus(2024));
  EXPECT_EQ(nullptr, Series(6173));
  EXPECT_EQ(nullptr, Series(6165));
  EXPECT_EQ(nullptr, Series(6166));
  ASSERT_NE(nullptr, Series(6172));
  EXPECT_EQ(12u, Series(6172)->BinCount());
  EXPECT_DOUBLE_EQ(300, Series(6172)->Bins()[5]->Value);
  EXPECT_DOUBLE_EQ(250, Series(6164)->Bins()[0]->Value);
  // The budgeted balance is income less expense, here 0 - 300.
  EXPECT_DOUBLE_EQ(-300, Series(6175)->Bins()[0]->Value);  // no income budgeted
  EXPECT_NE(nullptr, Series(6174));
}

// Divisions by zero have a defined answer: an account emptied to nothing and filled again, a
// range of a single day and an opening of zero give finite returns in every bin, never inf or
// NaN on screen.
TEST_F(ChartInvestmentBudgetTest, ReturnsStayFiniteWhereADivisionWouldBeByZero) {
  book.Add(broker, LocalDate(2025, 1, 15), CTransactionEntry::kDeposit, 1000, invest);
  // This brings the balance to zero, so a return for the following month would divide by it. The
  // zero deposit in March adds a transaction without changing that.
  book.Add(broker, LocalDate(2025, 2, 15), CTransactionEntry::kWithdrawal, 1000, invest);
  book.Add(broker, LocalDate(2025, 3, 15), CTransactionEntry::kDeposit, 0.0, invest);
  book.Add(broker, LocalDate(2025, 4, 15), CTransactionEntry::kDeposit, 500, invest);
  const struct {
    int64_t start, end;
    int32_t interval;
  } cases[] = {
      {LocalDate(2024, 1, 1, 0), LocalDate(2030, 1, 1, 0), kChartIntervalMonth},
      {LocalDate(2025, 2, 15, 0), LocalDate(2025, 2, 15, 23), kChartIntervalDay},
      {LocalDate(2025, 2, 16, 0), LocalDate(2025, 3, 20, 0), kChartIntervalWeek},
      {LocalDate(2025, 1, 1, 0), LocalDate(2026, 1, 1, 0), kChartIntervalYear},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.interval);
    Range(c.start, c.end);
    // A known key returns its existing series unchanged, so each range has to start from an empty
    // manager.
    manager.ClearAll();
    manager.BuildInvestmentReturns(c.interval, nullptr, nullptr, -1);
    for (const auto& series : manager.Series()) {
      for (const auto& bin : series->Bins()) {
        EXPECT_TRUE(std::isfinite(bin->ReturnValue)) << series->Key;
        EXPECT_TRUE(std::isfinite(bin->Value)) << series->Key;
      }
    }
  }
}
