#pragma once
// CScheduledAmountIndex: the amount a scheduled transaction shows as its last transaction
// amount, from the transactions already in its account. For each account it keeps, per payee
// name (case ignored) and category, the last transaction in load order. A scheduled
// transaction with a category shows the amount of that pair's last transaction; one without a
// category shows, among the last transactions of its payee in any category, the one that
// comes first in load order.
//
// The pair is kept as a pair, not as the hash of the name followed by the category's digits,
// so "Shop1" in category 23 and "Shop12" in category 3 stay apart.

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "accounts/core/SelectionTotals.h"
#include "foundation/KeelOptimizedMap.h"
#include "foundation/KeelString.h"

class CAccountEntry;
class CLedgerineDatabaseInterface;
class CLedgerineHost;
class CMemorizedTransactionEntry;
class CTransactionEntry;

class CScheduledAmountIndex {
 public:
  // Indexes the transactions in load order; their payee names are looked up through the host
  // once each (and cached in the transactions).
  void Build(const std::vector<CTransactionEntry*>& transactions, CLedgerineHost* host);
  void Clear();
  // The transaction whose amount the scheduled transaction shows; null when there is none (an
  // empty payee name, an account without transactions, no match).
  const CTransactionEntry* FindLatest(CMemorizedTransactionEntry* scheduled,
                                      CLedgerineHost* host) const;
  // Its amount in cents; 0 when there is none.
  int64_t GetLastAmountCents(CMemorizedTransactionEntry* scheduled,
                             CLedgerineHost* host) const;
  // The latest transaction of a payee in an account whatever its category (the search a
  // category-less schedule uses); the scheduled dialog fills its fields from it.
  const CTransactionEntry* FindLatestOfPayee(int64_t accountId, int64_t payeeId) const;

 private:
  struct SLatest {
    const CTransactionEntry* transaction;
    size_t loadIndex;
  };
  using Key = std::pair<std::string, int64_t>;
  // AccountID -> (lower-cased payee name, CategoryID) -> last transaction.
  std::map<int64_t, std::map<Key, SLatest>> m_accounts;
};

// Totals of the selected rows of the list of all scheduled transactions: each row's last
// amount (only above 0) goes to the first group when its transaction type is the account
// type's payment (0 for asset accounts, 2 credit, 3 loan), else to the second; rows whose
// account is unknown are skipped, and an account of an unknown type puts every row in the
// second group.
struct SScheduledTotalsRow {
  int32_t accountType = -1;  // -1: the account was not found
  int32_t transactionType = 0;
  int64_t lastAmountCents = 0;
};
SSelectionTotals ComputeScheduledTotals(const std::vector<SScheduledTotalsRow>& rows);

// The scheduled transactions of every active account and those accounts' transactions, for
// the list of all scheduled transactions. An account's schedules are listed whether or not it
// has transactions yet. Both maps are caller-owned (entries deleted by the caller); true when
// any scheduled transaction was loaded.
bool LoadActiveAccountSchedules(CLedgerineDatabaseInterface* database, CKeelOptimizedMap* accounts,
                                CKeelOptimizedMap* scheduled, CKeelOptimizedMap* transactions);

// The payee names the scheduled dialog offers, with the one to select: the names as given,
// plus the schedule's own payee when no transaction carries it any longer, so that editing
// never switches the schedule silently to another payee. -1 with an empty own name and no
// names.
struct SSchedulePayeeChoice {
  std::vector<CKeelString> names;
  int32_t selected = -1;
};
SSchedulePayeeChoice ChooseSchedulePayee(const std::vector<CKeelString>& names,
                                         const CKeelString& ownName);
