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

void Accumulate(const std::vector<CTransactionEntry*>& transactions, bool credit,
                const ExpenseFilter& filter, CReportHost* host,
                std::vector<CategoryExpenseLine>* lines) {
  for (const CTransactionEntry* t : transactions) {
    if (!CountsAsExpense(*t, credit, filter, host)) continue;
    auto line = std::find_if(lines->begin(), lines->end(), [t](const CategoryExpenseLine& l) {
      return l.categoryId == t->CategoryID;
    });
    if (line == lines->end()) {
      lines->push_back(CategoryExpenseLine());
      line = lines->end() - 1;
      line->categoryId = t->CategoryID;
    }
    line->totalCents += AmountToCents(t->Amount);
    line->count++;
  }
}

}  // namespace

bool CExpenseTransactions::Load(CLedgerineDatabaseInterface* db) {
  Clear();
  if (db == nullptr) return false;
  bool any = false;
  LoadType(db, CAccountEntry::kChecking, &checking, &any);
  LoadType(db, CAccountEntry::kCredit, &credit, &any);
  LoadType(db, CAccountEntry::kLoan, &loan, &any);
  return any;
}

void CExpenseTransactions::Clear() {
  for (auto* list : {&checking, &credit, &loan}) {
    for (CTransactionEntry* t : *list) delete t;
    list->clear();
  }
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

std::vector<CategoryExpenseLine> ComputeCategoryExpenses(const CExpenseTransactions& loaded,
                                                         const ExpenseFilter& filter,
                                                         CReportHost* host) {
  std::vector<CategoryExpenseLine> lines;
  Accumulate(loaded.checking, false, filter, host, &lines);
  Accumulate(loaded.credit, true, filter, host, &lines);
  Accumulate(loaded.loan, false, filter, host, &lines);
  int64_t grand = 0;
  for (const CategoryExpenseLine& l : lines) grand += l.totalCents;
  if (grand > 0) {
    for (CategoryExpenseLine& l : lines) {
      l.percentage = static_cast<double>(l.totalCents) / static_cast<double>(grand) * 100.0;
    }
  }
  // Of equal totals the later line comes first: reverse, then keep that order among equals.
  std::reverse(lines.begin(), lines.end());
  std::stable_sort(lines.begin(), lines.end(),
                   [](const CategoryExpenseLine& a, const CategoryExpenseLine& b) {
                     return a.totalCents > b.totalCents;
                   });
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
    char percent[64];
    KeelFormat(percent, sizeof percent, "%12.2lf", l.percentage);
    row.cells = {Index(static_cast<int64_t>(i)), name, Narrow(FormatGroupedInteger(l.count)),
                 Money(l.totalCents), percent};
    if (!IsCategoryIncluded(host, l.categoryId, kIncludedInReports)) row.redColumn = 1;
    rows.push_back(row);
    count += l.count;
    total += l.totalCents;
  }
  if (!rows.empty()) {
    ReportRow row;
    row.total = true;
    row.cells = {Index(static_cast<int64_t>(rows.size())), kTotal,
                 Narrow(FormatGroupedInteger(count)), Money(total), std::string()};
    rows.push_back(row);
  }
  return rows;
}

bool SummarizeSelectedLines(const std::vector<const CategoryExpenseLine*>& selected,
                            std::string* text) {
  int32_t n = 0;
  int64_t sum = 0, low = kLowStartCents, high = 0;
  for (const CategoryExpenseLine* l : selected) {
    if (l == nullptr) continue;
    ++n;
    sum += l->totalCents;
    low = std::min(low, l->totalCents);
    high = std::max(high, l->totalCents);
  }
  if (n == 0) return false;
  const int64_t average = (sum >= 0 ? sum + n / 2 : sum - n / 2) / n;
  char buffer[1024];
  KeelFormat(buffer, sizeof buffer,
             "Number Items:     %ld\n\nTotal:                  %s\n\nAverage:             %s\n\n"
             "Low:                    %s\n\nHigh:                   %s",
             n, Money(sum).c_str(), Money(average).c_str(), Money(low).c_str(),
             Money(high).c_str());
  *text = buffer;
  return true;
}

std::vector<const CTransactionEntry*> CategoryDrillDown(const CExpenseTransactions& loaded,
                                                        const ExpenseFilter& filter,
                                                        int64_t categoryId, CReportHost* host,
                                                        int64_t* totalCents) {
  std::vector<const CTransactionEntry*> shown;
  *totalCents = 0;
  const std::pair<const std::vector<CTransactionEntry*>*, bool> kinds[] = {
      {&loaded.checking, false}, {&loaded.credit, true}, {&loaded.loan, false}};
  for (const auto& [transactions, credit] : kinds) {
    for (const CTransactionEntry* t : *transactions) {
      if (t->CategoryID != categoryId || !CountsAsExpense(*t, credit, filter, host)) continue;
      shown.push_back(t);
      *totalCents += AmountToCents(t->Amount);
    }
  }
  return shown;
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
