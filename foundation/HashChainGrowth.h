#pragma once
// Bucket arrays (allocation, sizing, growth) shared by the foundation's chained hash tables keyed
// by two 32-bit halves (CInclusionMap, CKeelOptimizedMap). Both keep a zeroed array of bucket
// heads; Node is their node struct and Next its bucket-chain link.

#include <cstdint>
#include <cstdlib>

#include "foundation/HashBuckets.h"

// A zeroed array of count bucket heads; null when memory runs out.
template <typename Node>
Node** AllocateHashBuckets(int32_t count) {
  return reinterpret_cast<Node**>(AllocateZeroedBuckets(count));
}

// The bucket count for an empty table that is to take count keys without growing:
// GetNextPrime(count x 1.5). False when count is negative or the count would pass 32 bits.
inline bool GetBucketCountForEntries(int32_t count, int32_t* buckets) {
  double wanted = static_cast<double>(count) * 1.5;
  if (wanted < 0 || wanted >= 2147483647.0) return false;
  *buckets = GetNextPrime(static_cast<int32_t>(wanted));
  return true;
}

// Moves every node of buckets into a new array of GetNextPrime(2 x bucketCount) heads and returns
// it with its count; the caller frees the old array. Null, with nothing moved, when there is no
// array, it cannot double any more, or memory runs out.
template <typename Node, Node* Node::*Next>
Node** GrowHashChains(Node** buckets, int32_t bucketCount, int32_t* newCount) {
  if (buckets == nullptr || bucketCount > 1073741823) return nullptr;
  int32_t count = GetNextPrime(2 * bucketCount);
  Node** grown = AllocateHashBuckets<Node>(count);
  if (grown == nullptr) return nullptr;
  // Each chain is reversed first and then pushed onto the heads of the new chains, so that the
  // nodes of one key keep their newest-first order: a key lives in one chain of either array.
  for (int32_t b = 0; b < bucketCount; ++b) {
    Node* reversed = nullptr;
    for (Node* node = buckets[b]; node != nullptr;) {
      Node* next = node->*Next;
      node->*Next = reversed;
      reversed = node;
      node = next;
    }
    while (reversed != nullptr) {
      Node* next = reversed->*Next;
      uint32_t bucket = GetHashBucket(reversed->nKeyLow, count);
      reversed->*Next = grown[bucket];
      grown[bucket] = reversed;
      reversed = next;
    }
  }
  *newCount = count;
  return grown;
}
