#pragma once
// Engine hash maps keyed by 64-bit integers, on the chained buckets of EngineBucketTable.h (the
// bucket rule, the growth and the cursor are described there). None of them locks: their owners'
// locks guard them.

#include <cstdint>

#include "database/EngineBucketTable.h"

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
  int32_t GetCount() const { return m_table.GetCount(); }
  int32_t GetBucketCount() const { return m_table.GetBucketCount(); }

 private:
  struct Node {
    int64_t key;
    void* value;
    Node* next;
  };
  Node* FindNode(int64_t key) const;

  CEngineBucketTable<Node> m_table;

  CEntryMap(const CEntryMap&) = delete;
  CEntryMap& operator=(const CEntryMap&) = delete;
};
