/*
 * Splits the positive amounts of the selected transactions into two groups by type and keeps
 * count, sum, high and low of each as it goes.
 */
#include "accounts/core/SelectionTotals.h"

#include "accounts/core/AccountLayout.h"
#include "accounts/core/LedgerMoney.h"
#include "model/TransactionEntry.h"

int64_t SAmountGroup::AverageCents() const {
  if (count == 0) return 0;
  // Adding half the count before dividing rounds halves away from zero: sum 5, count 2 gives (5 +
  // 1) / 2 = 3, and -5 gives -3.
  const int64_t half = count / 2;
  return sumCents >= 0 ? (sumCents + half) / count : -((-sumCents + half) / count);
}

void SAmountGroup::Add(int64_t cents) {
  // The first amount sets both bounds, since the initial zeros are not real amounts.
  if (count == 0 || cents > highCents) highCents = cents;
  if (count == 0 || cents < lowCents) lowCents = cents;
  sumCents += cents;
  ++count;
}

SSelectionTotals ComputeSelectionTotals(int32_t accountType,
                                        const std::vector<const CTransactionEntry*>& selected) {
  SSelectionTotals totals;
  for (const CTransactionEntry* t : selected) {
    if (t == nullptr) continue;
    const int64_t cents = AmountToCents(t->Amount);
    if (cents <= 0) continue;
    if (IsFirstTotalsGroup(accountType, t->TransactionType)) {
      totals.first.Add(cents);
    } else {
      totals.second.Add(cents);
    }
  }
  return totals;
}
