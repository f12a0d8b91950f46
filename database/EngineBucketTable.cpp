/*
 * Allocates and frees single nodes, on a pool or the heap.
 */
#include "database/EngineBucketTable.h"

#include "foundation/CacheMemoryManager.h"

void* AllocateEngineNode(CCacheMemoryManager* pool, size_t size) {
  if (pool) return pool->Allocate(static_cast<int32_t>(size));
  return malloc(size);
}

// Needs the same pool, or null, that the node was allocated with.
void FreeEngineNode(CCacheMemoryManager* pool, void* node) {
  if (pool)
    pool->Free(node);
  else
    free(node);
}
