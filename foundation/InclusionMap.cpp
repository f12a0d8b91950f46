/*
 * Keeps keys in chains hung from an array of bucket heads, choosing the bucket from the low half
 * alone and comparing both halves along the chain. Add takes the array on first use, puts the new
 * node at the head of its chain and widens the low and high bucket marks; clearing and walking
 * stay between those marks. One cursor, shared by GetFirst and GetNext, carries a walk, and calls
 * that free nodes or relink chains reset it.
 */
#include "foundation/InclusionMap.h"

#include <cstdlib>
#include <cstring>

#include "foundation/HashBuckets.h"
#include "foundation/HashChainGrowth.h"

// The low mark above the high one is the empty range: loops between them run no times, and the
// first Add sets both.
CInclusionMap::CInclusionMap()
    : m_ppBuckets(nullptr),
      m_nBucketCount(kInitialBucketCount),
      m_nCount(0),
      m_pCursor(nullptr),
      m_nCursorBucket(0),
      m_nLowBucket(kInitialBucketCount),
      m_nHighBucket(-1) {}

CInclusionMap::~CInclusionMap() {
  FreeAllNodes();
  free(m_ppBuckets);
}

// Most sets live for one query and hold a handful of keys or none: the bucket array is taken on
// the first addition, and emptying and walking keep to the buckets that keys were added to.
bool CInclusionMap::EnsureBuckets() {
  if (m_ppBuckets != nullptr) return true;
  if (m_nBucketCount < 2) return false;
  m_ppBuckets = AllocateHashBuckets<CInclusionMapNode>(m_nBucketCount);
  return m_ppBuckets != nullptr;
}

void CInclusionMap::FreeAllNodes() {
  m_nodes.FreeAll();
  if (m_ppBuckets == nullptr) return;
  // With a count of 0 the heads are null already, since Remove unlinks each node, so the clearing
  // can be skipped.
  if (m_nCount > 0 && m_nLowBucket <= m_nHighBucket && m_nLowBucket < m_nBucketCount) {
    const int32_t high = m_nHighBucket < m_nBucketCount ? m_nHighBucket : m_nBucketCount - 1;
    memset(m_ppBuckets + m_nLowBucket, 0,
           sizeof(CInclusionMapNode*) * static_cast<size_t>(high - m_nLowBucket + 1));
  }
  m_nCount = 0;
  m_pCursor = nullptr;
  m_nCursorBucket = 0;
  m_nLowBucket = m_nBucketCount;
  m_nHighBucket = -1;
}

bool CInclusionMap::RemoveAll() {
  const bool had = m_nCount > 0;
  // A set whose keys were all removed one by one still holds their slabs.
  if (had || m_nodes.HasSlabs()) FreeAllNodes();
  return had;
}

bool CInclusionMap::Add(int32_t low, int32_t high) {
  if (!EnsureBuckets()) return false;
  CInclusionMapNode* node = m_nodes.New();
  if (node == nullptr) return false;
  node->nKeyLow = low;
  node->nKeyHigh = high;
  const int32_t bucket = static_cast<int32_t>(GetHashBucket(low, m_nBucketCount));
  node->pNext = m_ppBuckets[bucket];
  m_ppBuckets[bucket] = node;
  if (bucket < m_nLowBucket) m_nLowBucket = bucket;
  if (bucket > m_nHighBucket) m_nHighBucket = bucket;
  ++m_nCount;
  // With 1009 buckets the 2019th key sets off the growth. Its result is not needed: on failure the
  // old array stays, the key is stored and the chains just get longer.
  if (m_nCount > 2 * static_cast<int64_t>(m_nBucketCount)) GrowHashTable();
  return true;
}

bool CInclusionMap::Remove(int32_t low, int32_t high) {
  m_pCursor = nullptr;
  if (m_ppBuckets == nullptr) return false;
  // link points at the pointer that leads to the node, so a chain head and a later node are
  // unlinked the same way.
  CInclusionMapNode** link = &m_ppBuckets[GetHashBucket(low, m_nBucketCount)];
  while (*link != nullptr && ((*link)->nKeyLow != low || (*link)->nKeyHigh != high)) {
    link = &(*link)->pNext;
  }
  CInclusionMapNode* node = *link;
  if (node == nullptr) return false;
  *link = node->pNext;
  m_nodes.Release(node);
  --m_nCount;
  return true;
}

bool CInclusionMap::Contains(int32_t low, int32_t high) const {
  if (m_ppBuckets == nullptr) return false;
  for (const CInclusionMapNode* node = m_ppBuckets[GetHashBucket(low, m_nBucketCount)];
       node != nullptr; node = node->pNext) {
    if (node->nKeyLow == low && node->nKeyHigh == high) return true;
  }
  return false;
}

bool CInclusionMap::InitHashTable(int32_t buckets) {
  if (buckets < 2) return false;
  FreeAllNodes();
  free(m_ppBuckets);
  m_ppBuckets = AllocateHashBuckets<CInclusionMapNode>(buckets);
  // A count of 0 makes EnsureBuckets refuse, so Add fails until a later InitHashTable gets its
  // array.
  m_nBucketCount = m_ppBuckets != nullptr ? buckets : 0;
  m_nLowBucket = m_nBucketCount;
  m_nHighBucket = -1;
  return m_ppBuckets != nullptr;
}

const CInclusionMapNode* CInclusionMap::FirstFromBucket(int32_t bucket) {
  m_pCursor = nullptr;
  if (m_ppBuckets == nullptr) return nullptr;
  if (bucket < m_nLowBucket) bucket = m_nLowBucket;
  for (int32_t b = bucket; b <= m_nHighBucket && b < m_nBucketCount; ++b) {
    if (m_ppBuckets[b] != nullptr) {
      m_pCursor = m_ppBuckets[b];
      m_nCursorBucket = b;
      break;
    }
  }
  return m_pCursor;
}

const CInclusionMapNode* CInclusionMap::GetFirst() { return FirstFromBucket(0); }

const CInclusionMapNode* CInclusionMap::GetNext() {
  if (m_pCursor == nullptr) return nullptr;
  if (m_pCursor->pNext != nullptr) {
    m_pCursor = m_pCursor->pNext;
    return m_pCursor;
  }
  return FirstFromBucket(m_nCursorBucket + 1);
}

bool CInclusionMap::InitHashTableForCount(int32_t count) {
  if (m_nCount != 0) return false;
  int32_t buckets = 0;
  return GetBucketCountForEntries(count, &buckets) && InitHashTable(buckets);
}

bool CInclusionMap::GrowHashTable() {
  if (!EnsureBuckets()) return false;
  int32_t newCount = 0;
  CInclusionMapNode** buckets = GrowHashChains<CInclusionMapNode, &CInclusionMapNode::pNext>(
      m_ppBuckets, m_nBucketCount, &newCount);
  if (buckets == nullptr) return false;
  free(m_ppBuckets);
  m_ppBuckets = buckets;
  m_nBucketCount = newCount;
  // The rehash does not report which buckets it filled, so the marks open to the whole array.
  m_nLowBucket = 0;
  m_nHighBucket = newCount - 1;
  m_pCursor = nullptr;
  return true;
}
