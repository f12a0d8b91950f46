#pragma once
// The rows of the scheduled-transactions list without its window: for each scheduled
// transaction its due date, due state and last transaction amount, and the cell texts of the
// account's list (Due Date, Payee, Category, Period, Last Transaction Amount, Notes) or of the
// list of all accounts (Due Date, Payee, Category, Account, Period, Last Transaction Amount).

#include <cstdint>
#include <vector>

#include "accounts/core/ScheduleDates.h"
#include "foundation/KeelString.h"

class CLedgerNames;
class CLedgerineHost;
class CMemorizedTransactionEntry;
class CScheduledAmountIndex;

struct SScheduledRow {
  CMemorizedTransactionEntry* scheduled = nullptr;
  int64_t dueDate = 0;
  DueState state = kDueLater;
  int64_t lastAmountCents = 0;
  std::vector<CKeelString> cells;
};

// Account names for the list of all accounts.
class CScheduledAccountNames {
 public:
  virtual ~CScheduledAccountNames();
  // Empty when the account is unknown.
  virtual CKeelString GetAccountName(int64_t accountId) = 0;
};

// One row per scheduled transaction in the given order. accounts null gives the account's
// list columns, otherwise the columns of the list of all accounts.
std::vector<SScheduledRow> BuildScheduledRows(const std::vector<CMemorizedTransactionEntry*>& all,
                                              const CScheduledAmountIndex& index,
                                              CLedgerineHost* host, CLedgerNames* categories,
                                              CScheduledAccountNames* accounts, int64_t now);
// Rows ordered by due date, earliest first (stably).
void SortScheduledRowsByDueDate(std::vector<SScheduledRow>* rows);
// Due states again for a new now (the list refreshes them without reloading).
void RefreshDueStates(std::vector<SScheduledRow>* rows, int64_t now);
