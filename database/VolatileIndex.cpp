#include "database/VolatileIndex.h"

#include <cstdlib>

#include "foundation/CacheMemoryManager.h"

#include "database/EntryMap.h"

static const int32_t kVolatileIndexStartBuckets = 1009;

CVolatileIndex::CVolatileIndex() {
  m_pBuckets = static_cast<Node**>(calloc(kVolatileIndexStartBuckets, sizeof(Node*)));
  m_nBuckets = m_pBuckets ? kVolatileIndexStartBuckets : 0;
}

CVolatileIndex::~CVolatileIndex() {
  RemoveAll();
  free(m_pBuckets);
}

CVolatileIndex::Node* CVolatileIndex::NewNode() {
  if (m_pPool) return static_cast<Node*>(m_pPool->Allocate(static_cast<int32_t>(sizeof(Node))));
  return static_cast<Node*>(malloc(sizeof(Node)));
}

void CVolatileIndex::FreeNode(Node* node) {
  if (m_pPool)
    m_pPool->Free(node);
  else
    free(node);
}

bool CVolatileIndex::SetMemoryManager(CCacheMemoryManager* pool) {
  if (m_nCount != 0) return false;
  m_pPool = pool;
  return true;
}

bool CVolatileIndex::RemoveAll() {
  EndIteration();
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

bool CVolatileIndex::Add(int64_t key, int64_t value) {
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

bool CVolatileIndex::Remove(int64_t key, int64_t value) {
  EndIteration();
  if (!m_pBuckets) return false;
  Node** link = &m_pBuckets[EngineBucketOf(key, m_nBuckets)];
  for (; *link; link = &(*link)->next) {
    if ((*link)->value == value) {
      Node* node = *link;
      *link = node->next;
      FreeNode(node);
      --m_nCount;
      return true;
    }
  }
  return false;
}

bool CVolatileIndex::RemovePair(int64_t key, int64_t value) {
  EndIteration();
  if (!m_pBuckets) return false;
  Node** link = &m_pBuckets[EngineBucketOf(key, m_nBuckets)];
  for (; *link; link = &(*link)->next) {
    if ((*link)->key == key && (*link)->value == value) {
      Node* node = *link;
      *link = node->next;
      FreeNode(node);
      --m_nCount;
      return true;
    }
  }
  return false;
}

bool CVolatileIndex::ContainsKey(int64_t key) const {
  if (!m_pBuckets) return false;
  for (Node* n = m_pBuckets[EngineBucketOf(key, m_nBuckets)]; n; n = n->next)
    if (n->key == key) return true;
  return false;
}

bool CVolatileIndex::ContainsPair(int64_t key, int64_t value) const {
  if (!m_pBuckets) return false;
  for (Node* n = m_pBuckets[EngineBucketOf(key, m_nBuckets)]; n; n = n->next)
    if (n->key == key && n->value == value) return true;
  return false;
}

const CVolatileIndex::Node* CVolatileIndex::FindFirst(int64_t key) {
  EndIteration();
  if (!m_pBuckets) return nullptr;
  uint32_t b = EngineBucketOf(key, m_nBuckets);
  for (Node* n = m_pBuckets[b]; n; n = n->next) {
    if (n->key == key) {
      m_pCursor = n;
      m_nCursorBucket = static_cast<int32_t>(b);
      return n;
    }
  }
  return nullptr;
}

const CVolatileIndex::Node* CVolatileIndex::FindNext(int64_t key) {
  if (!m_pCursor) return nullptr;
  for (Node* n = m_pCursor->next; n; n = n->next) {
    if (n->key == key) {
      m_pCursor = n;
      return n;
    }
  }
  EndIteration();
  return nullptr;
}

const CVolatileIndex::Node* CVolatileIndex::AdvanceFrom(Node* node, int32_t bucket) {
  while (!node) {
    if (++bucket >= m_nBuckets) {
      EndIteration();
      return nullptr;
    }
    node = m_pBuckets[bucket];
  }
  m_pCursor = node;
  m_nCursorBucket = bucket;
  return node;
}

const CVolatileIndex::Node* CVolatileIndex::GetFirst() {
  EndIteration();
  if (!m_pBuckets || m_nCount == 0) return nullptr;
  return AdvanceFrom(m_pBuckets[0], 0);
}

const CVolatileIndex::Node* CVolatileIndex::GetNext() {
  if (!m_pCursor) return nullptr;
  return AdvanceFrom(m_pCursor->next, m_nCursorBucket);
}

void CVolatileIndex::EndIteration() {
  m_pCursor = nullptr;
  m_nCursorBucket = -1;
}

bool CVolatileIndex::InitHashTable(int32_t buckets) {
  if (buckets < 2) return false;
  RemoveAll();
  free(m_pBuckets);
  m_pBuckets = static_cast<Node**>(calloc(buckets, sizeof(Node*)));
  m_nBuckets = m_pBuckets ? buckets : 0;
  return m_pBuckets != nullptr;
}

bool CVolatileIndex::InitHashTableForCount(int32_t count) {
  if (m_nCount != 0) return false;
  return InitHashTable(GetNextPrime(static_cast<int>(count * 1.5)));
}

void CVolatileIndex::Grow() {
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
