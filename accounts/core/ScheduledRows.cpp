/*
 * Turns scheduled transactions into the rows of a list. BuildScheduledRows works out each row's
 * values and cell texts in input order, SortScheduledRowsByDueDate then orders the finished rows,
 * and RefreshDueStates updates them as time passes. A row keeps the plain pointer it was built
 * from, so the scheduled transaction must outlive any use of that pointer.
 */
#include "accounts/core/ScheduledRows.h"

#include <algorithm>

#include "accounts/core/LedgerMoney.h"
#include "accounts/core/LedgerRows.h"
#include "accounts/core/ScheduledAmounts.h"
#include "foundation/DateFormat.h"
#include "model/MemorizedTransactionEntry.h"

CScheduledAccountNames::~CScheduledAccountNames() {}

std::vector<SScheduledRow> BuildScheduledRows(const std::vector<CMemorizedTransactionEntry*>& all,
                                              const CScheduledAmountIndex& index,
                                              CLedgerineHost* host, CLedgerNames* categories,
                                              CScheduledAccountNames* accounts, int64_t now) {
  std::vector<SScheduledRow> rows;
  rows.reserve(all.size());
  for (CMemorizedTransactionEntry* s : all) {
    if (s == nullptr) continue;
    SScheduledRow row;
    row.scheduled = s;
    row.dueDate = GetNextDueDate(s, now);
    row.state = GetDueState(row.dueDate, now);
    row.lastAmountCents = index.GetLastAmountCents(s, host);
    // A last amount of 0 gives an empty cell instead of a formatted zero.
    const CKeelString amount =
        row.lastAmountCents == 0 ? CKeelString() : FormatCurrencyCents(row.lastAmountCents);
    const CKeelString category = categories != nullptr && s->CategoryID != -1
                                     ? categories->GetCategoryName(s->CategoryID)
                                     : CKeelString();
    row.cells.push_back(FormatDate(row.dueDate, false, false));
    row.cells.push_back(host != nullptr ? s->GetPayeeName(host) : s->PayeeName);
    row.cells.push_back(category);
    // Cells are matched to columns by position, so the push order is the column order; both
    // layouts have six cells and differ from the fourth on.
    if (accounts != nullptr) {
      row.cells.push_back(accounts->GetAccountName(s->AccountID));
      row.cells.push_back(GetPeriodName(s->PeriodType));
      row.cells.push_back(amount);
    } else {
      row.cells.push_back(GetPeriodName(s->PeriodType));
      row.cells.push_back(amount);
      row.cells.push_back(s->Notes);
    }
    rows.push_back(row);
  }
  return rows;
}

void SortScheduledRowsByDueDate(std::vector<SScheduledRow>* rows) {
  // The strict comparison leaves rows with equal due dates in their former order.
  std::stable_sort(rows->begin(), rows->end(), [](const SScheduledRow& a, const SScheduledRow& b) {
    return a.dueDate < b.dueDate;
  });
}

void RefreshDueStates(std::vector<SScheduledRow>* rows, int64_t now) {
  // Only the state changes: the due date and the cells stay as built until the rows are built
  // again.
  for (SScheduledRow& row : *rows) row.state = GetDueState(row.dueDate, now);
}
