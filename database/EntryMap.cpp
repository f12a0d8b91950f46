#include "database/EntryMap.h"

#include <cstdlib>


static const int32_t kEntryMapStartBuckets = 1009;

CEntryMap::CEntryMap() {
  m_pBuckets = static_cast<Node**>(calloc(kEntryMapStartBuckets, sizeof(Node*)));
  m_nBuckets = m_pBuckets ? kEntryMapStartBuckets : 0;
}

CEntryMap::~CEntryMap() {
  RemoveAll();
  free(m_pBuckets);
}

bool CEntryMap::RemoveAll() {
  EndIteration();
  if (!m_pBuckets) return false;
  bool had = m_nCount > 0;
  for (int32_t b = 0; b < m_nBuckets; ++b) {
    Node* node = m_pBuckets[b];
    while (node) {
      Node* next = node->next;
      free(node);
      node = next;
    }
    m_pBuckets[b] = nullptr;
  }
  m_nCount = 0;
  return had;
}

bool CEntryMap::Add(int64_t key, void* value) {
  if (!m_pBuckets) return false;
  Node* node = static_cast<Node*>(malloc(sizeof(Node)));
  if (!node) return false;
  uint32_t b = EngineBucketOf(key, m_nBuckets);
  node->key = key;
  node->value = value;
  node->next = m_pBuckets[b];
  m_pBuckets[b] = node;
  ++m_nCount;
  if (m_nCount > 2 * m_nBuckets) Grow();
  return true;
}

bool CEntryMap::Remove(int64_t key) {
  EndIteration();
  if (!m_pBuckets) return false;
  Node** link = &m_pBuckets[EngineBucketOf(key, m_nBuckets)];
  for (; *link; link = &(*link)->next) {
    if ((*link)->key == key) {
      Node* node = *link;
      *link = node->next;
      free(node);
      --m_nCount;
      return true;
    }
  }
  return false;
}

bool CEntryMap::Contains(int64_t key) const {
  if (!m_pBuckets) return false;
  for (Node* n = m_pBuckets[EngineBucketOf(key, m_nBuckets)]; n; n = n->next)
    if (n->key == key) return true;
  return false;
}

void* CEntryMap::Lookup(int64_t key) const {
  if (!m_pBuckets) return nullptr;
  for (Node* n = m_pBuckets[EngineBucketOf(key, m_nBuckets)]; n; n = n->next)
    if (n->key == key) return n->value;
  return nullptr;
}

bool CEntryMap::InitHashTable(int32_t buckets) {
  if (buckets < 2) return false;
  RemoveAll();
  free(m_pBuckets);
  m_pBuckets = static_cast<Node**>(calloc(buckets, sizeof(Node*)));
  m_nBuckets = m_pBuckets ? buckets : 0;
  return m_pBuckets != nullptr;
}

bool CEntryMap::InitHashTableForCount(int32_t count) {
  if (m_nCount != 0) return false;
  return InitHashTable(GetNextPrime(static_cast<int>(count * 1.5)));
}

void CEntryMap::Grow() {
  int32_t newCount = GetNextPrime(2 * m_nBuckets);
  Node** fresh = static_cast<Node**>(calloc(newCount, sizeof(Node*)));
  if (!fresh) return;
  for (int32_t b = 0; b < m_nBuckets; ++b) {
    Node* node = m_pBuckets[b];
    while (node) {
      Node* next = node->next;
      uint32_t nb = EngineBucketOf(node->key, newCount);
      node->next = fresh[nb];
      fresh[nb] = node;
      node = next;
    }
  }
  free(m_pBuckets);
  m_pBuckets = fresh;
  m_nBuckets = newCount;
  EndIteration();
}

void* CEntryMap::AdvanceFrom(Node* node, int32_t bucket) {
  while (!node) {
    if (++bucket >= m_nBuckets) {
      EndIteration();
      return nullptr;
    }
    node = m_pBuckets[bucket];
  }
  m_pCursor = node;
  m_nCursorBucket = bucket;
  return node->value;
}

void* CEntryMap::GetFirst() {
  EndIteration();
  if (!m_pBuckets || m_nCount == 0) return nullptr;
  return AdvanceFrom(m_pBuckets[0], 0);
}

void* CEntryMap::GetNext() {
  if (!m_pCursor) return nullptr;
  return AdvanceFrom(m_pCursor->next, m_nCursorBucket);
}

void CEntryMap::EndIteration() {
  m_pCursor = nullptr;
  m_nCursorBucket = -1;
}
