/*
 * Hands out heap blocks and recycles the ones given back. Allocate tries the free chains when a
 * cached block can be large enough and the heap otherwise; Free looks the block up by address,
 * then chains its record by size or releases it. A record stays in m_blocks as long as its block
 * is owned, and sits in a free chain only while inUse is 0. The public operations take the lock;
 * the private helpers do not take it themselves.
 */
#include "foundation/CacheMemoryManager.h"

#include <cstdlib>
#include <new>

namespace {

// Holds the manager's lock for one public operation.
class LockHolder {
 public:
  explicit LockHolder(CRecursiveLock* lock) : m_lock(lock) { m_lock->Lock(); }
  ~LockHolder() { m_lock->Unlock(); }

 private:
  CRecursiveLock* m_lock;
};

}  // namespace

CCacheMemoryManager::CCacheMemoryManager()
    : m_ownedBytes(0),
      m_handedOut(0),
      m_cachedBytes(0),
      m_largestCached(0),
      m_cachedCount(0) {}

CCacheMemoryManager::~CCacheMemoryManager() {
  ReleaseAllCached();
  // m_blocks frees the blocks still handed out when it goes.
}

void* CCacheMemoryManager::Allocate(int32_t size) {
  if (size < 1) return nullptr;
  LockHolder hold(&m_lock);
  // m_largestCached spares a search that must fail. With cached sizes 100 and 300, a request for
  // 400 goes straight to the heap, while one for 150 takes the block of 300.
  void* block = (m_cachedCount == 0 || m_largestCached < size) ? NewBlock(size) : TakeCached(size);
  if (block != nullptr) ++m_handedOut;
  return block;
}

bool CCacheMemoryManager::Free(void* block) {
  if (block == nullptr) return false;
  LockHolder hold(&m_lock);
  CacheBlockRecord* record = m_blocks.Find(block);
  // A block that is already cached is refused: pushing it on its chain again would hand it out
  // twice.
  if (record == nullptr || record->inUse == 0) return false;
  // The owned total still includes this block. If no chain can be made for it, the block goes back
  // to the heap, so the caller's Free succeeds either way.
  if (m_ownedBytes > kBudget || !Cache(record)) Release(record);
  if (m_handedOut > 0) --m_handedOut;
  return true;
}

void* CCacheMemoryManager::NewBlock(int32_t size) {
  if (m_ownedBytes + size > kBudget && m_cachedCount > 0) ReleaseAllCached();
  void* block = malloc(static_cast<size_t>(size));
  if (block == nullptr) return nullptr;
  CacheBlockRecord* record = new (std::nothrow) CacheBlockRecord{size, block, 1, nullptr, nullptr};
  // Until Insert succeeds nothing else refers to the block, so both allocations are undone here
  // and the totals stay untouched.
  if (record == nullptr || !m_blocks.Insert(record)) {
    delete record;
    free(block);
    return nullptr;
  }
  m_ownedBytes += size;
  return block;
}

CCacheMemoryManager::FreeChain* CCacheMemoryManager::FindChain(int32_t size, int64_t* chainSize) {
  FreeChain* exact = static_cast<FreeChain*>(m_freeChains.Lookup(size));
  if (exact != nullptr) {
    *chainSize = size;
    return exact;
  }
  // With chains of 64, 128 and 256 and a request for 100, 64 is too small, 128 becomes the best
  // and 256 does not replace it.
  FreeChain* best = nullptr;
  for (void* value = m_freeChains.GetFirst(); value != nullptr; value = m_freeChains.GetNext()) {
    int64_t key = 0;
    m_freeChains.GetCurrentKey(&key);
    // Strictly smaller excess only, so the first chain in the map's order wins a tie.
    if (key > size && (best == nullptr || key < *chainSize)) {
      best = static_cast<FreeChain*>(value);
      *chainSize = key;
    }
  }
  m_freeChains.EndIteration();
  return best;
}

void* CCacheMemoryManager::TakeCached(int32_t size) {
  int64_t chainSize = 0;
  FreeChain* chain = FindChain(size, &chainSize);
  if (chain == nullptr) return NewBlock(size);
  CacheBlockRecord* record = chain->head;
  // The head is used without a null test, which is why a chain must leave the map as soon as it
  // becomes empty.
  chain->head = record->nextFree;
  record->nextFree = nullptr;
  // The record's own size is subtracted, not the requested one, since that is what Cache added.
  m_cachedBytes -= record->size;
  --m_cachedCount;
  if (chain->head == nullptr) {
    m_freeChains.RemoveKey(chainSize);
    delete chain;
    if (chainSize == m_largestCached) RecomputeLargestCached();
  }
  record->inUse = 1;
  return record->address;
}

bool CCacheMemoryManager::Cache(CacheBlockRecord* record) {
  FreeChain* chain = static_cast<FreeChain*>(m_freeChains.Lookup(record->size));
  if (chain == nullptr) {
    chain = new (std::nothrow) FreeChain{nullptr};
    if (chain == nullptr) return false;
    if (!m_freeChains.Add(record->size, chain)) {
      delete chain;
      return false;
    }
  }
  // The record is changed only once its chain exists, so after a failure Free can release it as it
  // was.
  record->inUse = 0;
  record->nextFree = chain->head;
  chain->head = record;
  m_cachedBytes += record->size;
  ++m_cachedCount;
  if (record->size > m_largestCached) m_largestCached = record->size;
  return true;
}

void CCacheMemoryManager::Release(CacheBlockRecord* record) {
  // Unlinking comes first: the bucket is found through the record's address, and a record left in
  // the table would be freed again by the table's destructor.
  m_blocks.Remove(record);
  m_ownedBytes -= record->size;
  free(record->address);
  delete record;
}

void CCacheMemoryManager::ReleaseAllCached() {
  for (void* value = m_freeChains.GetFirst(); value != nullptr; value = m_freeChains.GetNext()) {
    FreeChain* chain = static_cast<FreeChain*>(value);
    while (chain->head != nullptr) {
      CacheBlockRecord* record = chain->head;
      chain->head = record->nextFree;
      Release(record);
    }
    delete chain;
  }
  // Until this call the map still holds pointers to the deleted chains.
  m_freeChains.RemoveAll();
  m_cachedBytes = 0;
  m_cachedCount = 0;
  m_largestCached = 0;
}

void CCacheMemoryManager::RecomputeLargestCached() {
  m_largestCached = 0;
  for (void* value = m_freeChains.GetFirst(); value != nullptr; value = m_freeChains.GetNext()) {
    int64_t key = 0;
    if (m_freeChains.GetCurrentKey(&key) && key > m_largestCached) m_largestCached = key;
  }
  m_freeChains.EndIteration();
}

int64_t CCacheMemoryManager::GetOwnedBytes() {
  LockHolder hold(&m_lock);
  return m_ownedBytes;
}

int64_t CCacheMemoryManager::GetCachedBytes() {
  LockHolder hold(&m_lock);
  return m_cachedBytes;
}

int32_t CCacheMemoryManager::GetCachedCount() {
  LockHolder hold(&m_lock);
  return m_cachedCount;
}

int32_t CCacheMemoryManager::GetHandedOutCount() {
  LockHolder hold(&m_lock);
  return m_handedOut;
}
