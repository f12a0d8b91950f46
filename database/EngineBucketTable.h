#pragma once
// The chained buckets behind the engine's hash maps (CEntryMap, CIntegerValueMap, CVolatileIndex),
// keyed by 64-bit integers. They share the bucket rule of the foundation's CInclusionMap: the
// bucket of a key is the magnitude of its signed low half modulo the bucket count; 1,009 buckets
// from the first insert (most of an open book's maps stay empty, and their buckets would only be
// zeroed memory); a new node heads its bucket; when the count passes twice the bucket count the
// table grows to GetNextPrime(2 x buckets), moving every node to its new bucket so that the nodes
// of one key keep their order (newest first).
//
// Node is a plain struct with an int64_t key and a Node* next; its other fields are the map's. A
// Node that also has a Node* prev is linked both ways, which lets Remove(node) unlink it without a
// walk of its bucket.
// Nodes come from the table's own slabs, or from a pool set while the table is empty. A slab holds
// many nodes, so that a table of millions costs no allocation (and no allocator header) per node;
// removed nodes wait on a free list for the next insert, and emptying the table frees the slabs
// whole. One cursor walks the table
// in bucket order, newest first within a bucket; removal, emptying, re-allocation and growth end
// it. No lock: the owners of the maps guard them.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <utility>

#include "foundation/HashBuckets.h"
#include "foundation/NodeSlabs.h"

class CCacheMemoryManager;

// The bucket of a key, shared by the three engine maps.
inline uint32_t EngineBucketOf(int64_t key, int32_t buckets) {
  return GetHashBucket(KeyLowHalf(key), buckets);
}

// A node's memory from the pool when there is one, else from malloc; null when none is left.
void* AllocateEngineNode(CCacheMemoryManager* pool, size_t size);
void FreeEngineNode(CCacheMemoryManager* pool, void* node);

template <typename T, typename = void>
struct EngineNodeHasPrev : std::false_type {};
template <typename T>
struct EngineNodeHasPrev<T, std::void_t<decltype(std::declval<T&>().prev)>> : std::true_type {};

template <typename Node>
class CEngineBucketTable {
  static constexpr bool kLinkedBack = EngineNodeHasPrev<Node>::value;

 public:
  static const int32_t kStartBuckets = 1009;

  CEngineBucketTable() = default;
  ~CEngineBucketTable() {
    Clear();
    free(m_pBuckets);
  }

  // The bucket count that holds count entries without growing: GetNextPrime(count x 1.5).
  static int32_t BucketsForCount(int32_t count) {
    return GetNextPrime(static_cast<int>(count * 1.5));
  }

  int32_t GetCount() const { return m_nCount; }
  int32_t GetBucketCount() const { return m_nBuckets; }

  // Only while empty: nodes then come from, and go back to, the pool.
  bool SetPool(CCacheMemoryManager* pool) {
    if (m_nCount != 0) return false;
    m_pPool = pool;
    return true;
  }

  // Frees every node; false when the table was empty or has no bucket array.
  bool Clear() {
    EndIteration();
    if (!m_pBuckets) return false;
    bool had = m_nCount > 0;
    if (m_pPool) {
      // The walk ends with the last node: most tables are small beside their buckets, and many
      // are empty when they close.
      int32_t left = m_nCount;
      for (int32_t b = 0; b < m_nBuckets && left > 0; ++b) {
        Node* node = m_pBuckets[b];
        while (node) {
          Node* next = node->next;
          FreeEngineNode(m_pPool, node);
          --left;
          node = next;
        }
      }
    }
    if (had) memset(m_pBuckets, 0, sizeof(Node*) * static_cast<size_t>(m_nBuckets));
    FreeSlabs();
    m_nCount = 0;
    return had;
  }

  // Empties the table and replaces its bucket array; fewer than 2 buckets are refused.
  bool Reallocate(int32_t buckets) {
    if (buckets < 2) return false;
    Clear();
    free(m_pBuckets);
    return Allocate(buckets);
  }

  // A new node for key at the head of its bucket, its other fields for the caller to fill; null
  // when memory runs out or there is no bucket array.
  Node* Insert(int64_t key) {
    if (!m_pBuckets && !Allocate(m_nBuckets)) return nullptr;
    Node* node = NewNode();
    if (!node) return nullptr;
    uint32_t b = EngineBucketOf(key, m_nBuckets);
    node->key = key;
    node->next = m_pBuckets[b];
    if constexpr (kLinkedBack) {
      node->prev = nullptr;
      if (node->next) node->next->prev = node;
    }
    m_pBuckets[b] = node;
    ++m_nCount;
    if (m_nCount > 2 * m_nBuckets) Grow();
    return node;
  }

  // The first node of key's bucket that matches(node) accepts, or null.
  template <typename Match>
  Node* Find(int64_t key, Match matches) const {
    if (!m_pBuckets) return nullptr;
    for (Node* n = m_pBuckets[EngineBucketOf(key, m_nBuckets)]; n; n = n->next)
      if (matches(*n)) return n;
    return nullptr;
  }

  // Ends any iteration, then frees the first node of key's bucket that matches(node) accepts;
  // false when there is none.
  template <typename Match>
  bool RemoveFirst(int64_t key, Match matches) {
    EndIteration();
    if (!m_pBuckets) return false;
    for (Node** link = &m_pBuckets[EngineBucketOf(key, m_nBuckets)]; *link;
         link = &(*link)->next) {
      if (matches(**link)) {
        Node* node = *link;
        *link = node->next;
        if constexpr (kLinkedBack) {
          if (node->next) node->next->prev = node->prev;
        }
        ReleaseNode(node);
        --m_nCount;
        return true;
      }
    }
    return false;
  }

  // Ends any iteration, then unlinks and frees node, which must be in the table (two-way nodes
  // only).
  void Remove(Node* node) {
    static_assert(kLinkedBack, "Remove(node) needs nodes linked both ways");
    EndIteration();
    if (node->prev)
      node->prev->next = node->next;
    else
      m_pBuckets[EngineBucketOf(node->key, m_nBuckets)] = node->next;
    if (node->next) node->next->prev = node->prev;
    ReleaseNode(node);
    --m_nCount;
  }

  Node* First() {
    EndIteration();
    if (!m_pBuckets || m_nCount == 0) return nullptr;
    return AdvanceFrom(m_pBuckets[0], 0);
  }

  Node* Next() {
    if (!m_pCursor) return nullptr;
    return AdvanceFrom(m_pCursor->next, m_nCursorBucket);
  }

  // The nodes of one key, newest first.
  Node* FirstWithKey(int64_t key) {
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

  Node* NextWithKey(int64_t key) {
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

  void EndIteration() {
    m_pCursor = nullptr;
    m_nCursorBucket = -1;
  }

  // Every node the slabs handed out, removed ones too (the owner marks those), in the order they
  // lie in memory, until visit(node) returns false; false, visiting nothing, when the nodes come
  // from a pool.
  template <typename Visit>
  bool VisitCarvedNodes(Visit visit) const {
    if (m_pPool) return false;
    m_nodes.ForEachCarved(visit);
    return true;
  }

 private:
  Node* NewNode() {
    if (m_pPool) return static_cast<Node*>(AllocateEngineNode(m_pPool, sizeof(Node)));
    return m_nodes.New();
  }

  void ReleaseNode(Node* node) {
    if (m_pPool) {
      FreeEngineNode(m_pPool, node);
      return;
    }
    m_nodes.Release(node);
  }

  void FreeSlabs() { m_nodes.FreeAll(); }

  // A failed allocation keeps the count, so that the next insert tries again.
  bool Allocate(int32_t buckets) {
    m_pBuckets = reinterpret_cast<Node**>(AllocateZeroedBuckets(buckets));
    m_nBuckets = buckets;
    return m_pBuckets != nullptr;
  }

  // Left as it is when the larger array cannot be had: the chains just get longer.
  void Grow() {
    int32_t newCount = GetNextPrime(2 * m_nBuckets);
    Node** fresh = reinterpret_cast<Node**>(AllocateZeroedBuckets(newCount));
    if (!fresh) return;
    for (int32_t b = 0; b < m_nBuckets; ++b) {
      // Moving nodes to the heads of their new buckets reverses them, so the chain is reversed
      // first: a key added twice must still find its newest node first after growth.
      Node* reversed = nullptr;
      for (Node* node = m_pBuckets[b]; node;) {
        Node* next = node->next;
        node->next = reversed;
        reversed = node;
        node = next;
      }
      while (reversed) {
        Node* next = reversed->next;
        uint32_t nb = EngineBucketOf(reversed->key, newCount);
        reversed->next = fresh[nb];
        if constexpr (kLinkedBack) {
          reversed->prev = nullptr;
          if (fresh[nb]) fresh[nb]->prev = reversed;
        }
        fresh[nb] = reversed;
        reversed = next;
      }
    }
    free(m_pBuckets);
    m_pBuckets = fresh;
    m_nBuckets = newCount;
    EndIteration();
  }

  Node* AdvanceFrom(Node* node, int32_t bucket) {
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

  Node** m_pBuckets = nullptr;  // null until the first insert, or while memory ran out
  int32_t m_nBuckets = kStartBuckets;
  int32_t m_nCount = 0;
  CCacheMemoryManager* m_pPool = nullptr;
  CNodeSlabs<Node, &Node::next, 64, 65536> m_nodes;  // unless there is a pool
  Node* m_pCursor = nullptr;
  int32_t m_nCursorBucket = -1;

  CEngineBucketTable(const CEngineBucketTable&) = delete;
  CEngineBucketTable& operator=(const CEngineBucketTable&) = delete;
};
