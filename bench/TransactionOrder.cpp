#include "bench/TransactionOrder.h"

#include <algorithm>
#include <cstdint>
#include <numeric>

#include "foundation/ColumnTextSortContext.h"
#include "foundation/KeelString.h"

namespace {

struct SortKeys {
  std::vector<CColumnTextSortContext> payee;
  std::vector<CColumnTextSortContext> paymentType;
};

int32_t CompareLedger(const BenchTransaction& a, const BenchTransaction& b, size_t ia, size_t ib,
                      const SortKeys& keys) {
  if (a.serviceDate != b.serviceDate) return a.serviceDate < b.serviceDate ? -1 : 1;
  // On the same instant a deposit comes first; other differing types fall through.
  if ((a.transactionType == 1) != (b.transactionType == 1)) {
    return a.transactionType == 1 ? -1 : 1;
  }
  if (a.check > 0 && b.check > 0 && a.check != b.check) return a.check < b.check ? -1 : 1;
  const int32_t payee = keys.payee[ia].Compare(keys.payee[ib]);
  if (payee != 0) return payee;
  return keys.paymentType[ia].Compare(keys.paymentType[ib]);
}

}  // namespace

void SortLedgerOrder(BenchTransactions* transactions) {
  BenchTransactions& rows = *transactions;
  const size_t count = rows.size();
  SortKeys keys;
  keys.payee.resize(count);
  keys.paymentType.resize(count);
  for (size_t i = 0; i < count; ++i) {
    keys.payee[i].SetText(CKeelString(rows[i].payeeName.c_str()));
    keys.paymentType[i].SetText(CKeelString(rows[i].paymentType.c_str()));
  }
  // The rows stay where they are while positions are sorted, so no key is copied. As in the
  // model, the check-number step does not order a row without a check number, so the order is
  // not transitive everywhere; a merge sort stays within its bounds regardless.
  std::vector<size_t> order(count);
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return CompareLedger(rows[a], rows[b], a, b, keys) < 0;
  });
  BenchTransactions sorted;
  sorted.reserve(count);
  for (size_t i : order) sorted.push_back(std::move(rows[i]));
  rows.swap(sorted);
}
