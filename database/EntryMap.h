#pragma once
// Engine hash maps keyed by 64-bit integers. They share the bucket rule of the foundation's
// CInclusionMap: the bucket of a key is the magnitude of its signed low half modulo the bucket
// count; 1,009 buckets at construction; when the count passes twice the bucket count the table
// grows to GetNextPrime(2 x buckets) and every node moves to the head of its new bucket.
// None of them locks: their owners' locks guard them.

#include <cstdint>

#include "foundation/HashBuckets.h"

// The bucket of a key, shared by the three engine maps.
inline uint32_t EngineBucketOf(int64_t key, int32_t buckets) {
  return GetHashBucket(KeyLowHalf(key), buckets);
}

// Identifier -> pointer (a row dictionary's entries). Values are not owned. Iteration runs in
// bucket order, most recently added first within a bucket; this is the order of table scans and
// of compaction.
class CEntryMap {
 public:
  CEntryMap();
  virtual ~CEntryMap();
  // Frees every node, not the values; false when it was empty or has no bucket array.
  virtual bool RemoveAll();
  // No test for a repeated key; false when memory runs out or there is no bucket array.
  virtual bool Add(int64_t key, void* value);
  virtual bool Remove(int64_t key);
  virtual bool Contains(int64_t key) const;
  virtual void* Lookup(int64_t key) const;
  // Buckets below 2 are refused; otherwise the map is emptied and re-allocated.
  virtual bool InitHashTable(int32_t buckets);

  // Only while empty: sizes the table for count entries (GetNextPrime(count x 1.5)).
  bool InitHashTableForCount(int32_t count);
  void* GetFirst();
  void* GetNext();
  void EndIteration();
  int32_t GetCount() const { return m_nCount; }
  int32_t GetBucketCount() const { return m_nBuckets; }

 private:
  struct Node {
    int64_t key;
    void* value;
    Node* next;
  };
  void Grow();
  void* AdvanceFrom(Node* node, int32_t bucket);

  Node** m_pBuckets = nullptr;
  int32_t m_nBuckets = 0;
  int32_t m_nCount = 0;
  Node* m_pCursor = nullptr;
  int32_t m_nCursorBucket = -1;

  CEntryMap(const CEntryMap&) = delete;
  CEntryMap& operator=(const CEntryMap&) = delete;
};
