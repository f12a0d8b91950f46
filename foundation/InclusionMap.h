#pragma once
// Set of 64-bit keys given as two 32-bit halves (a row identifier), as chained hash buckets.
// Add does not test for presence: callers test Contains first, and a repeated Add stores a
// second node. Iteration runs in bucket order, not insertion order; Remove, RemoveAll,
// InitHashTable and growth end a running iteration.
//
// Nodes come from slabs of the set's own, each twice the last up to a limit: a value set of an
// index holds tens of thousands of rows, and a node of its own each cost an allocation on the
// index's load and as much again in allocator headers. A removed node waits for the next Add;
// emptying the set frees the slabs whole.
//
// No lock: the owner guards a set that several threads reach.

#include <cstdint>

#include "foundation/NodeSlabs.h"

struct CInclusionMapNode {
  int32_t nKeyLow;
  int32_t nKeyHigh;
  CInclusionMapNode* pNext;
};

class CInclusionMap {
 public:
  static const int32_t kInitialBucketCount = 1009;

  CInclusionMap();
  virtual ~CInclusionMap();

  // False when the set was already empty.
  virtual bool RemoveAll();
  // False without a bucket array or when memory runs out.
  virtual bool Add(int32_t low, int32_t high);
  // Ends any iteration, then removes one node of the key; false when absent.
  virtual bool Remove(int32_t low, int32_t high);
  virtual bool Contains(int32_t low, int32_t high) const;
  // Empties the set and replaces the bucket array; fewer than 2 buckets are refused.
  virtual bool InitHashTable(int32_t buckets);

  const CInclusionMapNode* GetFirst();
  const CInclusionMapNode* GetNext();
  // Every key in the order GetFirst and GetNext give them, leaving the cursor alone, until
  // visit(node) returns false (then false): a walk of a large set without a call per key.
  template <typename Visit>
  bool VisitNodes(Visit visit) const {
    if (m_ppBuckets == nullptr) return true;
    for (int32_t b = m_nLowBucket; b <= m_nHighBucket && b < m_nBucketCount; ++b)
      for (const CInclusionMapNode* node = m_ppBuckets[b]; node != nullptr; node = node->pNext)
        if (!visit(*node)) return false;
    return true;
  }
  // Sizes an empty set for count keys so that filling it never grows it; false otherwise.
  bool InitHashTableForCount(int32_t count);
  bool GrowHashTable();

  int32_t GetCount() const { return m_nCount; }
  int32_t GetBucketCount() const { return m_nBucketCount; }

 private:
  bool EnsureBuckets();
  const CInclusionMapNode* FirstFromBucket(int32_t bucket);
  void FreeAllNodes();

  CInclusionMapNode** m_ppBuckets;
  int32_t m_nBucketCount;
  int32_t m_nCount;
  CInclusionMapNode* m_pCursor;
  int32_t m_nCursorBucket;
  // No bucket outside [m_nLowBucket, m_nHighBucket] holds a key.
  int32_t m_nLowBucket;
  int32_t m_nHighBucket;
  CNodeSlabs<CInclusionMapNode, &CInclusionMapNode::pNext, 32, 16384> m_nodes;

  CInclusionMap(const CInclusionMap&) = delete;
  CInclusionMap& operator=(const CInclusionMap&) = delete;
};
