#include <gtest/gtest.h>

#include "accounts/core/LedgerRows.h"
#include "model/TransactionEntry.h"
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
  // The card's payment out of checking (an expense without a category) and its arrival on the
  // card count both, as in the net income report.
  book.Add(checking, LocalDate(2024, 2, 8), CTransactionEntry::kWithdrawal, 70, -1);
  book.Add(card, LocalDate(2024, 2, 8), CTransactionEntry::kWithdrawal, 70, -1);
  book.Add(checking, LocalDate(2024, 8, 1), CTransactionEntry::kDeposit, 10, salary);
  Range(LocalDate(2024, 1, 1, 0), LocalDate(2024, 12, 31, 23));
  ASSERT_TRUE(manager.BuildNetIncome(kChartIntervalMonth));
  std::vector<double> expenses = Values(12003);
  std::vector<double> income = Values(12005);
  ASSERT_GE(expenses.size(), 2u);
  EXPECT_DOUBLE_EQ(300, expenses[0]);
  EXPECT_DOUBLE_EQ(170, expenses[1]);
  EXPECT_DOUBLE_EQ(2000, income[0]);
  EXPECT_DOUBLE_EQ(120, income[1]);
  EXPECT_DOUBLE_EQ(1700, Values(12001)[0]);
  EXPECT_DOUBLE_EQ(1660, Values(12002)[0]);
  ASSERT_EQ(8u, income.size());  // January to August
  EXPECT_DOUBLE_EQ(2130.0 / 8, Values(12006)[0]);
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

namespace {

// The ledger's balance of each account as of a moment: its rows in the ledger's own order and
// running balance, taken from the last row dated before the moment.
class LedgerBalances {
 public:
  LedgerBalances(ChartTestBook* book, int64_t account) {
    book->t.db.LoadAccountTransactions(account, &m_loaded.map, false);
    const CAccountEntry* entry = book->GetAccount(account);
    m_rows.SetAccountType(entry->AccountType);
    m_rows.SetTransactions(&m_loaded.map);
    m_rows.UpdateBalances();
  }
  double Before(int64_t moment) const {
    double balance = 0.0;
    for (const CTransactionEntry* t : m_rows.GetTransactions()) {
      if (t->ServiceDate < moment) balance = t->RunningBalance;
    }
    return balance;
  }

 private:
  OwnedMap<CTransactionEntry> m_loaded;
  CLedgerRows m_rows;
};

}  // namespace

// The worth is the ledgers' balances, whatever the rows' categories: imported rows without a
// category, rows of a category left out of worth, amounts of more than two decimals, rows
// entered out of date order, a card paid down to zero, and a savings account that did nothing
// in the range but holds money all along.
TEST_F(ChartBuildersTest, NetWorthFollowsTheLedgersRunningBalances) {
  const int64_t savings = book.Account("Savings", CAccountEntry::kSavings);
  book.Add(savings, LocalDate(2023, 11, 3), CTransactionEntry::kDeposit, 2500.125, salary);
  book.Add(checking, LocalDate(2024, 2, 14), CTransactionEntry::kDeposit, 120.00, -1, "Refund");
  book.Add(checking, LocalDate(2024, 1, 9), CTransactionEntry::kWithdrawal, 45.99, -1, "Import");
  book.Add(checking, LocalDate(2024, 3, 2), CTransactionEntry::kWithdrawal, 12.50, -1, "Import");
  book.Add(checking, LocalDate(2024, 3, 20), CTransactionEntry::kWithdrawal, 30.333, hidden);
  book.Add(checking, LocalDate(2024, 4, 28), CTransactionEntry::kDeposit, 1000.0, salary);
  book.Add(card, LocalDate(2024, 4, 2), CTransactionEntry::kCharge, 200.0, -1, "Shop");
  book.Add(card, LocalDate(2024, 5, 30), CTransactionEntry::kWithdrawal, 200.0, -1, "Payment");
  book.Add(checking, LocalDate(2024, 6, 20), CTransactionEntry::kWithdrawal, 0.005, -1);
  Range(LocalDate(2024, 1, 1, 0), LocalDate(2024, 12, 31, 23));
  ASSERT_TRUE(manager.BuildNetWorth(kChartIntervalMonth));

  const LedgerBalances ledgers[3] = {{&book, checking}, {&book, savings}, {&book, card}};
  const CChartDataSeriesEntry* worth = manager.GetSeries(12000);
  ASSERT_NE(nullptr, worth);
  ASSERT_EQ(6u, worth->BinCount());  // January to June
  const std::vector<double> checkingValues = Values(0), savingsValues = Values(1), cardValues = Values(3);
  for (size_t i = 0; i < worth->BinCount(); ++i) {
    SCOPED_TRACE(i);
    const CChartDataHistogramEntry* bin = worth->Bins()[i].get();
    // A bin holds the balances at the start of its interval, the last bin those at the end.
    const int64_t moment = i + 1 == worth->BinCount() ? LocalDate(2024, 7, 1, 0) : GetStartOfDay(bin->Date);
    EXPECT_NEAR(ledgers[0].Before(moment), checkingValues[i], 1e-9);
    EXPECT_NEAR(ledgers[1].Before(moment), savingsValues[i], 1e-9);
    EXPECT_NEAR(ledgers[2].Before(moment), cardValues[i], 1e-9);
    EXPECT_NEAR(ledgers[0].Before(moment) + ledgers[1].Before(moment) - ledgers[2].Before(moment), bin->Value,
                1e-9);
    EXPECT_TRUE(bin->Visible);
  }
  // The imported rows move the line: February starts at -45.99, March at 74.01, April at 31.18
  // (the ledger counts each amount in whole cents).
  EXPECT_NEAR(-45.99, checkingValues[1], 1e-9);
  EXPECT_NEAR(74.01, checkingValues[2], 1e-9);
  EXPECT_NEAR(31.18, checkingValues[3], 1e-9);
  EXPECT_NEAR(2500.13, savingsValues[0], 1e-9);
}

// A past interval that no transaction reached holds a real zero, drawn as such; an interval that
// has not begun is empty and hidden.
TEST_F(ChartBuildersTest, ZeroBinsOfThePastStayVisible) {
  book.Add(checking, LocalDate(2024, 1, 5), CTransactionEntry::kDeposit, 500, salary);
  book.Add(checking, LocalDate(2024, 1, 6), CTransactionEntry::kWithdrawal, 120, food);
  book.Add(checking, LocalDate(2024, 3, 8), CTransactionEntry::kWithdrawal, 380, food);
  book.Add(checking, LocalDate(2024, 6, 2), CTransactionEntry::kDeposit, 0.0, salary);
  Range(LocalDate(2024, 1, 1, 0), LocalDate(2024, 12, 31, 23));
  ASSERT_TRUE(manager.BuildNetIncome(kChartIntervalMonth));
  // No income from February on, no spending from April: zeros, every one shown.
  const CChartDataSeriesEntry* income = manager.GetSeries(12005);
  ASSERT_EQ(6u, income->BinCount());
  for (const auto& bin : income->Bins()) EXPECT_TRUE(bin->Visible) << Text(bin->Label);
  for (const auto& bin : manager.GetSeries(12003)->Bins()) EXPECT_TRUE(bin->Visible) << Text(bin->Label);
  EXPECT_EQ((std::vector<double>{120, 0, 380, 0, 0, 0}), Values(12003));

  manager.ClearAll();
  ASSERT_TRUE(manager.BuildNetWorth(kChartIntervalMonth));
  // Spent down to nothing in March: the worth is 0 from April on, and shown.
  EXPECT_EQ((std::vector<double>{0, 380, 380, 0, 0, 0}), Values(12000));
  for (const auto& bin : manager.GetSeries(12000)->Bins()) EXPECT_TRUE(bin->Visible) << Text(bin->Label);

  // The budget's actual figures of a year still to come: nothing yet, so nothing drawn, while
  // the budget's own constant lines run through the year.
  int64_t id = -1;
  book.t.db.AddBudgetItem(food, CBudgetItem::kExpense, 100, &id);
  book.Reload();
  manager.ClearAll();
  const int32_t next = GetLocalYear(GetCurrentFileTime()) + 1;
  ASSERT_TRUE(manager.BuildBudgetStatus(next));
  for (const auto& bin : manager.GetSeries(6164)->Bins()) EXPECT_FALSE(bin->Visible);
  for (const auto& bin : manager.GetSeries(6172)->Bins()) EXPECT_TRUE(bin->Visible);
  manager.ClearAll();
  ASSERT_TRUE(manager.BuildBudgetStatus(2024));
  const CChartDataSeriesEntry* spent = manager.GetSeries(6164);
  ASSERT_EQ(12u, spent->BinCount());
  for (const auto& bin : spent->Bins()) EXPECT_TRUE(bin->Visible) << Text(bin->Label);
}
