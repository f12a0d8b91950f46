#include "database/IntegerValueMap.h"

#include <cstdlib>

#include "foundation/CacheMemoryManager.h"

#include "database/EntryMap.h"

static const int32_t kIntegerValueMapStartBuckets = 1009;

CIntegerValueMap::CIntegerValueMap() {
  m_pBuckets = static_cast<Node**>(calloc(kIntegerValueMapStartBuckets, sizeof(Node*)));
  m_nBuckets = m_pBuckets ? kIntegerValueMapStartBuckets : 0;
}

CIntegerValueMap::~CIntegerValueMap() {
  RemoveAll();
  free(m_pBuckets);
}

CIntegerValueMap::Node* CIntegerValueMap::NewNode() {
  if (m_pPool) return static_cast<Node*>(m_pPool->Allocate(static_cast<int32_t>(sizeof(Node))));
  return static_cast<Node*>(malloc(sizeof(Node)));
}

void CIntegerValueMap::FreeNode(Node* node) {
  if (m_pPool)
    m_pPool->Free(node);
  else
    free(node);
}

bool CIntegerValueMap::SetMemoryManager(CCacheMemoryManager* pool) {
  if (m_nCount != 0) return false;
  m_pPool = pool;
  return true;
}

bool CIntegerValueMap::RemoveAll() {
  if (!m_pBuckets) return false;
  bool had = m_nCount > 0;
  for (int32_t b = 0; b < m_nBuckets; ++b) {
    Node* node = m_pBuckets[b];
    while (node) {
      Node* next = node->next;
      FreeNode(node);
      node = next;
    }
    m_pBuckets[b] = nullptr;
  }
  m_nCount = 0;
  return had;
}

bool CIntegerValueMap::Add(int64_t key, int64_t value) {
  if (!m_pBuckets) return false;
  Node* node = NewNode();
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

bool CIntegerValueMap::Remove(int64_t key) {
  if (!m_pBuckets) return false;
  Node** link = &m_pBuckets[EngineBucketOf(key, m_nBuckets)];
  for (; *link; link = &(*link)->next) {
    if ((*link)->key == key) {
      Node* node = *link;
      *link = node->next;
      FreeNode(node);
      --m_nCount;
      return true;
    }
  }
  return false;
}

bool CIntegerValueMap::Contains(int64_t key) const { return Lookup(key) != nullptr; }

int64_t* CIntegerValueMap::Lookup(int64_t key) const {
  if (!m_pBuckets) return nullptr;
  for (Node* n = m_pBuckets[EngineBucketOf(key, m_nBuckets)]; n; n = n->next)
    if (n->key == key) return &n->value;
  return nullptr;
}

bool CIntegerValueMap::InitHashTable(int32_t buckets) {
  if (buckets < 2) return false;
  RemoveAll();
  free(m_pBuckets);
  m_pBuckets = static_cast<Node**>(calloc(buckets, sizeof(Node*)));
  m_nBuckets = m_pBuckets ? buckets : 0;
  return m_pBuckets != nullptr;
}

bool CIntegerValueMap::InitHashTableForCount(int32_t count) {
  if (m_nCount != 0) return false;
  return InitHashTable(GetNextPrime(static_cast<int>(count * 1.5)));
}

void CIntegerValueMap::Grow() {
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
}
