#include "database/VolatileIndex.h"

CVolatileIndex::CVolatileIndex() = default;

CVolatileIndex::~CVolatileIndex() = default;

bool CVolatileIndex::SetMemoryManager(CCacheMemoryManager* pool) { return m_table.SetPool(pool); }

bool CVolatileIndex::RemoveAll() { return m_table.Clear(); }

bool CVolatileIndex::Add(int64_t key, int64_t value) {
  Node* node = m_table.Insert(key);
  if (!node) return false;
  node->value = value;
  return true;
}

bool CVolatileIndex::Remove(int64_t key, int64_t value) {
  return m_table.RemoveFirst(key, [value](const Node& n) { return n.value == value; });
}

bool CVolatileIndex::RemovePair(int64_t key, int64_t value) {
  return m_table.RemoveFirst(
      key, [key, value](const Node& n) { return n.key == key && n.value == value; });
}

bool CVolatileIndex::ContainsKey(int64_t key) const {
  return m_table.Find(key, [key](const Node& n) { return n.key == key; }) != nullptr;
}

bool CVolatileIndex::ContainsPair(int64_t key, int64_t value) const {
  return m_table.Find(key, [key, value](const Node& n) {
    return n.key == key && n.value == value;
  }) != nullptr;
}

const CVolatileIndex::Node* CVolatileIndex::FindFirst(int64_t key) {
  return m_table.FirstWithKey(key);
}

const CVolatileIndex::Node* CVolatileIndex::FindNext(int64_t key) {
  return m_table.NextWithKey(key);
}

const CVolatileIndex::Node* CVolatileIndex::GetFirst() { return m_table.First(); }

const CVolatileIndex::Node* CVolatileIndex::GetNext() { return m_table.Next(); }

void CVolatileIndex::EndIteration() { m_table.EndIteration(); }

bool CVolatileIndex::InitHashTable(int32_t buckets) { return m_table.Reallocate(buckets); }

bool CVolatileIndex::InitHashTableForCount(int32_t count) {
  if (m_table.GetCount() != 0) return false;
  return InitHashTable(CEngineBucketTable<Node>::BucketsForCount(count));
}
