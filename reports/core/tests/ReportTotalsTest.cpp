// Every report's total against the ledgers' own sums over the same period and accounts, on a
// book with categorised and uncategorised rows, transfers, amounts of more than two decimals,
// an amount below a cent, an account that ends at zero and rows entered out of date order. The
// ledgers' sums come from the accounts' own balance and selection-totals code, not from the
// reports' rules.
#include <gtest/gtest.h>

#include <map>

#include "accounts/core/LedgerMoney.h"
#include "accounts/core/LedgerRows.h"
#include "accounts/core/SelectionTotals.h"
#include "model/TransactionEntry.h"
#include "reports/core/ChartDataManager.h"
#include "reports/core/ExpenseReport.h"
#include "reports/core/NetIncomeReport.h"
#include "reports/core/tests/ChartTestBook.h"

namespace {

class ReportTotalsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(book.ok);
    checking = book.Account("Checking", CAccountEntry::kChecking);
    savings = book.Account("Savings", CAccountEntry::kSavings);
    card = book.Account("Card", CAccountEntry::kCredit);
    loan = book.Account("Loan", CAccountEntry::kLoan);
    const int64_t groceries = book.Category("Groceries");
    const int64_t salary = book.Category("Salary");
    const int64_t rent = book.Category("Rent");
    moving = book.Category("Moving money", false);  // left out of reports, as "Transfer" is
    const int32_t pay = CTransactionEntry::kWithdrawal, deposit = CTransactionEntry::kDeposit;
    const int32_t charge = CTransactionEntry::kCharge;
    // Out of date order, as imports and late entries leave them.
    book.Add(checking, LocalDate(2024, 3, 1), deposit, 2500.00, salary, "Employer");
    book.Add(checking, LocalDate(2024, 1, 15), pay, 812.345, rent, "Landlord");
    book.Add(checking, LocalDate(2024, 2, 2), pay, 45.99, -1, "Imported Shop");
    book.Add(checking, LocalDate(2024, 2, 3), deposit, 120.00, -1, "Refund");
    book.Add(checking, LocalDate(2024, 2, 4), pay, 12.50, -1, "Imported Shop");
    book.Add(checking, LocalDate(2024, 1, 30), pay, 5.00, -1, "Imported Shop");
    book.Add(checking, LocalDate(2024, 1, 20), pay, 0.004, groceries, "Bank");
    book.Add(checking, LocalDate(2024, 1, 5), pay, 63.457, groceries, "Grocer");
    // Transfers: to the card without a category, to savings under the excluded category.
    book.Add(checking, LocalDate(2024, 2, 10), pay, 300.00, -1, "Transfer To Card");
    book.Add(card, LocalDate(2024, 2, 10), pay, 300.00, -1, "Transfer From Checking");
    book.Add(checking, LocalDate(2024, 2, 11), pay, 250.00, moving, "Transfer To Savings");
    book.Add(savings, LocalDate(2024, 2, 11), deposit, 250.00, moving, "Transfer From Checking");
    book.Add(savings, LocalDate(2024, 3, 5), pay, 250.00, -1, "Cash");  // savings ends at 0.00
    book.Add(card, LocalDate(2024, 1, 7), charge, 89.999, groceries, "Grocer");
    book.Add(card, LocalDate(2024, 2, 20), charge, 40.00, -1, "Imported Shop");
    book.Add(card, LocalDate(2024, 3, 3), pay, 15.25, groceries, "Grocer");  // a refund
    book.Add(loan, LocalDate(2024, 1, 31), pay, 400.00, -1, "Bank");
    book.Add(loan, LocalDate(2024, 1, 1), CTransactionEntry::kPrincipal, 10000.00, -1, "Bank");
  }

  // The account's transactions in the period whose category reports count (every one with
  // excluded categories shown), as the ledger loads them.
  std::vector<CTransactionEntry*> Ledger(int64_t account, const ExpenseFilter& filter) {
    OwnedMap<CTransactionEntry>& map = ledgers[account];
    map.Clear();
    book.t.db.LoadAccountTransactions(account, &map.map, false);
    std::vector<CTransactionEntry*> taken;
    for (CTransactionEntry* t : map.InOrder()) {
      if (filter.rangeOn && (t->ServiceDate < filter.start || t->ServiceDate > filter.end)) continue;
      if (!filter.showExcluded && t->CategoryID == moving) continue;
      taken.push_back(t);
    }
    return taken;
  }
  // The ledger's totals of those rows in the account type's two groups.
  SSelectionTotals Totals(int64_t account, int32_t type, const ExpenseFilter& filter) {
    std::vector<CTransactionEntry*> rows = Ledger(account, filter);
    return ComputeSelectionTotals(type, std::vector<const CTransactionEntry*>(rows.begin(), rows.end()));
  }
  // The ledger's balance run over those rows: the account's movement in the period.
  int64_t Movement(int64_t account, int32_t type, const ExpenseFilter& filter) {
    CLedgerRows rows;
    rows.SetAccountType(type);
    rows.SetTransactions(Ledger(account, filter));
    rows.UpdateBalances();
    return rows.GetCurrentBalanceCents();
  }

  ChartTestBook book;
  std::map<int64_t, OwnedMap<CTransactionEntry>> ledgers;
  int64_t checking = -1, savings = -1, card = -1, loan = -1, moving = -1;
};

std::vector<ExpenseFilter> Filters() {
  std::vector<ExpenseFilter> filters;
  for (bool range : {false, true}) {
    for (bool excluded : {false, true}) {
      ExpenseFilter f;
      f.rangeOn = range;
      f.start = LocalDate(2024, 2, 1, 0);
      f.end = LocalDate(2024, 2, 29, 23);
      f.showExcluded = excluded;
      filters.push_back(f);
    }
  }
  return filters;
}

std::string Describe(const ExpenseFilter& f) {
  return std::string(f.rangeOn ? "February" : "every date") + (f.showExcluded ? ", excluded shown" : "");
}

template <class Line>
int64_t SumOfLines(const std::vector<Line>& lines) {
  int64_t sum = 0;
  for (const Line& l : lines) sum += l.totalCents;
  return sum;
}

}  // namespace

TEST_F(ReportTotalsTest, ExpenseReportsAddUpToTheLedgersSpending) {
  CReportTransactions loaded;
  ASSERT_TRUE(loaded.Load(&book, kPayeeExpenseTypes));
  for (const ExpenseFilter& filter : Filters()) {
    SCOPED_TRACE(Describe(filter));
    // Spending: payments out of checking and savings (the ledgers' first group), card charges
    // (the card's first group) and loan payments (the loan's second group).
    const int64_t checkingSpent = Totals(checking, 0, filter).first.sumCents;
    const int64_t savingsSpent = Totals(savings, 1, filter).first.sumCents;
    const int64_t cardSpent = Totals(card, 3, filter).first.sumCents;
    const int64_t loanPaid = Totals(loan, 4, filter).second.sumCents;

    const std::vector<CategoryExpenseLine> categories = ComputeCategoryExpenses(loaded, filter, &book);
    const int64_t byCategory = checkingSpent + cardSpent + loanPaid;
    EXPECT_EQ(byCategory, SumOfLines(categories));
    const std::vector<ReportRow> rows = CategoryExpenseRows(categories, &book);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(FormatCurrencyCentsNarrow(byCategory), rows.back().cells[3]);
    // Each line's drill-down lists exactly the transactions of its total.
    for (const CategoryExpenseLine& line : categories) {
      int64_t listed = 0;
      CategoryDrillDown(loaded, filter, line.categoryId, &book, &listed);
      EXPECT_EQ(line.totalCents, listed) << line.categoryId;
    }

    const std::vector<PayeeExpenseLine> payees = ComputePayeeExpenses(loaded, filter, &book);
    EXPECT_EQ(byCategory + savingsSpent, SumOfLines(payees));
    EXPECT_EQ(FormatCurrencyCentsNarrow(byCategory + savingsSpent), PayeeExpenseRows(payees).back().cells[3]);
    EXPECT_EQ(checkingSpent, SumOfLines(ComputePayeeExpenses(loaded, filter, &book, checking)));
    EXPECT_EQ(cardSpent, SumOfLines(ComputePayeeExpenses(loaded, filter, &book, card)));
  }
}

TEST_F(ReportTotalsTest, NetIncomeIsTheLedgersMovement) {
  CReportTransactions loaded;
  ASSERT_TRUE(loaded.Load(&book, kNetIncomeTypes, ExpenseFilter(), true));
  for (bool detail : {false, true}) {
    for (const ExpenseFilter& filter : Filters()) {
      SCOPED_TRACE(Describe(filter) + (detail ? ", detail" : ", summary"));
      // The asset accounts' balances rise with what comes in; the card's falls; a loan payment
      // is money spent.
      const int64_t net = Movement(checking, 0, filter) + Movement(savings, 1, filter) -
                          Movement(card, 3, filter) - Totals(loan, 4, filter).second.sumCents;
      NetIncomeOptions options;
      options.filter = filter;
      options.detail = detail;
      const std::vector<NetIncomeLine> lines = ComputeNetIncome(loaded, options, &book);
      int64_t income = 0, expense = 0;
      for (const NetIncomeLine& l : lines) (l.kind == kNetIncomeIncome ? income : expense) += l.totalCents;
      EXPECT_EQ(net, income - expense);
      const std::vector<ReportRow> rows = NetIncomeRows(lines, loaded, options, &book);
      ASSERT_FALSE(rows.empty());
      const std::string netText = rows.back().cells[detail ? 7 : 3];
      EXPECT_EQ(FormatCurrencyCentsNarrow(net), netText);
      // Every line's total is the sum of the transactions listed under it (detail) or opened
      // by its drill-down (summary).
      for (size_t i = 0; i < lines.size(); ++i) {
        int64_t listed = 0;
        if (detail) {
          for (const ReportRow& row : rows) {
            if (row.transaction != nullptr && row.line == static_cast<int64_t>(i)) listed += AmountToCents(row.transaction->Amount);
          }
        } else {
          NetIncomeDrillDown(loaded, filter, lines[i].categoryId, lines[i].kind, &book, &listed);
        }
        EXPECT_EQ(lines[i].totalCents, listed) << lines[i].categoryId << " kind " << lines[i].kind;
      }
    }
  }
}

namespace {

double SumOfBins(const CChartDataManager& manager, int64_t key) {
  double sum = 0.0;
  if (const CChartDataSeriesEntry* s = manager.GetSeries(key)) {
    for (const auto& bin : s->Bins()) sum += bin->Value;
  }
  return sum;
}

}  // namespace

// The charts over the same book and period give the reports' totals: rows without a category
// count in every one of them (the book's imported rows have none), and the net income chart
// takes its income and expenses by the report's rule.
TEST_F(ReportTotalsTest, ChartsAddUpToTheReports) {
  CReportTransactions loaded;
  ASSERT_TRUE(loaded.Load(&book, kNetIncomeTypes, ExpenseFilter(), true));
  CReportTransactions spending;
  ASSERT_TRUE(spending.Load(&book, kPayeeExpenseTypes));
  // Two years, one year, and February, whose weeks start in January: the loan's payment of
  // 31 January lies in the first week's bin but not in the range.
  const int64_t ranges[][2] = {{LocalDate(2023, 1, 1, 0), LocalDate(2024, 12, 31, 23)},
                               {LocalDate(2024, 1, 1, 0), LocalDate(2024, 12, 31, 23)},
                               {LocalDate(2024, 2, 1, 0), LocalDate(2024, 2, 29, 23)}};
  for (const auto& range : ranges) {
    SCOPED_TRACE(range[0]);
    ExpenseFilter filter;
    filter.rangeOn = true;
    filter.start = range[0];
    filter.end = range[1];
    CChartDataManager manager(&book);
    manager.Filter().start = filter.start;
    manager.Filter().end = filter.end;
    manager.Filter().rangeOn = true;

    NetIncomeOptions options;
    options.filter = filter;
    int64_t income = 0, expense = 0;
    for (const NetIncomeLine& l : ComputeNetIncome(loaded, options, &book)) {
      (l.kind == kNetIncomeIncome ? income : expense) += l.totalCents;
    }
    ASSERT_TRUE(manager.BuildNetIncome(kChartIntervalMonth));
    EXPECT_NEAR(income / 100.0, SumOfBins(manager, 12005), 0.005);
    EXPECT_NEAR(expense / 100.0, SumOfBins(manager, 12003), 0.005);
    const CChartDataSeriesEntry* overall = manager.GetSeries(12002);
    ASSERT_NE(nullptr, overall);
    EXPECT_NEAR((income - expense) / 100.0, overall->Bins().front()->Value, 0.005);

    // Total Expense is the payee report's spending; Total Income the asset accounts' deposits.
    manager.ClearAll();
    ASSERT_TRUE(manager.BuildTotals(kChartIntervalMonth, false));
    EXPECT_NEAR(SumOfLines(ComputePayeeExpenses(spending, filter, &book)) / 100.0,
                manager.GetSeries(12014)->Bins().front()->Value, 0.005);
    manager.ClearAll();
    ASSERT_TRUE(manager.BuildTotals(kChartIntervalMonth, true));
    const int64_t deposits = Totals(checking, 0, filter).second.sumCents + Totals(savings, 1, filter).second.sumCents;
    EXPECT_NEAR(deposits / 100.0, manager.GetSeries(12014)->Bins().front()->Value, 0.005);

    // A payee's chart holds its rows without a category: 45.99 and 12.50 out of checking and a
    // charge of 40.00 on the card in February, 5.00 out of checking on 30 January.
    manager.ClearAll();
    ASSERT_TRUE(manager.BuildPayeeCategory("Imported Shop", -1, kChartIntervalMonth, false, false, nullptr));
    const double shop = &range == &ranges[2] ? 98.49 : 103.49;
    EXPECT_NEAR(shop, SumOfBins(manager, 0), 0.005);
    // Its three-year chart's latest year likewise.
    manager.ClearAll();
    ASSERT_TRUE(manager.BuildPayeeThreeYear("Imported Shop", -1, kChartIntervalMonth));
    EXPECT_NEAR(shop, SumOfBins(manager, 0), 0.005);
  }
}
