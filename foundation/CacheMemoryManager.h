#pragma once
// A thread-safe allocator of variable-size blocks that keeps freed blocks for reuse, chained by
// their exact size, while the memory it owns stays within a budget. A block given back while the
// manager owns more than the budget is really freed; a request that would take the owned memory
// past the budget first releases every cached block. The budget never refuses a request.
//
// A request takes a cached block of exactly its size when there is one, else the cached block
// that exceeds it by the least, else a new block from the heap; so a block may be larger than
// asked for.

#include <cstdint>

#include "foundation/CacheHashTable.h"
#include "foundation/KeelOptimizedMap.h"
#include "foundation/RecursiveLock.h"

class CCacheMemoryManager {
 public:
  static const int32_t kBudget = 10240000;

  CCacheMemoryManager();
  // Frees every block the manager owns, handed out or not: callers give their blocks back, or
  // stop using them, first.
  virtual ~CCacheMemoryManager();
  CCacheMemoryManager(const CCacheMemoryManager&) = delete;
  CCacheMemoryManager& operator=(const CCacheMemoryManager&) = delete;

  // A block of at least size bytes; null for a size below 1 or when the heap refuses.
  void* Allocate(int32_t size);
  // Gives a block back. False for null, for an address the manager does not own and for a block
  // that was already given back; nothing changes then.
  bool Free(void* block);

  int64_t GetOwnedBytes();
  int64_t GetCachedBytes();
  int32_t GetCachedCount();
  int32_t GetHandedOutCount();

 private:
  // The cached blocks of one size, most recently freed first.
  struct FreeChain {
    CacheBlockRecord* head;
  };

  void* NewBlock(int32_t size);
  void* TakeCached(int32_t size);
  // The chain of exactly that size, else the one whose size exceeds it by the least; null when
  // every chain is smaller.
  FreeChain* FindChain(int32_t size, int64_t* chainSize);
  bool Cache(CacheBlockRecord* record);
  void Release(CacheBlockRecord* record);
  void ReleaseAllCached();
  void RecomputeLargestCached();

  // Lock order: m_lock only; it guards every member below.
  CCacheHashTable m_blocks;
  int64_t m_ownedBytes;
  CRecursiveLock m_lock;
  int32_t m_handedOut;
  CKeelOptimizedMap m_freeChains;  // block size -> FreeChain*; an empty chain is removed
  int64_t m_cachedBytes;
  int64_t m_largestCached;
  int32_t m_cachedCount;
};
