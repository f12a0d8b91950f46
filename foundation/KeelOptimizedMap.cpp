/*
 * Keeps each entry in one malloc'd node that sits in two structures at once: a singly linked
 * bucket chain for lookup by key and a doubly linked list in insertion order for iteration. Add
 * and AddReusingNode link a node into both through LinkNode, and RemoveKey takes it out of both.
 * The bucket array is made by the first add and grows once entries exceed twice the buckets. For a
 * refill, RecycleAllNodes parks the nodes, AddReusingNode takes them back, and FreeRecycledNodes
 * then releases the rest and corrects the count.
 */
#include "foundation/KeelOptimizedMap.h"

#include <cstdlib>
#include <cstring>

#include "foundation/HashBuckets.h"
#include "foundation/HashChainGrowth.h"

namespace {

bool SameKey(const CKeelOptimizedMapNode* node, int32_t low, int32_t high) {
  return node->nKeyLow == low && node->nKeyHigh == high;
}

// Adds a malloc'd copy of *value under key; the copy is freed again when the map refuses it.
template <typename T>
bool AddMallocCopy(CKeelOptimizedMap* map, int64_t key, const T* value) {
  if (value == nullptr) return false;
  // Uses malloc rather than new, because RemoveAndFree and RemoveAndFreeAll release values with
  // free().
  T* copy = static_cast<T*>(malloc(sizeof(T)));
  if (copy == nullptr) return false;
  *copy = *value;
  if (map->Add(key, copy)) return true;
  free(copy);
  return false;
}

}  // namespace

CKeelOptimizedMap::CKeelOptimizedMap()
    : m_ppBuckets(nullptr),
      m_nBucketCount(kInitialBucketCount),
      m_nCount(0),
      m_pCursor(nullptr),
      m_pFirst(nullptr),
      m_pLast(nullptr),
      m_pRecycled(nullptr) {}

CKeelOptimizedMap::~CKeelOptimizedMap() {
  RemoveAll();
  FreeNodeChain(m_pRecycled);
  free(m_ppBuckets);
}

void CKeelOptimizedMap::FreeNodeChain(CKeelOptimizedMapNode* first) {
  while (first != nullptr) {
    CKeelOptimizedMapNode* next = first->pNextInOrder;
    free(first);
    first = next;
  }
}

// Maps that live for one query hold a few keys in a thousand buckets: their buckets are found
// from the nodes rather than by clearing the whole array.
void CKeelOptimizedMap::ClearBuckets() {
  if (m_ppBuckets == nullptr) return;
  // With the initial 1009 buckets, 126 entries (1008) take the node walk and 127 (1016) the
  // memset. The walk reads the nodes, so callers clear the buckets before they free or park them.
  if (static_cast<int64_t>(m_nCount) * 8 < m_nBucketCount) {
    for (CKeelOptimizedMapNode* node = m_pFirst; node != nullptr; node = node->pNextInOrder)
      m_ppBuckets[GetHashBucket(node->nKeyLow, m_nBucketCount)] = nullptr;
  } else {
    memset(m_ppBuckets, 0, static_cast<size_t>(m_nBucketCount) * sizeof(void*));
  }
}

// Made by the first add: many maps live and die empty, and a thousand zeroed buckets are most of
// what such a map costs.
bool CKeelOptimizedMap::EnsureBuckets() {
  if (m_ppBuckets == nullptr && m_nBucketCount > 0)
    m_ppBuckets = AllocateHashBuckets<CKeelOptimizedMapNode>(m_nBucketCount);
  return m_ppBuckets != nullptr;
}

bool CKeelOptimizedMap::RemoveAll() {
  // A null array with a nonzero bucket count only means that nothing was added yet; zero buckets
  // mean that InitHashTable could not allocate.
  if (m_ppBuckets == nullptr && m_nBucketCount == 0) return false;
  ClearBuckets();
  FreeNodeChain(m_pFirst);
  FreeNodeChain(m_pRecycled);
  m_nCount = 0;
  m_pCursor = m_pFirst = m_pLast = m_pRecycled = nullptr;
  return true;
}

bool CKeelOptimizedMap::AddCopy(int64_t key, const int32_t* value) {
  return AddMallocCopy(this, key, value);
}

bool CKeelOptimizedMap::AddCopy(int64_t key, const int64_t* value) {
  return AddMallocCopy(this, key, value);
}

bool CKeelOptimizedMap::RemoveAndFreeAll() {
  if (m_pFirst == nullptr) return false;
  for (CKeelOptimizedMapNode* node = m_pFirst; node != nullptr; node = node->pNextInOrder) {
    // Each value must be a malloc block of its own, stored only once.
    free(node->pValue);
    node->pValue = nullptr;
  }
  return RemoveAll();
}

bool CKeelOptimizedMap::RemoveAndFree(int64_t key) {
  void* value = Lookup(key);
  // Lookup and RemoveKey both take the first match in the bucket chain, so the value freed below
  // is the one whose node went. Add refuses null values, so null means that the key is absent.
  if (value == nullptr || !RemoveKey(key)) return false;
  free(value);
  return true;
}

void CKeelOptimizedMap::LinkNode(CKeelOptimizedMapNode* node, int64_t key, void* value) {
  node->nKeyLow = KeyLowHalf(key);
  node->nKeyHigh = KeyHighHalf(key);
  node->pValue = value;
  uint32_t bucket = GetHashBucket(node->nKeyLow, m_nBucketCount);
  // Pushing at the chain head is what makes the newest entry of a repeated key come first. The
  // entry count is left to the caller.
  node->pNextInBucket = m_ppBuckets[bucket];
  m_ppBuckets[bucket] = node;
  LinkAtEnd(node);
}

void CKeelOptimizedMap::LinkAtEnd(CKeelOptimizedMapNode* node) {
  node->pPrevInOrder = m_pLast;
  node->pNextInOrder = nullptr;
  if (m_pLast != nullptr) {
    m_pLast->pNextInOrder = node;
  } else {
    m_pFirst = node;
  }
  m_pLast = node;
}

bool CKeelOptimizedMap::Add(int64_t key, void* value) {
  if (value == nullptr || !EnsureBuckets()) return false;
  CKeelOptimizedMapNode* node =
      static_cast<CKeelOptimizedMapNode*>(malloc(sizeof(CKeelOptimizedMapNode)));
  if (node == nullptr) return false;
  LinkNode(node, key, value);
  ++m_nCount;
  // With 1009 buckets the 2019th entry triggers growth. A failed growth is ignored: the entry is
  // in place, and the chains just get longer.
  if (m_nCount > 2 * static_cast<int64_t>(m_nBucketCount)) {
    GrowHashTable();
  }
  return true;
}

void CKeelOptimizedMap::UnlinkFromOrder(CKeelOptimizedMapNode* node) {
  if (node->pPrevInOrder != nullptr) {
    node->pPrevInOrder->pNextInOrder = node->pNextInOrder;
  } else {
    m_pFirst = node->pNextInOrder;
  }
  if (node->pNextInOrder != nullptr) {
    node->pNextInOrder->pPrevInOrder = node->pPrevInOrder;
  } else {
    m_pLast = node->pPrevInOrder;
  }
}

bool CKeelOptimizedMap::RemoveKey(int64_t key) {
  // The cursor might stand on the node about to be freed. It is cleared even when the key turns
  // out to be absent.
  m_pCursor = nullptr;
  if (m_ppBuckets == nullptr) return false;
  int32_t low = KeyLowHalf(key);
  int32_t high = KeyHighHalf(key);
  CKeelOptimizedMapNode** link = &m_ppBuckets[GetHashBucket(low, m_nBucketCount)];
  while (*link != nullptr && !SameKey(*link, low, high)) link = &(*link)->pNextInBucket;
  CKeelOptimizedMapNode* node = *link;
  if (node == nullptr) return false;
  *link = node->pNextInBucket;
  UnlinkFromOrder(node);
  free(node);
  if (m_nCount > 0) --m_nCount;
  return true;
}

CKeelOptimizedMapNode* CKeelOptimizedMap::FindNode(int64_t key) const {
  if (m_ppBuckets == nullptr) return nullptr;
  int32_t low = KeyLowHalf(key);
  int32_t high = KeyHighHalf(key);
  CKeelOptimizedMapNode* node = m_ppBuckets[GetHashBucket(low, m_nBucketCount)];
  while (node != nullptr && !SameKey(node, low, high)) node = node->pNextInBucket;
  return node;
}

void* CKeelOptimizedMap::Lookup(int64_t key) const {
  CKeelOptimizedMapNode* node = FindNode(key);
  return node != nullptr ? node->pValue : nullptr;
}

bool CKeelOptimizedMap::GetCurrentKey(int64_t* key) const {
  if (m_pCursor == nullptr || key == nullptr) return false;
  *key = KeyFromHalves(m_pCursor->nKeyLow, m_pCursor->nKeyHigh);
  return true;
}

bool CKeelOptimizedMap::RecycleAllNodes() {
  if (m_ppBuckets == nullptr && m_nBucketCount == 0) return false;
  ClearBuckets();
  if (m_pLast != nullptr) {
    // Puts the whole ordered list in front of nodes still parked from before, through the same
    // pNextInOrder links. The stale bucket links are overwritten when LinkNode reuses a node.
    m_pLast->pNextInOrder = m_pRecycled;
    m_pRecycled = m_pFirst;
  }
  m_pCursor = m_pFirst = m_pLast = nullptr;
  return true;
}

bool CKeelOptimizedMap::AddReusingNode(int64_t key, void* value) {
  if (m_pRecycled == nullptr) return Add(key, value);
  // Checked before a node is taken, so a refused add leaves it parked.
  if (value == nullptr || !EnsureBuckets()) return false;
  CKeelOptimizedMapNode* node = m_pRecycled;
  m_pRecycled = node->pNextInOrder;
  LinkNode(node, key, value);
  return true;
}

bool CKeelOptimizedMap::FreeRecycledNodes() {
  if (m_nCount == 0 && m_pRecycled == nullptr) return false;
  while (m_pRecycled != nullptr) {
    CKeelOptimizedMapNode* next = m_pRecycled->pNextInOrder;
    free(m_pRecycled);
    m_pRecycled = next;
    // After 5 nodes were parked and 3 reused the count is still 5; freeing the other 2 brings it
    // to 3.
    if (m_nCount > 0) --m_nCount;
  }
  return true;
}

bool CKeelOptimizedMap::InitHashTable(int32_t buckets) {
  if (buckets < 2) return false;
  RemoveAll();
  // RemoveAll keeps the array, so it is released here. If the new one cannot be made, the map has
  // no array and zero buckets, and adds fail until a later call succeeds.
  free(m_ppBuckets);
  m_ppBuckets = AllocateHashBuckets<CKeelOptimizedMapNode>(buckets);
  m_nBucketCount = m_ppBuckets != nullptr ? buckets : 0;
  m_nCount = 0;
  m_pCursor = nullptr;
  return m_ppBuckets != nullptr;
}

void* CKeelOptimizedMap::GetFirst() {
  m_pCursor = m_pFirst;
  return m_pCursor != nullptr ? m_pCursor->pValue : nullptr;
}

void* CKeelOptimizedMap::GetNext() {
  if (m_pCursor == nullptr) return nullptr;
  // Stepping off the last node clears the cursor, so further calls keep giving null until GetFirst
  // or GetLast sets it again.
  m_pCursor = m_pCursor->pNextInOrder;
  return m_pCursor != nullptr ? m_pCursor->pValue : nullptr;
}

void* CKeelOptimizedMap::GetLast() {
  m_pCursor = m_pLast;
  return m_pCursor != nullptr ? m_pCursor->pValue : nullptr;
}

bool CKeelOptimizedMap::EndIteration() {
  m_pCursor = nullptr;
  return true;
}

bool CKeelOptimizedMap::InitHashTableForCount(int32_t count) {
  // InitHashTable empties the map, so one with entries is refused. The count also catches parked
  // nodes that wait for a refill.
  if (m_nCount != 0 || m_pFirst != nullptr) return false;
  int32_t buckets = 0;
  return GetBucketCountForEntries(count, &buckets) && InitHashTable(buckets);
}

bool CKeelOptimizedMap::GrowHashTable() {
  if (m_ppBuckets == nullptr) return false;
  int32_t newCount = 0;
  CKeelOptimizedMapNode** buckets =
      GrowHashChains<CKeelOptimizedMapNode, &CKeelOptimizedMapNode::pNextInBucket>(
          m_ppBuckets, m_nBucketCount, &newCount);
  if (buckets == nullptr) return false;
  // Only the bucket links were regrouped, so insertion order survives the growth.
  free(m_ppBuckets);
  m_ppBuckets = buckets;
  m_nBucketCount = newCount;
  m_pCursor = nullptr;
  return true;
}
