#pragma once
// The pair form of a column index: value key -> row identifier, several rows per key. The rows
// of one key come most recently added first. Bucket rule and growth as in EngineBucketTable.h.
//
// A value that many rows share (a check number of 0, one amount) puts all of them in one chain,
// so a row is found through a second chain instead, by row identifier: each node is also linked
// into a row bucket, and the key chains are linked both ways, so a row's removal costs no walk of
// its key's rows.

#include <cstdint>
#include <functional>

#include "database/EngineBucketTable.h"

class CVolatileIndex {
 public:
  struct Node {
    int64_t value;  // the row identifier
    int64_t key;    // the value key
    Node* next;
    Node* prev;
    Node* rowNext;  // the next node of the same row bucket
  };

  CVolatileIndex();
  virtual ~CVolatileIndex();  // frees the row buckets; the table frees the nodes
  virtual bool RemoveAll();

  bool Add(int64_t key, int64_t value);
  // Removes the first node of the key's bucket whose value matches, whatever its key: a row is
  // filed under one key only, so that node is the row's pair.
  bool Remove(int64_t key, int64_t value);
  // Removes the node holding exactly this key and value.
  bool RemovePair(int64_t key, int64_t value);
  bool ContainsKey(int64_t key) const;
  bool ContainsPair(int64_t key, int64_t value) const;
  // The key the row is filed under (its newest node), found through its row bucket; false when
  // the row is not filed or there are no row buckets.
  bool FindKeyOfValue(int64_t value, int64_t* key) const;
  const Node* FindFirst(int64_t key);
  const Node* FindNext(int64_t key);
  // Every pair, in the order the nodes lie in memory instead of the buckets' (a walk of a
  // large index then reads its memory in order), until visit returns false; false when it did.
  bool VisitInMemoryOrder(const std::function<bool(const Node& node)>& visit);
  const Node* GetFirst();
  const Node* GetNext();
  void EndIteration();

  bool InitHashTable(int32_t buckets);
  bool InitHashTableForCount(int32_t count);
  // Only while empty: nodes then come from, and go back to, the pool.
  bool SetMemoryManager(CCacheMemoryManager* pool);
  int32_t GetCount() const { return m_table.GetCount(); }

 private:
  Node* FindRow(int64_t key, int64_t value) const;
  void RemoveNode(Node* node);
  bool LinkRow(Node* node);
  void UnlinkRow(Node* node);
  bool RebuildRowBuckets();

  CEngineBucketTable<Node> m_table;
  // Row buckets: as many as the key table has, by the same rule applied to the row identifier.
  Node** m_pRowBuckets = nullptr;
  int32_t m_nRowBuckets = 0;

  CVolatileIndex(const CVolatileIndex&) = delete;
  CVolatileIndex& operator=(const CVolatileIndex&) = delete;
};
