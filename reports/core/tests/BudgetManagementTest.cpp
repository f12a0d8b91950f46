#include <gtest/gtest.h>

#include "foundation/DateTime.h"
#include "reports/core/BudgetManagement.h"
#include "reports/core/tests/ChartTestBook.h"

TEST(BudgetManagement, MonthsCovered) {
  struct Case {
    int64_t first, last;
    int32_t months;
  } cases[] = {
      {LocalDate(2025, 12, 18), LocalDate(2026, 12, 18), 12},  // twelve months count 12, not 13
      {LocalDate(2025, 12, 18), LocalDate(2026, 12, 17), 12},
      {LocalDate(2024, 1, 1), LocalDate(2024, 12, 31), 12},
      {LocalDate(2024, 1, 5), LocalDate(2024, 1, 20), 1},
      {LocalDate(2024, 1, 20), LocalDate(2024, 2, 20), 1},
      {LocalDate(2024, 1, 20), LocalDate(2024, 2, 21), 2},
      {LocalDate(2024, 1, 31), LocalDate(2024, 3, 1), 2},  // January 31 plus a month is February 29
      {LocalDate(2024, 3, 3), LocalDate(2024, 3, 3), 1},
  };
  for (const Case& c : cases) EXPECT_EQ(c.months, CountMonthsCovering(c.first, c.last));

  const int64_t now = LocalDate(2026, 12, 18, 9);
  BudgetPeriod future = GetBudgetPeriod(true, now + 864000000000LL, now);
  EXPECT_EQ(now, future.end);  // a transaction in the future does not move the end past now
  EXPECT_EQ(LocalDate(2025, 12, 18, 0), future.start);
  EXPECT_EQ(now, GetBudgetPeriod(false, 0, now).end);
}

class BudgetManagementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(book.ok);
    checking = book.Account("Checking", CAccountEntry::kChecking);
    food = book.Category("Food");
    pay = book.Category("Pay");
    period.start = LocalDate(2024, 1, 1, 0);
    period.end = LocalDate(2024, 12, 31, 23);
  }
  std::vector<CTransactionFigures>& Load() {
    transactions.clear();
    book.t.db.LoadTransactionFigures(nullptr, false, 0, 0, &transactions);
    return transactions;
  }
  std::vector<std::vector<std::string>> Cells(const std::vector<BudgetRow>& rows) {
    std::vector<std::vector<std::string>> cells;
    for (const BudgetRow& r : rows) cells.push_back(r.report.cells);
    return cells;
  }

  ChartTestBook book;
  std::vector<CTransactionFigures> transactions;
  BudgetPeriod period;
  int64_t checking = -1, food = -1, pay = -1;
};

TEST_F(BudgetManagementTest, OnlyExpensesGiveALoss) {
  book.Add(checking, LocalDate(2024, 3, 5), CTransactionEntry::kWithdrawal, 100.02, food);
  CBudgetItem item;
  item.CategoryID = food;
  item.ItemType = CBudgetItem::kExpense;
  item.Amount = 100;
  std::vector<CTransactionFigures>& t = Load();
  const int32_t months = CountBudgetMonths(t, period, &book);
  EXPECT_EQ(1, months);
  std::vector<BudgetRow> rows = BudgetRows({&item}, t, period, months, &book);
  EXPECT_EQ((std::vector<std::vector<std::string>>{
                {"", "", "", ""},
                {"Expenses", "", "", ""},
                {"Food", "Expense", "$100.02", "$100.00"},
                {"Total Expenses", "", "", "$100.00"},
                {"", "", "", ""},
                {"Total Monthly Loss", "", "", "$-100.00"},
                {"", "", "", ""},
                {"Total Yearly Loss", "", "", "$-1,200.00"}}),
            Cells(rows));
  EXPECT_EQ(0x000000FFu, rows[2].report.ColourOf(1));  // spent above the budget: red
  EXPECT_TRUE(rows[2].separatorAbove);
  EXPECT_EQ(kBudgetImageMoneyOut, rows[2].image);

  item.Amount = 100.015;  // within a cent of the average: not marked
  rows = BudgetRows({&item}, t, period, months, &book);
  EXPECT_EQ(kReportDefaultColour, rows[2].report.ColourOf(1));
  EXPECT_TRUE(BudgetRows({}, t, period, months, &book).empty());
}

TEST_F(BudgetManagementTest, CreateBudgetFromTwelveMonths) {
  for (int month = 1; month <= 12; ++month) {
    book.Add(checking, LocalDate(2024, month, 15), CTransactionEntry::kWithdrawal, 50, food);
    book.Add(checking, LocalDate(2024, month, 1), CTransactionEntry::kDeposit, 1000, pay);
  }
  book.Add(checking, LocalDate(2024, 12, 31), CTransactionEntry::kWithdrawal, 60, -1);
  std::vector<CTransactionFigures>& t = Load();
  const int32_t months = CountBudgetMonths(t, period, &book);
  EXPECT_EQ(12, months);  // 1 January to 15 December
  std::vector<BudgetPlanItem> plan = PlanBudget(t, period, months, &book);
  ASSERT_EQ(2u, plan.size());
  EXPECT_EQ(pay, plan[0].categoryId);
  EXPECT_EQ(int32_t{CBudgetItem::kIncome}, plan[0].itemType);
  EXPECT_DOUBLE_EQ(1000.0, plan[0].amount);
  EXPECT_EQ(food, plan[1].categoryId);
  EXPECT_DOUBLE_EQ(50.0, plan[1].amount);

  CBudgetItem income, spend;
  income.CategoryID = pay;
  income.ItemType = CBudgetItem::kIncome;
  income.Amount = 1000;
  spend.CategoryID = food;
  spend.ItemType = CBudgetItem::kExpense;
  spend.Amount = 1000;  // as much as comes in: a loss of nothing
  std::vector<BudgetRow> rows = BudgetRows({&income, &spend}, t, period, months, &book);
  EXPECT_EQ("Total Income", rows[3].report.cells[0]);
  EXPECT_EQ("Total Monthly Loss", rows[rows.size() - 3].report.cells[0]);
  EXPECT_EQ("$0.00", rows[rows.size() - 3].report.cells[3]);
  EXPECT_EQ("$50.00", rows[6].report.cells[2]);  // the food item's monthly average
}
