#pragma once
// The expense reports' window-free part: which transactions count as money spent, the lines of
// the report by category with their totals, shares and order, the rows the report list shows,
// the totals of selected rows, and the drill-down into the transactions behind one line.
//
// Spending is a payment (type 0) out of a checking or loan account and a charge (type 2) on a
// credit account, inside the date range when it applies, in a category included in reports
// unless excluded categories are shown. A transaction without a category always counts, on the
// line "Uncategorized": a report's totals are those of the ledgers it covers. Totals are summed
// in cents.

#include <cstdint>
#include <string>
#include <initializer_list>
#include <vector>

#include "model/TransactionEntry.h"
#include "reports/core/ReportHost.h"
#include "reports/core/ReportTransactions.h"

// The account types the category expense report loads, and the payee reports.
const std::initializer_list<int32_t> kCategoryExpenseTypes = {0, 3, 4};
const std::initializer_list<int32_t> kPayeeExpenseTypes = {0, 1, 3, 4};

// Whether transactions of the category count while excluded categories are hidden: those
// without a category (-1) and those of a category included in reports.
bool CountsInReports(CReportHost* host, int64_t categoryId);

// Whether the transaction counts as spending; credit says it comes from a credit account.
bool CountsAsExpense(const CTransactionFigures& t, bool credit, const ExpenseFilter& filter,
                     CReportHost* host);

struct CategoryExpenseLine {
  int64_t categoryId = -1;
  int64_t totalCents = 0;
  double percentage = 0.0;  // of all spending shown; 0 when nothing was spent
  int32_t count = 0;
};

// The lines in report order: the largest total first; of equal totals, the line whose first
// transaction was met later comes first.
std::vector<CategoryExpenseLine> ComputeCategoryExpenses(const CReportTransactions& loaded,
                                                         const ExpenseFilter& filter,
                                                         CReportHost* host);

// Text colours of report cells, as COLORREF values (0x00BBGGRR).
const uint32_t kReportDefaultColour = 0xFFFFFFFFu;  // the list's own
const uint32_t kReportExcludedColour = 0x000000DCu;  // RGB(220, 0, 0)

// The lists' fonts: their own, 24 pixels (headings), 16 pixels bold (subtotals) and 16 pixels
// (totals).
enum ReportFont { kReportListFont = 0, kReportHeadingFont = 1, kReportSubtotalFont = 2, kReportTotalFont = 3 };

// One row of a report list: its cell texts and their colours, the font of its label, and the
// line or transaction it shows (-1 and null for headings, spacers and totals).
struct ReportRow {
  std::vector<std::string> cells;
  std::vector<uint32_t> colours;  // one per cell
  int32_t labelFont = kReportListFont;
  // The columns drawn in the label's font, one bit each: the label's, column 1 (the budget's
  // label is column 0 and its summaries' amounts share the font).
  uint32_t labelFontColumns = 1u << 1;
  int64_t line = -1;
  const CTransactionFigures* transaction = nullptr;
  bool total = false;
  // The columns, one bit each, whose texts are not written yet: the report writes them when the
  // row is first shown (a report that lists every transaction needs few of them at once). The
  // other cells hold their texts already.
  uint32_t pendingTexts = 0;

  void SetColour(size_t column, uint32_t colour);
  uint32_t ColourOf(size_t column) const {
    return column < colours.size() ? colours[column] : kReportDefaultColour;
  }
};

// Index, Category, Number Transactions, Total, Percentage; a Total row after the lines.
std::vector<ReportRow> CategoryExpenseRows(const std::vector<CategoryExpenseLine>& lines,
                                           CReportHost* host);

// One column of the totals dialog: the count, sum, average, highest and lowest of the values
// above 0 given to it (lowest and average 0 for a column without values).
struct SideTotals {
  int32_t count = 0;
  int64_t sumCents = 0;
  int64_t averageCents = 0;
  int64_t highCents = 0;
  int64_t lowCents = 0;
  // Values of 0 or less are not taken.
  void Take(int64_t cents);
  // The average, once every value is taken.
  void Finish();
};

// A line of the payee reports: the transactions whose payee names are the same but for case
// (those without a name make one line), under the name as its first transaction writes it, and
// whether any of them lies in a category left out of reports. A line holds exactly what its
// drill-down lists, so that the two totals agree.
struct PayeeExpenseLine {
  std::string payee;
  int64_t totalCents = 0;
  double percentage = 0.0;
  int32_t count = 0;
  bool excluded = false;
};

// The payee report's lines in report order; with an account, only that account's spending.
std::vector<PayeeExpenseLine> ComputePayeeExpenses(const CReportTransactions& loaded,
                                                   const ExpenseFilter& filter, CReportHost* host,
                                                   int64_t accountId = -1);
// Index, Payee (red when the line is excluded), Number Transactions, Total, Percentage; Total.
std::vector<ReportRow> PayeeExpenseRows(const std::vector<PayeeExpenseLine>& lines);
// What groups transactions into one payee line: the name without regard to case.
std::string PayeeLineKey(const std::string& payee);
// The transactions of a payee's line (PayeeLineKey of their names), of one account or all.
std::vector<const CTransactionFigures*> PayeeDrillDown(const CReportTransactions& loaded,
                                                     const ExpenseFilter& filter,
                                                     const std::string& payee, CReportHost* host,
                                                     int64_t accountId, int64_t* totalCents);
// The accounts the account-payee report offers: active checking and credit accounts, by name.
std::vector<const CAccountEntry*> AccountPayeeChoices(CReportHost* host);

// The transactions behind one category's line, in load order, and their total in cents.
std::vector<const CTransactionFigures*> CategoryDrillDown(const CReportTransactions& loaded,
                                                        const ExpenseFilter& filter,
                                                        int64_t categoryId, CReportHost* host,
                                                        int64_t* totalCents);
// Index, Date, Account, Check/Type, Payee, Category, Memo, Payment (or Deposit); the total row
// last, under its label in its colour. The texts of the few transactions listed are read from
// the database here.
std::vector<ReportRow> DrillDownRows(const std::vector<const CTransactionFigures*>& transactions,
                                     int64_t totalCents, CReportHost* host, const char* totalLabel = "Total",
                                     uint32_t totalColour = kReportDefaultColour);
