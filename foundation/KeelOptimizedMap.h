#pragma once
// Chained hash map from a 64-bit key to a pointer that also remembers insertion order, so that it
// serves as an ordered collection too. It never frees its values, except through RemoveAndFree and
// RemoveAndFreeAll, which release them with free() (values from AddCopy or other malloc blocks).
//
// A repeated key is not refused: the newest node of a key heads its bucket chain, so Lookup and
// RemoveKey find it first, and growth keeps that order.
//
// One iteration cursor per map: GetFirst, GetNext until null, EndIteration. Loops over one map do
// not nest. Add and Lookup leave the cursor in place; growth, RemoveKey, RemoveAll and
// InitHashTable clear it, which ends a running loop.
//
// No lock: the owner guards a map that several threads reach.

#include <cstdint>

struct CKeelOptimizedMapNode {
  int32_t nKeyLow;
  int32_t nKeyHigh;
  void* pValue;
  CKeelOptimizedMapNode* pNextInBucket;
  CKeelOptimizedMapNode* pPrevInOrder;
  CKeelOptimizedMapNode* pNextInOrder;
};

class CKeelOptimizedMap {
 public:
  static const int32_t kInitialBucketCount = 1009;

  CKeelOptimizedMap();
  virtual ~CKeelOptimizedMap();

  // Frees every node, values untouched; false when the bucket array could not be made.
  virtual bool RemoveAll();
  // Add of a malloc'd copy of *value; false for a null pointer or when memory runs out.
  virtual bool AddCopy(int64_t key, const int32_t* value);
  virtual bool AddCopy(int64_t key, const int64_t* value);
  // free() of every value in insertion order, then RemoveAll; false when the map is empty.
  virtual bool RemoveAndFreeAll();
  // Lookup, RemoveKey, then free() of the value; false when the key is absent.
  virtual bool RemoveAndFree(int64_t key);
  // False for a null value, or when memory runs out (map unchanged). The first add makes the
  // bucket array.
  virtual bool Add(int64_t key, void* value);
  // Clears the cursor, then removes the newest node of the key; false when absent.
  virtual bool RemoveKey(int64_t key);
  virtual void* Lookup(int64_t key) const;
  virtual bool GetCurrentKey(int64_t* key) const;
  // Keeps every node for AddReusingNode and empties the table; the entry count stays, because
  // the refill is expected to bring about as many entries back.
  virtual bool RecycleAllNodes();
  // Add with a node from the recycled ones, leaving the entry count unchanged; plain Add when
  // none is left.
  virtual bool AddReusingNode(int64_t key, void* value);
  // Frees the recycled nodes that were not reused and lowers the entry count by their number.
  virtual bool FreeRecycledNodes();
  // Empties the map and replaces the bucket array; fewer than 2 buckets are refused.
  virtual bool InitHashTable(int32_t buckets);

  void* GetFirst();
  void* GetNext();
  void* GetLast();
  bool EndIteration();
  // Sizes an empty map for count entries so that filling it never grows it; false otherwise.
  bool InitHashTableForCount(int32_t count);
  bool GrowHashTable();
  void LinkAtEnd(CKeelOptimizedMapNode* node);

  int32_t GetCount() const { return m_nCount; }
  int32_t GetBucketCount() const { return m_nBucketCount; }

 private:
  CKeelOptimizedMapNode* FindNode(int64_t key) const;
  void LinkNode(CKeelOptimizedMapNode* node, int64_t key, void* value);
  void UnlinkFromOrder(CKeelOptimizedMapNode* node);
  void FreeNodeChain(CKeelOptimizedMapNode* first);
  void ClearBuckets();
  bool EnsureBuckets();

  CKeelOptimizedMapNode** m_ppBuckets;
  int32_t m_nBucketCount;
  int32_t m_nCount;
  CKeelOptimizedMapNode* m_pCursor;
  CKeelOptimizedMapNode* m_pFirst;
  CKeelOptimizedMapNode* m_pLast;
  // Recycled nodes, chained through pNextInOrder. Kept apart from the cursor so that an
  // iteration between RecycleAllNodes and FreeRecycledNodes cannot lose them.
  CKeelOptimizedMapNode* m_pRecycled;

  CKeelOptimizedMap(const CKeelOptimizedMap&) = delete;
  CKeelOptimizedMap& operator=(const CKeelOptimizedMap&) = delete;
};
