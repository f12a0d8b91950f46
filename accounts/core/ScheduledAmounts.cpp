/*
 * Finds the amount each scheduled transaction shows and supplies the totals, loading and payee
 * choice that go with it. Build must run before the lookups and again whenever the transactions
 * change, because the index keeps pointers to them and not copies, so they have to outlive it.
 * FindLatest looks up a name and category pair directly, or hands over to FindLatestOfPayee when
 * the schedule has no category. The remaining functions keep no state.
 */
#include "accounts/core/ScheduledAmounts.h"

#include <algorithm>
#include <cctype>

#include "accounts/core/AccountLayout.h"
#include "accounts/core/LedgerMoney.h"
#include "foundation/Comparisons.h"
#include "model/AccountEntry.h"
#include "model/LedgerineDatabaseInterface.h"
#include "model/LedgerineHost.h"
#include "model/MemorizedTransactionEntry.h"
#include "model/TransactionEntry.h"

namespace {

// Used both for storing and for looking up, so that keys agree whatever the case. The cast to
// unsigned char is needed because tolower is undefined for negative values other than EOF, which
// plain char can hold.
std::string LowerName(const CKeelString& name) {
  CKeelString copy(name);
  const char* p = copy.GetNarrowText();
  std::string lower = p != nullptr ? p : "";
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

}  // namespace

void CScheduledAmountIndex::Clear() { m_accounts.clear(); }

void CScheduledAmountIndex::Build(const std::vector<CTransactionEntry*>& transactions,
                                  CLedgerineHost* host) {
  Clear();
  for (size_t i = 0; i < transactions.size(); ++i) {
    CTransactionEntry* t = transactions[i];
    const CKeelString& name = t->GetPayeeName(host);
    if (name.IsEmpty()) continue;
    // Assignment replaces an earlier entry of the same key, so the last one in load order stays,
    // together with its position.
    m_accounts[t->AccountID][Key(LowerName(name), t->CategoryID)] = SLatest{t, i};
  }
}

const CTransactionEntry* CScheduledAmountIndex::FindLatest(CMemorizedTransactionEntry* scheduled,
                                                           CLedgerineHost* host) const {
  if (scheduled == nullptr) return nullptr;
  const auto account = m_accounts.find(scheduled->AccountID);
  if (account == m_accounts.end() || account->second.empty()) return nullptr;
  // The host's answer is cached in the entry, as the list shows the same name.
  const CKeelString name = host != nullptr ? scheduled->GetPayeeName(host) : scheduled->PayeeName;
  if (name.IsEmpty()) return nullptr;
  // -1 stands for no category; the pair lookup would then find only transactions that have no
  // category either.
  if (scheduled->CategoryID != -1) {
    const auto it = account->second.find(Key(LowerName(name), scheduled->CategoryID));
    return it == account->second.end() ? nullptr : it->second.transaction;
  }
  const int64_t payeeId = host != nullptr ? host->GetPayeeIdByName(name) : scheduled->PayeeID;
  return FindLatestOfPayee(scheduled->AccountID, payeeId);
}

// Takes the lowest load position among the payee's entries, each already the last of its category.
// If a payee has transactions 0 and 2 in category 3 and transaction 1 in category 5, the entries
// are 2 and 1, and transaction 1 is returned.
const CTransactionEntry* CScheduledAmountIndex::FindLatestOfPayee(int64_t accountId,
                                                                  int64_t payeeId) const {
  const auto account = m_accounts.find(accountId);
  // An id of -1 is refused here, as it would otherwise match transactions that carry -1
  // themselves.
  if (account == m_accounts.end() || payeeId == -1) return nullptr;
  const SLatest* first = nullptr;
  for (const auto& entry : account->second) {
    if (entry.second.transaction->PayeeID != payeeId) continue;
    // The map is ordered by name and category, not by loading, so the positions have to be
    // compared.
    if (first == nullptr || entry.second.loadIndex < first->loadIndex) first = &entry.second;
  }
  return first != nullptr ? first->transaction : nullptr;
}

int64_t CScheduledAmountIndex::GetLastAmountCents(CMemorizedTransactionEntry* scheduled,
                                                  CLedgerineHost* host) const {
  const CTransactionEntry* t = FindLatest(scheduled, host);
  return t != nullptr ? AmountToCents(t->Amount) : 0;
}

SSelectionTotals ComputeScheduledTotals(const std::vector<SScheduledTotalsRow>& rows) {
  SSelectionTotals totals;
  for (const SScheduledTotalsRow& row : rows) {
    // An amount of 0 also means that no earlier transaction was found, so such rows add nothing to
    // either group.
    if (row.accountType == -1 || row.lastAmountCents <= 0) continue;
    if (IsFirstTotalsGroup(row.accountType, row.transactionType)) {
      totals.first.Add(row.lastAmountCents);
    } else {
      totals.second.Add(row.lastAmountCents);
    }
  }
  return totals;
}

bool LoadActiveAccountSchedules(CLedgerineDatabaseInterface* database, CKeelOptimizedMap* accounts,
                                CKeelOptimizedMap* scheduled, CKeelOptimizedMap* transactions) {
  if (database == nullptr || accounts == nullptr) return false;
  // The active accounts are gathered first, so the walk over the map has ended before the database
  // calls begin.
  std::vector<const CAccountEntry*> active;
  for (void* v = accounts->GetFirst(); v != nullptr; v = accounts->GetNext()) {
    const CAccountEntry* a = static_cast<const CAccountEntry*>(v);
    if (a->Active) active.push_back(a);
  }
  accounts->EndIteration();
  bool any = false;
  for (const CAccountEntry* a : active) {
    // An account without transactions still lists its schedules (their amounts are then 0).
    database->LoadAccountTransactions(a->ID, transactions, false);
    // The load is the condition itself, so it runs for each active account even after one has
    // already set the result to true.
    if (database->LoadMemorizedTransactions(a->ID, scheduled)) any = true;
  }
  return any;
}

// An own name missing from the list is inserted before the first name that sorts after it, or at
// the end: "Beta" with "Alpha" and "Delta" lands at index 1, which becomes the selection.
SSchedulePayeeChoice ChooseSchedulePayee(const std::vector<CKeelString>& names,
                                         const CKeelString& ownName) {
  SSchedulePayeeChoice choice;
  choice.names = names;
  if (ownName.IsEmpty()) {
    choice.selected = names.empty() ? -1 : 0;
    return choice;
  }
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i] == ownName) {
      choice.selected = static_cast<int32_t>(i);
      return choice;
    }
  }
  // Kept in the list's sorted place so the drop-down stays in order.
  auto at = std::find_if(choice.names.begin(), choice.names.end(),
                         [&](const CKeelString& n) { return CompareNatural(ownName, n) < 0; });
  // Inserting can move the vector's storage, so the index is taken from the returned iterator and
  // not from the old one.
  at = choice.names.insert(at, ownName);
  choice.selected = static_cast<int32_t>(at - choice.names.begin());
  return choice;
}
