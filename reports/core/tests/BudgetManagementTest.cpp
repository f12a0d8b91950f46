#include <gtest/gtest.h>

#include "foundation/DateFormat.h"
#include "foundation/DateTime.h"
#include "reports/core/BudgetManagement.h"
#include "reports/core/tests/ChartTestBook.h"

// The divisor of the monthly averages: the calendar months from the earliest transaction's
// month to the latest's, both included.
TEST(BudgetManagement, MonthsCovered) {
  struct Case {
    int64_t first, last;
    int32_t months;
  } cases[] = {
      {LocalDate(2024, 1, 15), LocalDate(2024, 12, 15), 12},  // the 15th of each month of a year
      {LocalDate(2025, 12, 18), LocalDate(2026, 12, 18), 13},  // 13 monthly payments
      {LocalDate(2025, 12, 18), LocalDate(2026, 12, 17), 13},
      {LocalDate(2024, 1, 1), LocalDate(2024, 12, 31), 12},
      {LocalDate(2024, 1, 31, 23), LocalDate(2024, 2, 1, 0), 2},  // an hour apart, in two months
      {LocalDate(2024, 1, 5), LocalDate(2024, 1, 20), 1},
      {LocalDate(2024, 3, 3), LocalDate(2024, 3, 3), 1},
      {LocalDate(2024, 1, 20), LocalDate(2024, 2, 20), 2},
      {LocalDate(2023, 11, 30), LocalDate(2024, 2, 1), 4},  // across the turn of a year
      {LocalDate(2024, 5, 1), LocalDate(2024, 4, 1), 1},    // out of order: never below 1
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.months, CountCalendarMonths(c.first, c.last))
        << Text(FormatDate(c.first, false, false)) << " - " << Text(FormatDate(c.last, false, false));
  }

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
  const int32_t months = ComputeBudgetMonths(t, period, &book);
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
  const int32_t months = ComputeBudgetMonths(t, period, &book);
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

// The same spending per month gives that amount as the average and as the created item,
// whatever day of the month it falls on and however many months the period holds; data of one
// month gives that month's total.
TEST_F(BudgetManagementTest, AveragesOfTablesOfPeriods) {
  struct Case {
    const char* what;
    int firstYear, firstMonth, day, payments;
    double amount;
    int32_t months;
    const char* average;
  } cases[] = {
      {"the 15th of January to December", 2024, 1, 15, 12, 1000.0, 12, "$1,000.00"},
      {"18 December to 18 December a year later", 2023, 12, 18, 13, 1000.0, 13, "$1,000.00"},
      {"one payment", 2024, 6, 3, 1, 250.125, 1, "$250.13"},
      {"three months of a third of a cent more", 2024, 2, 28, 3, 33.333, 3, "$33.33"},
  };
  for (const Case& c : cases) {
    ChartTestBook fresh;
    ASSERT_TRUE(fresh.ok);
    const int64_t account = fresh.Account("Checking", CAccountEntry::kChecking);
    const int64_t rent = fresh.Category("Rent");
    int64_t latest = 0;
    // Entered newest first: the span does not depend on the order of the rows.
    for (int i = c.payments - 1; i >= 0; --i) {
      const int month = c.firstMonth - 1 + i;
      const int64_t date = LocalDate(c.firstYear + month / 12, month % 12 + 1, c.day);
      fresh.Add(account, date, CTransactionEntry::kWithdrawal, c.amount, rent);
      latest = std::max(latest, date);
    }
    std::vector<CTransactionFigures> all;
    fresh.t.db.LoadTransactionFigures(nullptr, false, 0, 0, &all);
    const BudgetPeriod range = GetBudgetPeriod(true, latest, latest + 1);
    const int32_t months = ComputeBudgetMonths(all, range, &fresh);
    EXPECT_EQ(c.months, months) << c.what;
    const std::vector<BudgetPlanItem> plan = PlanBudget(all, range, months, &fresh);
    ASSERT_EQ(1u, plan.size()) << c.what;
    CBudgetItem item;
    item.CategoryID = rent;
    item.ItemType = CBudgetItem::kExpense;
    item.Amount = plan[0].amount;
    const std::vector<BudgetRow> rows = BudgetRows({&item}, all, range, months, &fresh);
    ASSERT_GT(rows.size(), 2u) << c.what;
    EXPECT_EQ(c.average, rows[2].report.cells[2]) << c.what;
    EXPECT_EQ(c.average, rows[2].report.cells[3]) << c.what;
  }
}
