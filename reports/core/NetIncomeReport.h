#pragma once
// The net income report's window-free part: income and expenses of every account by category
// over a range, the summary's rows (headings, category lines with their shares, the totals of
// each kind and the net income or loss), the detail's rows (each category's transactions under
// it), the totals of selected rows, and the drill-down into one line.
//
// Income is a deposit into a checking, savings or investment account and a credit (type 0) on a
// credit account; an expense is a payment (type 0) out of any account but a credit account,
// where it is a charge (type 2). Transactions without a category count on the line
// "Uncategorized", so that the net of the checking, savings, investment and credit accounts is
// the sum of their ledgers' movements over the range. Sums are in cents.

#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "reports/core/ExpenseReport.h"

enum NetIncomeKind { kNetIncomeExpense = 0, kNetIncomeIncome = 1 };

struct NetIncomeOptions {
  ExpenseFilter filter;  // range and "Show Excluded Categories"
  bool detail = false;
  bool showMemos = true;  // the detail's memo column
  // Summary: excluded category identifiers; detail: excluded transaction identifiers. Kept while
  // the report lives, whatever is recomputed.
  std::set<int64_t> excluded;
};

// The kind a transaction of an account of that type counts as, in the report's totals and in
// the net income chart alike, or -1 when it counts as neither. A credit on a card counts as
// income with a category or without: the card's payment out of a checking account counts as an
// expense either way, so that the net is the ledgers' movement and a paid card is no loss. The
// detail lists and the drill-down opens exactly these transactions under a line, so that every
// line's total is the sum of the rows listed under it.
int32_t NetIncomeKindOf(int32_t accountType, const CTransactionFigures& t);

// The account types the report loads: all of them.
const std::initializer_list<int32_t> kNetIncomeTypes = {0, 1, 2, 3, 4};

struct NetIncomeLine {
  int64_t categoryId = -1;
  int32_t kind = kNetIncomeExpense;
  int64_t totalCents = 0;
  double percentage = 0.0;  // of its kind's total; 0 when that total is not above 0
  int32_t count = 0;
};

// The lines: income and expense lines of each category; summary order by total (largest
// first, equal totals in the order the lines were met), detail order by category name in
// natural order, then lines of categories the host does not know, then "Uncategorized".
// Empty when only loan transactions are loaded.
std::vector<NetIncomeLine> ComputeNetIncome(const CReportTransactions& loaded,
                                            const NetIncomeOptions& options, CReportHost* host);

// Colours of the report's headings and totals.
const uint32_t kNetIncomeBlue = 0x00DC0000u;   // RGB(0, 0, 220)
const uint32_t kNetIncomeOrange = 0x000041E1u;  // RGB(225, 65, 0)
const uint32_t kNetLossRed = 0x000000C8u;      // RGB(200, 0, 0)

// The column titles of the summary or the detail (with or without the memo column).
std::vector<std::string> NetIncomeColumns(const NetIncomeOptions& options);
// Every row of the report; empty when there are no lines. The detail's transaction rows come
// with their texts pending (CNetIncomeRowTexts writes them).
std::vector<ReportRow> NetIncomeRows(const std::vector<NetIncomeLine>& lines,
                                     const CReportTransactions& loaded,
                                     const NetIncomeOptions& options, CReportHost* host);

// Writes the texts of the detail's transaction rows when they are first shown: the detail over
// every date lists every transaction, and making all their dates, names and amounts up front is
// most of its cost. Each payee's name is asked of the host once.
class CNetIncomeRowTexts {
 public:
  CNetIncomeRowTexts(const CReportTransactions* loaded, const NetIncomeOptions& options,
                     CReportHost* host)
      : m_loaded(loaded), m_showMemos(options.showMemos), m_host(host), m_names(host) {}
  // Date, account, payee, memo (when shown) and amount of a row whose texts are pending; any
  // other row stays as it is.
  void Write(ReportRow* row);
  // The texts that writing the given rows would put in their column, without the empty ones and
  // without repeating a date, account, payee, amount or memo, so never more than the rows: a list
  // sizes its columns to every row without writing each. Rows whose cell of that column is not
  // pending give none.
  std::vector<std::string> DistinctTexts(const std::vector<ReportRow>& rows,
                                         const std::vector<size_t>& which, size_t column);

 private:
  // The text of a transaction row's pending cell in that column of a row of that many cells.
  std::string Cell(const CTransactionFigures& t, size_t column, size_t columns);
  const std::string& AccountName(int64_t accountId);

  const CReportTransactions* m_loaded;
  bool m_showMemos;
  CReportHost* m_host;
  CPayeeNames m_names;
  CReportDates m_dates;
  std::unordered_map<int64_t, std::string> m_accountNames;
};

// Payments and deposits of selected rows: a transaction row on its side by type, a category
// row's total on its kind's side; only values above 0.
void SelectedNetIncomeTotals(const std::vector<const ReportRow*>& selected,
                             const std::vector<NetIncomeLine>& lines, SideTotals* payments,
                             SideTotals* deposits);

// The drill-down of one line: its category's transactions of its kind over the range, excluded
// ones included, and their sum: the transactions the line's total counts. An income drill-down
// takes deposits (type 1) in any account but a credit account, where it takes credits (type 0).
std::vector<const CTransactionFigures*> NetIncomeDrillDown(const CReportTransactions& loaded,
                                                         const ExpenseFilter& filter,
                                                         int64_t categoryId, int32_t kind,
                                                         CReportHost* host, int64_t* totalCents);
