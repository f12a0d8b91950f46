/*
 * Forwards a map with 64-bit keys to a chained bucket table, passing a predicate on the full key
 * because different keys can share a bucket.
 */
#include "database/EntryMap.h"

CEntryMap::CEntryMap() = default;

CEntryMap::~CEntryMap() = default;

bool CEntryMap::RemoveAll() { return m_table.Clear(); }

bool CEntryMap::Add(int64_t key, void* value) {
  Node* node = m_table.Insert(key);
  if (!node) return false;
  node->value = value;
  return true;
}

bool CEntryMap::Remove(int64_t key) {
  return m_table.RemoveFirst(key, [key](const Node& n) { return n.key == key; });
}

bool CEntryMap::Contains(int64_t key) const { return FindNode(key) != nullptr; }

// A stored null reads the same as a missing key; Contains tells them apart.
void* CEntryMap::Lookup(int64_t key) const {
  Node* node = FindNode(key);
  return node ? node->value : nullptr;
}

CEntryMap::Node* CEntryMap::FindNode(int64_t key) const {
  return m_table.Find(key, [key](const Node& n) { return n.key == key; });
}

bool CEntryMap::InitHashTable(int32_t buckets) { return m_table.Reallocate(buckets); }

bool CEntryMap::InitHashTableForCount(int32_t count) {
  // InitHashTable empties the map, so a filled one is refused here rather than losing its entries.
  if (m_table.GetCount() != 0) return false;
  return InitHashTable(CEngineBucketTable<Node>::BucketsForCount(count));
}

void* CEntryMap::GetFirst() {
  Node* node = m_table.First();
  return node ? node->value : nullptr;
}

// A stored null also looks like the end of the iteration.
void* CEntryMap::GetNext() {
  Node* node = m_table.Next();
  return node ? node->value : nullptr;
}

void CEntryMap::EndIteration() { m_table.EndIteration(); }
