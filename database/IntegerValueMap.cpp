/*
 * Maps 64-bit keys to values by handing each operation to a bucket table, with a comparison of the
 * full key to tell apart entries that share a bucket.
 */
#include "database/IntegerValueMap.h"

CIntegerValueMap::CIntegerValueMap() = default;

CIntegerValueMap::~CIntegerValueMap() = default;

bool CIntegerValueMap::SetMemoryManager(CCacheMemoryManager* pool) { return m_table.SetPool(pool); }

bool CIntegerValueMap::RemoveAll() { return m_table.Clear(); }

bool CIntegerValueMap::Add(int64_t key, int64_t value) {
  Node* node = m_table.Insert(key);
  if (!node) return false;
  node->value = value;
  return true;
}

// Takes out one entry per call: after Add(7, 100) and Add(7, 200), a single Remove(7) still leaves
// an entry for 7.
bool CIntegerValueMap::Remove(int64_t key) {
  return m_table.RemoveFirst(key, [key](const Node& n) { return n.key == key; });
}

bool CIntegerValueMap::Contains(int64_t key) const { return Lookup(key) != nullptr; }

int64_t* CIntegerValueMap::Lookup(int64_t key) const {
  Node* node = m_table.Find(key, [key](const Node& n) { return n.key == key; });
  return node ? &node->value : nullptr;
}

bool CIntegerValueMap::InitHashTable(int32_t buckets) { return m_table.Reallocate(buckets); }

// Meant for before a load: a map that already holds entries returns false and keeps its buckets.
bool CIntegerValueMap::InitHashTableForCount(int32_t count) {
  if (m_table.GetCount() != 0) return false;
  return InitHashTable(CEngineBucketTable<Node>::BucketsForCount(count));
}
