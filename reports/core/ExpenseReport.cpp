/*
 * Builds the category and payee expense reports and the transaction lists behind their lines.
 * ForEachExpense is the one walk that decides which transactions count; the Compute functions
 * group them into lines in whole cents, and the Rows functions turn those lines into cells with a
 * closing total. The drill-downs repeat the walk with the same rules, so with the same filter and
 * account their total equals that of the line opened. They return pointers to the loaded
 * transactions, which must outlive the lists and the rows made from them.
 */
#include "reports/core/ExpenseReport.h"

#include <algorithm>
#include <unordered_map>

#include "accounts/core/LedgerMoney.h"
#include "foundation/DateFormat.h"
#include "foundation/KeelFormat.h"
#include "foundation/KeelOptimizedMap.h"
#include "foundation/NumberFormat.h"
#include "model/LedgerineDatabaseInterface.h"

namespace {

const char* const kUncategorized = "Uncategorized";
const char* const kTotal = "Total";

std::string Narrow(const CKeelString& text) {
  CKeelString copy(text);
  const char* narrow = copy.GetNarrowText();
  return narrow != nullptr ? narrow : "";
}

std::string Money(int64_t cents) { return FormatCurrencyCentsNarrow(cents); }

// Rows are numbered from 1 on screen: row 0 shows "1".
std::string Index(int64_t row) {
  char text[32];
  KeelFormat(text, sizeof text, "%I64d", row + 1);
  return text;
}

// Every spending transaction of the loaded accounts in report order: checking, savings (the
// payee reports only), credit (charges), loan; with an account, only that account's.
template <class Visit>
void ForEachExpense(const CReportTransactions& loaded, const ExpenseFilter& filter,
                    CReportHost* host, int64_t accountId, bool savings, Visit visit) {
  const std::pair<int32_t, bool> kinds[] = {{CAccountEntry::kChecking, false},
                                            {CAccountEntry::kSavings, false},
                                            {CAccountEntry::kCredit, true},
                                            {CAccountEntry::kLoan, false}};
  for (const auto& [type, credit] : kinds) {
    // The category functions pass false for savings and the payee functions true, so the two
    // reports can differ in their grand totals.
    if (type == CAccountEntry::kSavings && !savings) continue;
    for (const CTransactionFigures& t : loaded.Of(type)) {
      if (accountId != -1 && t.AccountID != accountId) continue;
      if (CountsAsExpense(t, credit, filter, host)) visit(t);
    }
  }
}

// Shares of the grand total, then the largest total first; of equal totals the later line comes
// first (reversed, then kept in that order among equals).
template <class Line>
void ShareAndOrder(std::vector<Line>* lines) {
  int64_t grand = 0;
  for (const Line& l : *lines) grand += l.totalCents;
  // Needs the full sum first, hence the two loops. Totals of 3000 and 1000 give 75 and 25 percent;
  // a grand total of zero or less leaves the shares as they were.
  if (grand > 0) {
    for (Line& l : *lines) {
      l.percentage = static_cast<double>(l.totalCents) / static_cast<double>(grand) * 100.0;
    }
  }
  // For A 500, B 900, C 500 the reversal gives C, B, A and the stable sort then B, C, A. An
  // unstable sort could swap C and A.
  std::reverse(lines->begin(), lines->end());
  std::stable_sort(lines->begin(), lines->end(),
                   [](const Line& a, const Line& b) { return a.totalCents > b.totalCents; });
}

std::string Percent(double value) {
  char text[64];
  KeelFormat(text, sizeof text, "%12.2lf", value);
  return text;
}

// Takes the number of rows before the total is added, so after three lines the total is numbered
// 4. The share column stays blank.
ReportRow TotalRow(size_t rows, int64_t count, int64_t totalCents) {
  ReportRow row;
  row.total = true;
  row.cells = {Index(static_cast<int64_t>(rows)), kTotal, Narrow(FormatGroupedInteger(count)),
               Money(totalCents), std::string()};
  return row;
}

}  // namespace

void ReportRow::SetColour(size_t column, uint32_t colour) {
  // The colours are sized from the cells, so the cells must be filled before a colour is set; a
  // column beyond them is ignored.
  if (colours.size() < cells.size()) colours.resize(cells.size(), kReportDefaultColour);
  if (column < colours.size()) colours[column] = colour;
}

bool CountsInReports(CReportHost* host, int64_t categoryId) {
  return CountsUnderFlag(host, categoryId, kIncludedInReports);
}

bool CountsAsExpense(const CTransactionFigures& t, bool credit, const ExpenseFilter& filter,
                     CReportHost* host) {
  // Both ends of the range are included.
  if (filter.rangeOn && (t.ServiceDate < filter.start || t.ServiceDate > filter.end)) return false;
  if (!filter.showExcluded && !CountsInReports(host, t.CategoryID)) return false;
  // Amounts nearer to zero than 1e-8 count as none. Both signs pass, and the negated form also
  // rejects a value that is not a number.
  if (!(t.Amount >= 1e-8 || t.Amount <= -1e-8)) return false;
  return t.TransactionType == (credit ? CTransactionEntry::kCharge : CTransactionEntry::kWithdrawal);
}

std::vector<CategoryExpenseLine> ComputeCategoryExpenses(const CReportTransactions& loaded,
                                                         const ExpenseFilter& filter,
                                                         CReportHost* host) {
  std::vector<CategoryExpenseLine> lines;
  std::unordered_map<int64_t, size_t> lineOf;  // category -> its line
  ForEachExpense(loaded, filter, host, -1, false, [&](const CTransactionFigures& t) {
    // The emplace either finds the category's line or records the index the new line is about to
    // get. Indexes are kept rather than pointers because appending can move the lines in memory.
    const auto found = lineOf.emplace(t.CategoryID, lines.size());
    if (found.second) {
      lines.push_back(CategoryExpenseLine());
      lines.back().categoryId = t.CategoryID;
    }
    CategoryExpenseLine& line = lines[found.first->second];
    // Each amount is turned into cents before adding, so the total is an exact integer sum without
    // the drift of adding doubles.
    line.totalCents += AmountToCents(t.Amount);
    line.count++;
  });
  ShareAndOrder(&lines);
  return lines;
}

std::vector<ReportRow> CategoryExpenseRows(const std::vector<CategoryExpenseLine>& lines,
                                           CReportHost* host) {
  std::vector<ReportRow> rows;
  int64_t count = 0, total = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    const CategoryExpenseLine& l = lines[i];
    ReportRow row;
    // Position in the given lines, which leads from a row back to its line; the rows must
    // therefore be made after the sorting.
    row.line = static_cast<int64_t>(i);
    const CCategoryEntry* category = host != nullptr ? host->GetCategory(l.categoryId) : nullptr;
    // Id -1 means no category and gets a caption; an id the host does not know gives an empty
    // name.
    std::string name = l.categoryId == -1 ? kUncategorized
                       : category != nullptr ? Narrow(category->Name)
                                             : std::string();
    row.cells = {Index(static_cast<int64_t>(i)), name, Narrow(FormatGroupedInteger(l.count)),
                 Money(l.totalCents), Percent(l.percentage)};
    // Such lines get this far only when the filter shows excluded categories; the name cell is
    // coloured to tell them apart.
    if (!CountsInReports(host, l.categoryId)) row.SetColour(1, kReportExcludedColour);
    rows.push_back(row);
    count += l.count;
    total += l.totalCents;
  }
  // An empty report has no total row either.
  if (!rows.empty()) rows.push_back(TotalRow(rows.size(), count, total));
  return rows;
}

void SideTotals::Take(int64_t cents) {
  if (cents <= 0) return;
  // The first amount is taken as it is; comparing it with an initial zero would keep the lowest at
  // zero for good.
  lowCents = count == 0 ? cents : std::min(lowCents, cents);
  highCents = std::max(highCents, cents);
  count++;
  sumCents += cents;
}

void SideTotals::Finish() {
  // Adding half the count rounds to the nearest cent: 1001 over 3 gives (1001 + 1) / 3 = 334. Call
  // it after the last Take; with nothing taken the average is 0.
  averageCents = count > 0 ? (sumCents + count / 2) / count : 0;
}

std::vector<const CTransactionFigures*> CategoryDrillDown(const CReportTransactions& loaded,
                                                        const ExpenseFilter& filter,
                                                        int64_t categoryId, CReportHost* host,
                                                        int64_t* totalCents) {
  std::vector<const CTransactionFigures*> shown;
  *totalCents = 0;
  // The account and savings arguments must stay equal to those in ComputeCategoryExpenses, or the
  // list would not add up to its line.
  ForEachExpense(loaded, filter, host, -1, false, [&](const CTransactionFigures& t) {
    if (t.CategoryID != categoryId) return;
    shown.push_back(&t);
    *totalCents += AmountToCents(t.Amount);
  });
  return shown;
}

// Folds case, so "Corner Shop" and "CORNER SHOP" share one line; spaces and punctuation still
// count.
std::string PayeeLineKey(const std::string& payee) {
  CKeelString folded(payee.c_str());
  folded.MakeLower();
  return Narrow(folded);
}

std::vector<PayeeExpenseLine> ComputePayeeExpenses(const CReportTransactions& loaded,
                                                   const ExpenseFilter& filter, CReportHost* host,
                                                   int64_t accountId) {
  std::vector<PayeeExpenseLine> lines;
  CPayeeNames names(host);
  std::unordered_map<std::string, size_t> lineOf;   // payee's key -> its line
  std::unordered_map<int64_t, size_t> lineOfPayee;  // each payee's key is made once
  ForEachExpense(loaded, filter, host, accountId, true, [&](const CTransactionFigures& t) {
    // Two steps: the payee's id leads straight to its line once known, and only a new id has its
    // name looked up and folded. Several ids whose names fold alike end on the same line.
    auto known = lineOfPayee.find(t.PayeeID);
    if (known == lineOfPayee.end()) {
      const std::string& payee = names.Of(t);
      const auto found = lineOf.emplace(PayeeLineKey(payee), lines.size());
      if (found.second) {
        lines.push_back(PayeeExpenseLine());
        // The line shows the spelling met first in report order.
        lines.back().payee = payee;
      }
      known = lineOfPayee.emplace(t.PayeeID, found.first->second).first;
    }
    PayeeExpenseLine& line = lines[known->second];
    line.totalCents += AmountToCents(t.Amount);
    line.count++;
    // One excluded transaction marks the whole line, and later ones do not clear the mark.
    if (!CountsInReports(host, t.CategoryID)) line.excluded = true;
  });
  ShareAndOrder(&lines);
  return lines;
}

std::vector<ReportRow> PayeeExpenseRows(const std::vector<PayeeExpenseLine>& lines) {
  std::vector<ReportRow> rows;
  int64_t count = 0, total = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    const PayeeExpenseLine& l = lines[i];
    ReportRow row;
    row.line = static_cast<int64_t>(i);
    row.cells = {Index(static_cast<int64_t>(i)), l.payee, Narrow(FormatGroupedInteger(l.count)),
                 Money(l.totalCents), Percent(l.percentage)};
    if (l.excluded) row.SetColour(1, kReportExcludedColour);
    rows.push_back(row);
    count += l.count;
    total += l.totalCents;
  }
  if (!rows.empty()) rows.push_back(TotalRow(rows.size(), count, total));
  return rows;
}

std::vector<const CTransactionFigures*> PayeeDrillDown(const CReportTransactions& loaded,
                                                     const ExpenseFilter& filter,
                                                     const std::string& payee, CReportHost* host,
                                                     int64_t accountId, int64_t* totalCents) {
  std::vector<const CTransactionFigures*> shown;
  *totalCents = 0;
  // Both sides are folded, so any spelling of the payee finds the same transactions that its line
  // gathered.
  const std::string wanted = PayeeLineKey(payee);
  CPayeeNames names(host);
  // Each payee's name is compared once, not once per transaction.
  std::unordered_map<int64_t, bool> matches;
  ForEachExpense(loaded, filter, host, accountId, true, [&](const CTransactionFigures& t) {
    auto found = matches.find(t.PayeeID);
    if (found == matches.end()) {
      const bool same = PayeeLineKey(names.Of(t)) == wanted;
      found = matches.emplace(t.PayeeID, same).first;
    }
    if (!found->second) return;
    shown.push_back(&t);
    *totalCents += AmountToCents(t.Amount);
  });
  return shown;
}

std::vector<const CAccountEntry*> AccountPayeeChoices(CReportHost* host) {
  std::vector<const CAccountEntry*> choices;
  for (const CAccountEntry* a : host->GetAccounts()) {
    // Closed accounts are left out, and so are savings and loan accounts, although the payee
    // report itself can include them.
    if (a->Active && (a->AccountType == CAccountEntry::kChecking ||
                      a->AccountType == CAccountEntry::kCredit)) {
      choices.push_back(a);
    }
  }
  // The drop-down list sorts its entries by name.
  std::stable_sort(choices.begin(), choices.end(), [](const CAccountEntry* a, const CAccountEntry* b) {
    // Case is ignored, and accounts whose names compare equal keep the host's order.
    return CKeelString(a->Name).CompareNoCase(b->Name) < 0;
  });
  return choices;
}

// The total is taken from the caller and not summed here, so it must belong to these same
// transactions. The host is used unchecked whenever there are transactions.
std::vector<ReportRow> DrillDownRows(const std::vector<const CTransactionFigures*>& transactions,
                                     int64_t totalCents, CReportHost* host, const char* totalLabel,
                                     uint32_t totalColour) {
  std::vector<ReportRow> rows;
  CPayeeNames names(host);
  for (size_t i = 0; i < transactions.size(); ++i) {
    const CTransactionFigures* t = transactions[i];
    const CAccountEntry* account = host->GetAccount(t->AccountID);
    // Both an absent category and one the host does not know leave the cell empty here, without
    // the "Uncategorized" caption.
    const CCategoryEntry* category = t->CategoryID != -1 ? host->GetCategory(t->CategoryID) : nullptr;
    const TransactionTexts texts = LoadTransactionTexts(host, t->ID);
    const int64_t cents = AmountToCents(t->Amount);
    ReportRow row;
    row.line = static_cast<int64_t>(i);
    row.transaction = t;
    // Eight cells with the amount last; the total row below relies on this layout. An amount such
    // as 0.001 passes the filter yet comes to 0 cents, and its cell is left blank.
    row.cells = {Index(static_cast<int64_t>(i)),
                 Narrow(FormatDate(t->ServiceDate, false, false)),
                 account != nullptr ? Narrow(account->Name) : std::string(),
                 texts.check,
                 names.Of(*t),
                 category != nullptr ? Narrow(category->Name) : std::string(),
                 texts.memo,
                 cents == 0 ? std::string() : Money(cents)};
    rows.push_back(row);
  }
  if (!rows.empty()) {
    ReportRow row;
    row.total = true;
    // Sized before SetColour is called, which would otherwise find no cell to colour.
    row.cells.resize(8);
    row.cells[0] = Index(static_cast<int64_t>(rows.size()));
    row.cells[1] = totalLabel;
    row.cells[7] = Money(totalCents);
    if (totalColour != kReportDefaultColour) row.SetColour(1, totalColour);
    rows.push_back(row);
  }
  return rows;
}
