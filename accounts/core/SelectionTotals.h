#pragma once
// Totals of selected transactions, split into the two groups of the account type (the first
// group takes payments of asset accounts, charges of credit accounts, principal of loans; the
// second every other type). Only amounts above zero count. Sums in cents.

#include <cstdint>
#include <vector>

class CTransactionEntry;

struct SAmountGroup {
  int32_t count = 0;
  int64_t sumCents = 0;
  int64_t highCents = 0;
  int64_t lowCents = 0;  // 0 for an empty group
  // Sum / count rounded to the cent; 0 for an empty group.
  int64_t AverageCents() const;
  void Add(int64_t cents);
};

struct SSelectionTotals {
  SAmountGroup first;
  SAmountGroup second;
};

SSelectionTotals ComputeSelectionTotals(int32_t accountType,
                                        const std::vector<const CTransactionEntry*>& selected);
