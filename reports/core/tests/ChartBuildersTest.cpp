#include <gtest/gtest.h>

#include "reports/core/ChartDataManager.h"
#include "reports/core/tests/ChartTestBook.h"

namespace {

class ChartBuildersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(book.ok);
    checking = book.Account("Checking", CAccountEntry::kChecking);
    card = book.Account("Card", CAccountEntry::kCredit);
    salary = book.Category("Salary");
    food = book.Category("Food");
    hidden = book.Category("Hidden", false);
  }
  void Range(int64_t start, int64_t end) {
    manager.Filter().start = start;
    manager.Filter().end = end;
    manager.Filter().rangeOn = true;
  }
  std::vector<double> Values(int64_t key) {
    std::vector<double> values;
    const CChartDataSeriesEntry* s = manager.GetSeries(key);
    if (s != nullptr) {
      for (const auto& bin : s->Bins()) values.push_back(bin->Value);
    }
    return values;
  }

  ChartTestBook book;
  CChartDataManager manager{&book};
  int64_t checking = -1, card = -1, salary = -1, food = -1, hidden = -1;
};

}  // namespace

TEST_F(ChartBuildersTest, NetWorthSubtractsCreditAndKeepsAZeroWorth) {
  book.Add(checking, LocalDate(2024, 1, 10), CTransactionEntry::kDeposit, 1000, salary);
  book.Add(card, LocalDate(2024, 2, 10), CTransactionEntry::kCharge, 400, food);
  book.Add(checking, LocalDate(2024, 3, 10), CTransactionEntry::kWithdrawal, 600, food);
  book.Add(checking, LocalDate(2024, 6, 20), CTransactionEntry::kDeposit, 100, salary);
  Range(LocalDate(2024, 1, 1, 0), LocalDate(2024, 12, 31, 23));
  ASSERT_TRUE(manager.BuildNetWorth(kChartIntervalMonth));
  // Monthly bins from January to June; a bin shows the balances at the start of its interval,
  // the last one the balance at the end.
  EXPECT_EQ((std::vector<double>{0, 1000, 1000, 400, 400, 500}), Values(0));
  EXPECT_EQ((std::vector<double>{0, 0, 400, 400, 400, 400}), Values(3));
  // 400 - 400 in April: a worth of exactly zero is drawn as zero, not as March's 600
  EXPECT_EQ((std::vector<double>{0, 1000, 600, 0, 0, 100}), Values(12000));
  EXPECT_EQ(nullptr, manager.GetSeries(4));  // no loan account: no series
  EXPECT_NE(nullptr, manager.GetTrendSeries());
  EXPECT_TRUE(manager.AccountData().empty());
}

// A range inside one interval gives a single bin, which is the start and the end at once: it
// shows the balances at the end of the range, opening balances included.
TEST_F(ChartBuildersTest, NetWorthOfASingleBinShowsTheBalancesAtTheEnd) {
  book.Add(checking, LocalDate(2023, 11, 10), CTransactionEntry::kDeposit, 250, salary);
  book.Add(checking, LocalDate(2024, 1, 2), CTransactionEntry::kDeposit, 1000, salary);
  book.Add(card, LocalDate(2024, 3, 10), CTransactionEntry::kCharge, 400, food);
  book.Add(checking, LocalDate(2024, 12, 20), CTransactionEntry::kWithdrawal, 100, food);
  // Over 300 days: the year interval stays.
  Range(LocalDate(2024, 1, 1, 0), LocalDate(2024, 12, 31, 23));
  ASSERT_TRUE(manager.BuildNetWorth(kChartIntervalYear));
  EXPECT_EQ((std::vector<double>{1150}), Values(0));
  EXPECT_EQ((std::vector<double>{400}), Values(3));
  EXPECT_EQ((std::vector<double>{750}), Values(12000));
}

TEST_F(ChartBuildersTest, NetIncomeRules) {
  book.Add(checking, LocalDate(2024, 1, 5), CTransactionEntry::kDeposit, 2000, salary);
  book.Add(checking, LocalDate(2024, 1, 6), CTransactionEntry::kWithdrawal, 300, food);
  book.Add(checking, LocalDate(2024, 1, 7), CTransactionEntry::kWithdrawal, 999, hidden);
  book.Add(card, LocalDate(2024, 2, 6), CTransactionEntry::kCharge, 100, food);
  book.Add(card, LocalDate(2024, 2, 7), CTransactionEntry::kWithdrawal, 50, salary);  // refund
  book.Add(card, LocalDate(2024, 2, 8), CTransactionEntry::kWithdrawal, 70, -1);  // payment
  book.Add(checking, LocalDate(2024, 8, 1), CTransactionEntry::kDeposit, 10, salary);
  Range(LocalDate(2024, 1, 1, 0), LocalDate(2024, 12, 31, 23));
  ASSERT_TRUE(manager.BuildNetIncome(kChartIntervalMonth));
  std::vector<double> expenses = Values(12003);
  std::vector<double> income = Values(12005);
  ASSERT_GE(expenses.size(), 2u);
  EXPECT_DOUBLE_EQ(300, expenses[0]);
  EXPECT_DOUBLE_EQ(100, expenses[1]);
  EXPECT_DOUBLE_EQ(2000, income[0]);
  EXPECT_DOUBLE_EQ(50, income[1]);
  EXPECT_DOUBLE_EQ(1700, Values(12001)[0]);
  EXPECT_DOUBLE_EQ(1660, Values(12002)[0]);
  ASSERT_EQ(8u, income.size());  // January to August
  EXPECT_DOUBLE_EQ(2060.0 / 8, Values(12006)[0]);
  EXPECT_EQ(5, manager.GetSeries(12004)->LineDash);
}

TEST_F(ChartBuildersTest, PayeeCategoryAndTotals) {
  EXPECT_FALSE(manager.BuildPayeeCategory("", -1, kChartIntervalMonth, false, false, nullptr));
  book.Add(checking, LocalDate(2024, 1, 5), CTransactionEntry::kWithdrawal, 30, food, "Grocer");
  book.Add(checking, LocalDate(2024, 2, 5), CTransactionEntry::kWithdrawal, 20, food, "grocer");
  book.Add(checking, LocalDate(2024, 2, 6), CTransactionEntry::kDeposit, 5, food, "Grocer");
  book.Add(checking, LocalDate(2024, 2, 7), CTransactionEntry::kWithdrawal, 9, food, "Other");
  book.Add(checking, LocalDate(2024, 7, 1), CTransactionEntry::kWithdrawal, 10, food, "Grocer");
  Range(LocalDate(2024, 1, 1, 0), LocalDate(2024, 12, 31, 23));
  ASSERT_TRUE(
      manager.BuildPayeeCategory("GROCER", food, kChartIntervalMonth, false, true, nullptr));
  EXPECT_EQ("GROCER / Food", Text(manager.GetSeries(0)->Label));
  std::vector<double> running = Values(12013);
  ASSERT_GE(running.size(), 2u);
  EXPECT_DOUBLE_EQ(-30, running[0]);
  EXPECT_DOUBLE_EQ(-45, running[1]);
  EXPECT_DOUBLE_EQ(-55, running.back());
  EXPECT_DOUBLE_EQ(-55, Values(12012)[0]);

  manager.ClearAll();
  ASSERT_TRUE(manager.BuildTotals(kChartIntervalMonth, false));
  EXPECT_EQ("Total Expense", Text(manager.GetSeries(0)->Label));
  EXPECT_DOUBLE_EQ(69, Values(12014)[0]);
  EXPECT_DOUBLE_EQ(30, Values(12015)[0]);
}
