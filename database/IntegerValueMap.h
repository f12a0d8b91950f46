#pragma once
// Row identifier -> 64-bit value (an index's entry offsets). A repeated key is not refused;
// Lookup finds the value added last. Bucket rule and growth as in EngineBucketTable.h.

#include <cstdint>

#include "database/EngineBucketTable.h"

class CIntegerValueMap {
 public:
  CIntegerValueMap();
  virtual ~CIntegerValueMap();
  virtual bool RemoveAll();
  virtual bool Add(int64_t key, int64_t value);
  virtual bool Remove(int64_t key);
  virtual bool Contains(int64_t key) const;
  // Pointer to the value held in the node, or null; valid until the next change of the map.
  virtual int64_t* Lookup(int64_t key) const;
  virtual bool InitHashTable(int32_t buckets);

  bool InitHashTableForCount(int32_t count);
  // Only while empty: nodes then come from, and go back to, the pool.
  bool SetMemoryManager(CCacheMemoryManager* pool);
  int32_t GetCount() const { return m_table.GetCount(); }

 private:
  struct Node {
    int64_t key;
    int64_t value;
    Node* next;
  };

  CEngineBucketTable<Node> m_table;

  CIntegerValueMap(const CIntegerValueMap&) = delete;
  CIntegerValueMap& operator=(const CIntegerValueMap&) = delete;
};
