#include "model/LedgerineSortManager.h"

#include "foundation/DateTime.h"
#include "foundation/KeelOptimizedMap.h"
#include "foundation/SortManagerElementArray.h"
#include "model/FileTimeCompare.h"
#include "model/TransactionEntry.h"

namespace {

int32_t CompareNumbers(int64_t a, int64_t b) { return a < b ? -1 : (a > b ? 1 : 0); }

int32_t CheckKey(const CTransactionEntry* t) { return t->Check > 0 ? t->Check : 0; }

// The keys before the payee name: they decide most pairs.
int32_t CompareHead(const CTransactionEntry* ta, const CTransactionEntry* tb) {
  int32_t r = CompareFileTime(ta->ServiceDate, tb->ServiceDate);
  if (r != 0) return r;
  const bool depositA = ta->TransactionType == CTransactionEntry::kDeposit;
  const bool depositB = tb->TransactionType == CTransactionEntry::kDeposit;
  if (depositA != depositB) return depositA ? -1 : 1;
  return CompareNumbers(CheckKey(ta), CheckKey(tb));
}

// A natural-order key is a list of blocks, and most entries of a load never reach the payee in
// a comparison: a load builds an entry's keys only when a comparison needs them. Every
// comparison still gives what the full order gives, so the sort's result is the same.
class CKeysOnDemandOrder : public CLedgerineSortManager {
 public:
  explicit CKeysOnDemandOrder(int64_t now) : m_nNow(now) {}
  int32_t Compare(const void* a, const void* b) override {
    if (a == nullptr || b == nullptr) return 0;
    CTransactionEntry* ta = static_cast<CTransactionEntry*>(const_cast<void*>(a));
    CTransactionEntry* tb = static_cast<CTransactionEntry*>(const_cast<void*>(b));
    const int32_t r = CompareHead(ta, tb);
    if (r != 0) return r;
    EnsureKeys(ta);
    EnsureKeys(tb);
    return CLedgerineSortManager::Compare(a, b);
  }

 private:
  // A key without blocks is built again: an empty text gives no blocks, and costs nothing.
  void EnsureKeys(CTransactionEntry* t) const {
    if (t->PayeeSortKey.GetElementCount() == 0) {
      t->PayeeSortKey.Reset(m_nNow);
      t->PayeeSortKey.SetText(t->PayeeName);
    }
    if (t->PaymentTypeSortKey.GetElementCount() == 0) {
      t->PaymentTypeSortKey.Reset(m_nNow);
      t->PaymentTypeSortKey.SetText(t->EletronicPaymentType);
    }
  }

  const int64_t m_nNow;
};

}  // namespace

CLedgerineSortManager::CLedgerineSortManager() {}

CLedgerineSortManager::~CLedgerineSortManager() {}

int32_t CLedgerineSortManager::Compare(const void* a, const void* b) {
  if (a == nullptr || b == nullptr) return 0;
  const CTransactionEntry* ta = static_cast<const CTransactionEntry*>(a);
  const CTransactionEntry* tb = static_cast<const CTransactionEntry*>(b);
  int32_t r = CompareHead(ta, tb);
  if (r != 0) return r;
  r = ta->PayeeSortKey.Compare(tb->PayeeSortKey);
  if (r != 0) return r;
  r = ta->PaymentTypeSortKey.Compare(tb->PaymentTypeSortKey);
  if (r != 0) return r;
  return CompareNumbers(ta->TransactionType, tb->TransactionType);
}

bool CLedgerineSortManager::SortTransactionMap(CKeelOptimizedMap* map, CLedgerineHost* host) {
  // One reading of the clock for every key the sort resets (one is a system call under Wine).
  return SortTransactionMap(map, host, GetCurrentFileTime());
}

bool CLedgerineSortManager::SortTransactionMap(CKeelOptimizedMap* map, CLedgerineHost* host,
                                               int64_t now) {
  if (map == nullptr || map->GetCount() < 1) return false;
  CSortManagerElementArray elements;
  if (!elements.SetSize(map->GetCount())) return false;
  void** data = elements.GetData();
  int32_t count = 0;
  for (void* value = map->GetFirst(); value != nullptr && count < elements.GetCount();
       value = map->GetNext()) {
    CTransactionEntry* entry = static_cast<CTransactionEntry*>(value);
    entry->PayeeSortKey.Reset(now);
    entry->PaymentTypeSortKey.Reset(now);
    entry->GetPayeeName(host);
    data[count++] = entry;
  }
  map->EndIteration();
  if (count < 2) {
    // One entry is in order already; it still gets its payee name like every loaded entry.
    for (int32_t i = 0; i < count; ++i)
      static_cast<CTransactionEntry*>(data[i])->PayeeSortKey.Reset(now);
    return false;
  }
  CKeysOnDemandOrder order(now);
  order.SetDirection(kDirectionAscending);
  // Rows come in identifier order, which is mostly the order they were entered in, and that is
  // mostly the transaction order: when no row sorts before the one ahead of it, the order is
  // the one the sort would give (rows equal in every key keep theirs), and the sort is not run.
  bool inOrder = true;
  for (int32_t i = 1; i < count && inOrder; ++i) inOrder = order.Compare(data[i - 1], data[i]) <= 0;
  const bool sorted = inOrder || order.HeapSort(&elements);
  // Relinking reuses the map's own nodes, so it cannot fail half way for want of memory.
  map->RecycleAllNodes();
  for (int32_t i = 0; i < count; ++i) {
    CTransactionEntry* entry = static_cast<CTransactionEntry*>(data[i]);
    entry->PayeeSortKey.Reset(now);
    entry->PaymentTypeSortKey.Reset(now);
    map->AddReusingNode(entry->ID, entry);
  }
  map->FreeRecycledNodes();
  return sorted;
}
