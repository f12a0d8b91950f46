#include "model/LedgerineSortManager.h"

#include <algorithm>
#include <new>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "foundation/DateTime.h"
#include "foundation/KeelOptimizedMap.h"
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

// A load sorts hundreds of thousands of entries that share a few hundred payee names and a few
// payment types. Comparing natural-order keys entry by entry, through each entry's scattered
// record, was most of a large load; instead each distinct text is keyed once and ranked among
// the load's texts (texts that compare equal share a rank), and the entries are sorted by their
// keys as numbers. Every key is a total order on its own, so the ranks order the entries exactly
// as their text keys do, and the position in the map breaks a complete tie as before.
struct OrderKey {
  uint64_t date;  // as CompareFileTime orders it
  int32_t notDeposit;
  int32_t check;
  int32_t payee;
  int32_t paymentType;
  int32_t type;
  int32_t position;
  int64_t id;
  CTransactionEntry* entry;
};

bool KeyBefore(const OrderKey& a, const OrderKey& b) {
  if (a.date != b.date) return a.date < b.date;
  if (a.notDeposit != b.notDeposit) return a.notDeposit < b.notDeposit;
  if (a.check != b.check) return a.check < b.check;
  if (a.payee != b.payee) return a.payee < b.payee;
  if (a.paymentType != b.paymentType) return a.paymentType < b.paymentType;
  if (a.type != b.type) return a.type < b.type;
  return a.position < b.position;
}

// The bytes that decide a text's natural-order key: its units and their width.
std::string_view UnitsOf(const CKeelString& text) {
  const int32_t bytes = text.GetByteLength();
  return bytes > 0 ? std::string_view(text.GetBuffer(), static_cast<size_t>(bytes))
                   : std::string_view();
}

// The rank of each text in the natural order of all of them; texts whose keys compare equal
// share a rank.
std::vector<int32_t> RankTexts(const std::vector<const CKeelString*>& texts, int64_t now) {
  std::vector<CColumnTextSortContext> keys;
  keys.reserve(texts.size());
  for (const CKeelString* text : texts) {
    keys.emplace_back(now);
    keys.back().SetText(*text);
  }
  std::vector<int32_t> order(texts.size());
  for (size_t d = 0; d < order.size(); ++d) order[d] = static_cast<int32_t>(d);
  std::stable_sort(order.begin(), order.end(), [&keys](int32_t a, int32_t b) {
    return keys[static_cast<size_t>(a)].Compare(keys[static_cast<size_t>(b)]) < 0;
  });
  std::vector<int32_t> ranks(texts.size(), 0);
  int32_t rank = 0;
  for (size_t d = 1; d < order.size(); ++d) {
    const CColumnTextSortContext& previous = keys[static_cast<size_t>(order[d - 1])];
    if (previous.Compare(keys[static_cast<size_t>(order[d])]) != 0) ++rank;
    ranks[static_cast<size_t>(order[d])] = rank;
  }
  return ranks;
}

// The distinct texts of a load in the order they first came, each text's units keyed once.
class CDistinctTexts {
 public:
  // The index of text among the distinct texts; text must outlive this object.
  int32_t IndexOf(const CKeelString& text) {
    auto found = m_index[text.IsWide() ? 1 : 0].emplace(UnitsOf(text),
                                                        static_cast<int32_t>(m_firsts.size()));
    if (found.second) m_firsts.push_back(&text);
    return found.first->second;
  }
  const std::vector<const CKeelString*>& GetTexts() const { return m_firsts; }

 private:
  std::unordered_map<std::string_view, int32_t> m_index[2];  // by width: 8-bit, wide
  std::vector<const CKeelString*> m_firsts;
};

// The payees of a load: the host is asked once for each, since its answer does not change while
// the sort runs and a large load holds a few hundred payees for hundreds of thousands of entries.
class CLoadPayees {
 public:
  explicit CLoadPayees(CLedgerineHost* host) : m_pHost(host) {}
  // Gives the entry its payee's name; the index of its payee among the load's.
  int32_t NameEntry(CTransactionEntry* entry) {
    auto found = m_index.emplace(entry->PayeeID, static_cast<int32_t>(m_names.size()));
    if (found.second) {
      m_names.push_back(&entry->GetPayeeName(m_pHost));
    } else {
      entry->PayeeName = *m_names[static_cast<size_t>(found.first->second)];
    }
    return found.first->second;
  }
  const std::vector<const CKeelString*>& GetNames() const { return m_names; }

 private:
  CLedgerineHost* m_pHost;
  std::unordered_map<int64_t, int32_t> m_index;
  std::vector<const CKeelString*> m_names;  // the first entry's name of each payee
};

// The entries of the map in their transaction order, each given its payee name and its sort keys
// emptied as a sort leaves them; false when memory runs out.
bool OrderEntries(CKeelOptimizedMap* map, CLedgerineHost* host, int64_t now,
                  std::vector<OrderKey>* keys, bool* inOrder) try {
  *inOrder = true;
  keys->reserve(static_cast<size_t>(map->GetCount()));
  CLoadPayees payees(host);
  CDistinctTexts paymentTypes;
  for (void* value = map->GetFirst(); value != nullptr; value = map->GetNext()) {
    CTransactionEntry* entry = static_cast<CTransactionEntry*>(value);
    entry->PayeeSortKey.Reset(now);
    entry->PaymentTypeSortKey.Reset(now);
    OrderKey key;
    key.date = static_cast<uint64_t>(entry->ServiceDate);
    key.notDeposit = entry->TransactionType == CTransactionEntry::kDeposit ? 0 : 1;
    key.check = CheckKey(entry);
    key.payee = payees.NameEntry(entry);
    key.paymentType = paymentTypes.IndexOf(entry->EletronicPaymentType);
    key.type = entry->TransactionType;
    key.position = static_cast<int32_t>(keys->size());
    key.id = entry->ID;
    key.entry = entry;
    keys->push_back(key);
  }
  map->EndIteration();
  if (keys->size() < 2) return true;
  const std::vector<int32_t> payeeRanks = RankTexts(payees.GetNames(), now);
  const std::vector<int32_t> paymentTypeRanks = RankTexts(paymentTypes.GetTexts(), now);
  for (OrderKey& key : *keys) {
    key.payee = payeeRanks[static_cast<size_t>(key.payee)];
    key.paymentType = paymentTypeRanks[static_cast<size_t>(key.paymentType)];
  }
  // Rows come in identifier order, which is mostly the order they were entered in, and that is
  // mostly the transaction order: then there is nothing to sort.
  *inOrder = std::is_sorted(keys->begin(), keys->end(), KeyBefore);
  if (!*inOrder) std::sort(keys->begin(), keys->end(), KeyBefore);
  return true;
} catch (const std::bad_alloc&) {
  map->EndIteration();
  return false;
}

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
  std::vector<OrderKey> keys;
  bool inOrder = true;
  if (!OrderEntries(map, host, now, &keys, &inOrder)) return false;
  // One entry is in order already; it still got its payee name like every loaded entry.
  if (keys.size() < 2) return false;
  if (inOrder) return true;
  // Relinking reuses the map's own nodes, so it cannot fail half way for want of memory; and the
  // nodes, taken in the order they were made, follow each other in memory in the new order too,
  // which a walk of a large map feels: relinking the nodes where they lay made it slower.
  map->RecycleAllNodes();
  for (const OrderKey& key : keys) map->AddReusingNode(key.id, key.entry);
  map->FreeRecycledNodes();
  return true;
}
