/*
 * Sorts figures in place by comparing one tuple of keys per element; the first key that differs
 * decides.
 */
#include "model/TransactionFigures.h"

#include <algorithm>
#include <tuple>

#include "model/TransactionEntry.h"

void SortTransactionFigures(std::vector<CTransactionFigures>* figures) {
  auto key = [](const CTransactionFigures& t) {
    // The row identifier settles ties, since std::sort does not keep equal elements in order.
    return std::make_tuple(t.ServiceDate, t.TransactionType == CTransactionEntry::kDeposit ? 0 : 1,
                           t.Check > 0 ? t.Check : 0, t.ID);
  };
  std::sort(figures->begin(), figures->end(),
            [&](const CTransactionFigures& a, const CTransactionFigures& b) { return key(a) < key(b); });
}
