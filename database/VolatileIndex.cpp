#include "database/VolatileIndex.h"

#include <cstdlib>
#include <cstring>
#include <vector>

CVolatileIndex::CVolatileIndex() { RebuildRowBuckets(); }

CVolatileIndex::~CVolatileIndex() {
  m_table.Clear();
  free(m_pRowBuckets);
}

bool CVolatileIndex::SetMemoryManager(CCacheMemoryManager* pool) { return m_table.SetPool(pool); }

bool CVolatileIndex::RemoveAll() {
  bool had = m_table.Clear();
  RebuildRowBuckets();
  return had;
}

// Sizes the row buckets to the key table's and links every node into them again; false (and no
// row buckets, which every look-up then tolerates) when memory runs out. An empty index keeps
// none: the first add makes them.
bool CVolatileIndex::RebuildRowBuckets() {
  if (m_table.GetCount() == 0) {
    free(m_pRowBuckets);
    m_pRowBuckets = nullptr;
    m_nRowBuckets = 0;
    return true;
  }
  const int32_t buckets = m_table.GetBucketCount();
  if (buckets != m_nRowBuckets || !m_pRowBuckets) {
    free(m_pRowBuckets);
    m_pRowBuckets = buckets > 0 ? reinterpret_cast<Node**>(AllocateZeroedBuckets(buckets)) : nullptr;
    m_nRowBuckets = m_pRowBuckets ? buckets : 0;
  } else {
    memset(m_pRowBuckets, 0, sizeof(Node*) * static_cast<size_t>(m_nRowBuckets));
  }
  if (!m_pRowBuckets) return false;
  // Newest first within a key stays newest first within a row: the walk meets a bucket's nodes
  // newest first, so they are linked at the tail.
  std::vector<Node*> tails(static_cast<size_t>(m_nRowBuckets), nullptr);
  for (Node* n = m_table.First(); n; n = m_table.Next()) {
    uint32_t b = EngineBucketOf(n->value, m_nRowBuckets);
    n->rowNext = nullptr;
    if (tails[b])
      tails[b]->rowNext = n;
    else
      m_pRowBuckets[b] = n;
    tails[b] = n;
  }
  m_table.EndIteration();
  return true;
}

bool CVolatileIndex::LinkRow(Node* node) {
  if (m_nRowBuckets != m_table.GetBucketCount()) {
    // The first pair of an empty index is the only one to link: a walk of the table for the
    // others would only pass its empty buckets (and a load sizes them for all of its rows).
    if (m_table.GetCount() != 1 || m_table.GetBucketCount() < 1) return RebuildRowBuckets();
    free(m_pRowBuckets);
    m_pRowBuckets = reinterpret_cast<Node**>(AllocateZeroedBuckets(m_table.GetBucketCount()));
    m_nRowBuckets = m_pRowBuckets ? m_table.GetBucketCount() : 0;
  }
  if (!m_pRowBuckets) return false;
  uint32_t b = EngineBucketOf(node->value, m_nRowBuckets);
  node->rowNext = m_pRowBuckets[b];
  m_pRowBuckets[b] = node;
  return true;
}

void CVolatileIndex::UnlinkRow(Node* node) {
  if (!m_pRowBuckets) return;
  for (Node** link = &m_pRowBuckets[EngineBucketOf(node->value, m_nRowBuckets)]; *link;
       link = &(*link)->rowNext) {
    if (*link == node) {
      *link = node->rowNext;
      return;
    }
  }
}

namespace {
// The row link of a removed node, which waits in its slab for the next add: a walk in memory
// order passes over it.
CVolatileIndex::Node g_removed;
}  // namespace

void CVolatileIndex::RemoveNode(Node* node) {
  UnlinkRow(node);
  m_table.Remove(node);
  node->rowNext = &g_removed;
}

bool CVolatileIndex::VisitInMemoryOrder(const std::function<bool(const Node& node)>& visit) {
  bool more = true;
  const bool walked = m_table.VisitCarvedNodes([&](const Node* node) {
    if (node->rowNext != &g_removed) more = visit(*node);
    return more;
  });
  if (walked) return more;
  for (const Node* node = m_table.First(); node && more; node = m_table.Next()) more = visit(*node);
  m_table.EndIteration();
  return more;
}

// The newest node holding exactly this key and row.
CVolatileIndex::Node* CVolatileIndex::FindRow(int64_t key, int64_t value) const {
  if (!m_pRowBuckets) {
    return m_table.Find(key, [key, value](const Node& n) { return n.key == key && n.value == value; });
  }
  for (Node* n = m_pRowBuckets[EngineBucketOf(value, m_nRowBuckets)]; n; n = n->rowNext)
    if (n->value == value && n->key == key) return n;
  return nullptr;
}

bool CVolatileIndex::Add(int64_t key, int64_t value) {
  Node* node = m_table.Insert(key);
  if (!node) return false;
  node->value = value;
  node->rowNext = nullptr;
  LinkRow(node);
  return true;
}

bool CVolatileIndex::Remove(int64_t key, int64_t value) {
  Node* node = m_table.Find(key, [value](const Node& n) { return n.value == value; });
  if (!node) return false;
  RemoveNode(node);
  return true;
}

bool CVolatileIndex::RemovePair(int64_t key, int64_t value) {
  Node* node = FindRow(key, value);
  if (!node) return false;
  RemoveNode(node);
  return true;
}

bool CVolatileIndex::ContainsKey(int64_t key) const {
  return m_table.Find(key, [key](const Node& n) { return n.key == key; }) != nullptr;
}

bool CVolatileIndex::ContainsPair(int64_t key, int64_t value) const {
  return FindRow(key, value) != nullptr;
}

bool CVolatileIndex::FindKeyOfValue(int64_t value, int64_t* key) const {
  if (!m_pRowBuckets) return false;
  for (const Node* n = m_pRowBuckets[EngineBucketOf(value, m_nRowBuckets)]; n; n = n->rowNext) {
    if (n->value == value) {
      *key = n->key;
      return true;
    }
  }
  return false;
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

bool CVolatileIndex::InitHashTable(int32_t buckets) {
  bool ok = m_table.Reallocate(buckets);
  RebuildRowBuckets();
  return ok;
}

bool CVolatileIndex::InitHashTableForCount(int32_t count) {
  if (m_table.GetCount() != 0) return false;
  return InitHashTable(CEngineBucketTable<Node>::BucketsForCount(count));
}
