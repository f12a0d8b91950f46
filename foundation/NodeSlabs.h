#pragma once
// The nodes of a chained hash table, carved from slabs of the table's own: a table of tens of
// thousands of keys then costs no allocation (and no allocator header) per node. Each slab is
// twice the last, from First nodes up to Largest; a released node waits for the next New, and
// FreeAll frees the slabs whole. Next is the node's chain link, which also links the released
// nodes. No lock: the table's owner guards it.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

template <typename Node, Node* Node::*Next, int32_t First, int32_t Largest>
class CNodeSlabs {
 public:
  CNodeSlabs() = default;
  ~CNodeSlabs() { FreeAll(); }

  bool HasSlabs() const { return m_pSlabs != nullptr; }

  // A released node, or the next one of the newest slab; null when memory runs out.
  Node* New() {
    if (m_pFree) {
      Node* node = m_pFree;
      m_pFree = node->*Next;
      return node;
    }
    if (m_nSlabLeft == 0) {
      void* slab = malloc(kSlabHeader + sizeof(Node) * static_cast<size_t>(m_nNextSlabNodes));
      if (!slab) return nullptr;
      *static_cast<void**>(slab) = m_pSlabs;
      m_pSlabs = slab;
      m_pSlabNext = reinterpret_cast<Node*>(static_cast<char*>(slab) + kSlabHeader);
      m_nSlabLeft = m_nNextSlabNodes;
      if (m_nNextSlabNodes < Largest) m_nNextSlabNodes *= 2;
    }
    --m_nSlabLeft;
    return m_pSlabNext++;
  }

  // Every node handed out since the last FreeAll, released ones too, slab by slab in the order
  // they lie in memory, until visit(node) returns false (then false). The owner tells released
  // nodes from the others: a walk in memory order meets a large table's nodes far faster than
  // its chains do.
  template <typename Visit>
  bool ForEachCarved(Visit visit) const {
    int32_t slabs = 0;
    for (void* s = m_pSlabs; s; s = *static_cast<void**>(s)) ++slabs;
    int32_t position = slabs;  // of the slab from the oldest, which New made first
    for (void* s = m_pSlabs; s; s = *static_cast<void**>(s)) {
      --position;
      int32_t size = First;
      for (int32_t k = 0; k < position && size < Largest; ++k) size *= 2;
      const int32_t used = s == m_pSlabs ? size - m_nSlabLeft : size;
      Node* nodes = reinterpret_cast<Node*>(static_cast<char*>(s) + kSlabHeader);
      for (int32_t i = 0; i < used; ++i)
        if (!visit(nodes + i)) return false;
    }
    return true;
  }

  void Release(Node* node) {
    node->*Next = m_pFree;
    m_pFree = node;
  }

  void FreeAll() {
    while (m_pSlabs) {
      void* previous = *static_cast<void**>(m_pSlabs);
      free(m_pSlabs);
      m_pSlabs = previous;
    }
    m_pFree = nullptr;
    m_pSlabNext = nullptr;
    m_nSlabLeft = 0;
    m_nNextSlabNodes = First;
  }

 private:
  // Each slab begins with the link to the previous one, padded so that its nodes stay aligned.
  static constexpr size_t kSlabHeader =
      (sizeof(void*) + alignof(Node) - 1) / alignof(Node) * alignof(Node);

  void* m_pSlabs = nullptr;  // the newest slab; each links to the one before
  Node* m_pSlabNext = nullptr;
  int32_t m_nSlabLeft = 0;
  int32_t m_nNextSlabNodes = First;
  Node* m_pFree = nullptr;  // released nodes, linked through Next

  CNodeSlabs(const CNodeSlabs&) = delete;
  CNodeSlabs& operator=(const CNodeSlabs&) = delete;
};
