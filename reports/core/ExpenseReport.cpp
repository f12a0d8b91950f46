#include "reports/core/ExpenseReport.h"

#include <algorithm>

#include "accounts/core/LedgerMoney.h"
#include "foundation/DateFormat.h"
#include "foundation/KeelFormat.h"
#include "foundation/KeelOptimizedMap.h"
#include "foundation/NumberFormat.h"
#include "model/LedgerineDatabaseInterface.h"

namespace {

const char* const kUncategorized = "Uncategorized";
const char* const kTotal = "Total";
// The lowest total shown before any row is seen; any real total is below it.
const int64_t kLowStartCents = 100000000000000LL;

std::string Narrow(const CKeelString& text) {
  CKeelString copy(text);
  const char* narrow = copy.GetNarrowText();
  return narrow != nullptr ? narrow : "";
}

std::string Money(int64_t cents) { return Narrow(FormatCurrencyCents(cents)); }

std::string Index(int64_t row) {
  char text[32];
  KeelFormat(text, sizeof text, "%I64d", row + 1);
  return text;
}

void LoadType(CLedgerineDatabaseInterface* db, int32_t type, std::vector<CTransactionEntry*>* out,
              bool* any) {
  CKeelOptimizedMap map;
  if (db->LoadTransactionsOfAccountType(type, &map)) *any = true;
  for (void* v = map.GetFirst(); v != nullptr; v = map.GetNext()) {
    out->push_back(static_cast<CTransactionEntry*>(v));
  }
  map.EndIteration();
  map.RemoveAll();
}

// Every spending transaction of the loaded accounts in report order: checking, savings, credit
// (charges), loan; with an account, only that account's.
template <class Visit>
void ForEachExpense(const CReportTransactions& loaded, const ExpenseFilter& filter,
                    CReportHost* host, int64_t accountId, Visit visit) {
  const std::pair<int32_t, bool> kinds[] = {{CAccountEntry::kChecking, false},
                                            {CAccountEntry::kSavings, false},
                                            {CAccountEntry::kCredit, true},
                                            {CAccountEntry::kLoan, false}};
  for (const auto& [type, credit] : kinds) {
    for (CTransactionEntry* t : loaded.Of(type)) {
      if (accountId != -1 && t->AccountID != accountId) continue;
      if (CountsAsExpense(*t, credit, filter, host)) visit(t);
    }
  }
}

// Shares of the grand total, then the largest total first; of equal totals the later line comes
// first (reversed, then kept in that order among equals).
template <class Line>
void ShareAndOrder(std::vector<Line>* lines) {
  int64_t grand = 0;
  for (const Line& l : *lines) grand += l.totalCents;
  if (grand > 0) {
    for (Line& l : *lines) {
      l.percentage = static_cast<double>(l.totalCents) / static_cast<double>(grand) * 100.0;
    }
  }
  std::reverse(lines->begin(), lines->end());
  std::stable_sort(lines->begin(), lines->end(),
                   [](const Line& a, const Line& b) { return a.totalCents > b.totalCents; });
}

std::string Percent(double value) {
  char text[64];
  KeelFormat(text, sizeof text, "%12.2lf", value);
  return text;
}

ReportRow TotalRow(size_t rows, int64_t count, int64_t totalCents) {
  ReportRow row;
  row.total = true;
  row.cells = {Index(static_cast<int64_t>(rows)), kTotal, Narrow(FormatGroupedInteger(count)),
               Money(totalCents), std::string()};
  return row;
}

}  // namespace

bool CReportTransactions::Load(CLedgerineDatabaseInterface* db,
                               std::initializer_list<int32_t> accountTypes) {
  Clear();
  if (db == nullptr) return false;
  bool any = false;
  for (int32_t type : accountTypes) {
    if (type >= 0 && type < 5) LoadType(db, type, &byType[type], &any);
  }
  return any;
}

void CReportTransactions::Clear() {
  for (auto& list : byType) {
    for (CTransactionEntry* t : list) delete t;
    list.clear();
  }
}

bool CReportTransactions::Empty() const {
  for (const auto& list : byType) {
    if (!list.empty()) return false;
  }
  return true;
}

void ReportRow::SetColour(size_t column, uint32_t colour) {
  if (colours.size() < cells.size()) colours.resize(cells.size(), kReportDefaultColour);
  if (column < colours.size()) colours[column] = colour;
}

bool CountsAsExpense(const CTransactionEntry& t, bool credit, const ExpenseFilter& filter,
                     CReportHost* host) {
  if (filter.rangeOn && (t.ServiceDate < filter.start || t.ServiceDate > filter.end)) return false;
  if (!filter.showExcluded && !IsCategoryIncluded(host, t.CategoryID, kIncludedInReports)) {
    return false;
  }
  if (!(t.Amount >= 1e-8 || t.Amount <= -1e-8)) return false;
  return t.TransactionType == (credit ? CTransactionEntry::kCharge : CTransactionEntry::kWithdrawal);
}

std::vector<CategoryExpenseLine> ComputeCategoryExpenses(const CReportTransactions& loaded,
                                                         const ExpenseFilter& filter,
                                                         CReportHost* host) {
  std::vector<CategoryExpenseLine> lines;
  ForEachExpense(loaded, filter, host, -1, [&](const CTransactionEntry* t) {
    auto line = std::find_if(lines.begin(), lines.end(), [t](const CategoryExpenseLine& l) {
      return l.categoryId == t->CategoryID;
    });
    if (line == lines.end()) {
      lines.push_back(CategoryExpenseLine());
      line = lines.end() - 1;
      line->categoryId = t->CategoryID;
    }
    line->totalCents += AmountToCents(t->Amount);
    line->count++;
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
    row.line = static_cast<int64_t>(i);
    const CCategoryEntry* category = host != nullptr ? host->GetCategory(l.categoryId) : nullptr;
    std::string name = l.categoryId == -1 ? kUncategorized
                       : category != nullptr ? Narrow(category->Name)
                                             : std::string();
    row.cells = {Index(static_cast<int64_t>(i)), name, Narrow(FormatGroupedInteger(l.count)),
                 Money(l.totalCents), Percent(l.percentage)};
    if (!IsCategoryIncluded(host, l.categoryId, kIncludedInReports)) {
      row.SetColour(1, kReportExcludedColour);
    }
    rows.push_back(row);
    count += l.count;
    total += l.totalCents;
  }
  if (!rows.empty()) rows.push_back(TotalRow(rows.size(), count, total));
  return rows;
}

bool SummarizeSelectedTotals(const std::vector<int64_t>& totalsCents, std::string* text) {
  const int64_t n = static_cast<int64_t>(totalsCents.size());
  int64_t sum = 0, low = kLowStartCents, high = 0;
  for (int64_t cents : totalsCents) {
    sum += cents;
    low = std::min(low, cents);
    high = std::max(high, cents);
  }
  if (n == 0) return false;
  const int64_t average = (sum >= 0 ? sum + n / 2 : sum - n / 2) / n;
  char buffer[1024];
  KeelFormat(buffer, sizeof buffer,
             "Number Items:     %ld\n\nTotal:                  %s\n\nAverage:             %s\n\n"
             "Low:                    %s\n\nHigh:                   %s",
             static_cast<int32_t>(n), Money(sum).c_str(), Money(average).c_str(), Money(low).c_str(),
             Money(high).c_str());
  *text = buffer;
  return true;
}

std::vector<const CTransactionEntry*> CategoryDrillDown(const CReportTransactions& loaded,
                                                        const ExpenseFilter& filter,
                                                        int64_t categoryId, CReportHost* host,
                                                        int64_t* totalCents) {
  std::vector<const CTransactionEntry*> shown;
  *totalCents = 0;
  ForEachExpense(loaded, filter, host, -1, [&](const CTransactionEntry* t) {
    if (t->CategoryID != categoryId) return;
    shown.push_back(t);
    *totalCents += AmountToCents(t->Amount);
  });
  return shown;
}

std::vector<PayeeExpenseLine> ComputePayeeExpenses(const CReportTransactions& loaded,
                                                   const ExpenseFilter& filter, CReportHost* host,
                                                   int64_t accountId) {
  std::vector<PayeeExpenseLine> lines;
  ForEachExpense(loaded, filter, host, accountId, [&](CTransactionEntry* t) {
    const std::string payee = Narrow(t->GetPayeeName(host->GetPayeeHost()));
    // Transactions without a payee name are never merged: each gets a line of its own.
    auto line = payee.empty() ? lines.end()
                              : std::find_if(lines.begin(), lines.end(),
                                             [&](const PayeeExpenseLine& l) { return l.payee == payee; });
    if (line == lines.end()) {
      lines.push_back(PayeeExpenseLine());
      line = lines.end() - 1;
      line->payee = payee;
    }
    line->totalCents += AmountToCents(t->Amount);
    line->count++;
    if (!IsCategoryIncluded(host, t->CategoryID, kIncludedInReports)) line->excluded = true;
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

std::vector<const CTransactionEntry*> PayeeDrillDown(const CReportTransactions& loaded,
                                                     const ExpenseFilter& filter,
                                                     const std::string& payee, CReportHost* host,
                                                     int64_t accountId, int64_t* totalCents) {
  std::vector<const CTransactionEntry*> shown;
  *totalCents = 0;
  const CKeelString wanted(payee.c_str());
  ForEachExpense(loaded, filter, host, accountId, [&](CTransactionEntry* t) {
    if (t->GetPayeeName(host->GetPayeeHost()).CompareNoCase(wanted) != 0) return;
    shown.push_back(t);
    *totalCents += AmountToCents(t->Amount);
  });
  return shown;
}

std::vector<const CAccountEntry*> AccountPayeeChoices(CReportHost* host) {
  std::vector<const CAccountEntry*> choices;
  for (const CAccountEntry* a : host->GetAccounts()) {
    if (a->Active && (a->AccountType == CAccountEntry::kChecking ||
                      a->AccountType == CAccountEntry::kCredit)) {
      choices.push_back(a);
    }
  }
  // The drop-down list sorts its entries by name.
  std::stable_sort(choices.begin(), choices.end(), [](const CAccountEntry* a, const CAccountEntry* b) {
    return CKeelString(a->Name).CompareNoCase(b->Name) < 0;
  });
  return choices;
}

std::vector<ReportRow> DrillDownRows(const std::vector<const CTransactionEntry*>& transactions,
                                     int64_t totalCents, CReportHost* host) {
  std::vector<ReportRow> rows;
  for (size_t i = 0; i < transactions.size(); ++i) {
    CTransactionEntry* t = const_cast<CTransactionEntry*>(transactions[i]);
    const CAccountEntry* account = host->GetAccount(t->AccountID);
    const CCategoryEntry* category = t->CategoryID != -1 ? host->GetCategory(t->CategoryID) : nullptr;
    std::string check = Narrow(t->EletronicPaymentType);
    if (t->Check >= 1) {
      char number[32];
      KeelFormat(number, sizeof number, "%ld", t->Check);
      check = number;
    }
    const int64_t cents = AmountToCents(t->Amount);
    ReportRow row;
    row.line = static_cast<int64_t>(i);
    row.transaction = t;
    row.cells = {Index(static_cast<int64_t>(i)),
                 Narrow(FormatDate(t->ServiceDate, false, false)),
                 account != nullptr ? Narrow(account->Name) : std::string(),
                 check,
                 Narrow(t->GetPayeeName(host->GetPayeeHost())),
                 category != nullptr ? Narrow(category->Name) : std::string(),
                 Narrow(t->Memo),
                 cents == 0 ? std::string() : Money(cents)};
    rows.push_back(row);
  }
  if (!rows.empty()) {
    ReportRow row;
    row.total = true;
    row.cells.resize(8);
    row.cells[0] = Index(static_cast<int64_t>(rows.size()));
    row.cells[1] = kTotal;
    row.cells[7] = Money(totalCents);
    rows.push_back(row);
  }
  return rows;
}
