#pragma once
// The block table of the pooled allocator: one record for every block the allocator owns,
// handed out or cached, found by the block's address.

#include <cstdint>

struct CacheBlockRecord {
  int32_t size;      // the size the block was created with
  void* address;
  int32_t inUse;     // 1 handed out, 0 cached
  CacheBlockRecord* nextFree;      // next record in its free chain
  CacheBlockRecord* nextInBucket;  // next record in its table bucket
};

class CCacheHashTable {
 public:
  static const uint32_t kBucketCount = 10009;

  CCacheHashTable();
  // Deletes every record and frees its block.
  virtual ~CCacheHashTable();
  CCacheHashTable(const CCacheHashTable&) = delete;
  CCacheHashTable& operator=(const CCacheHashTable&) = delete;

  // A new record goes to the head of its bucket. False when the table has no buckets.
  bool Insert(CacheBlockRecord* record);
  // The record of the block at that address, or null.
  CacheBlockRecord* Find(const void* address) const;
  // Unlinks the record (neither it nor its block is freed); false when it is not in the table.
  bool Remove(CacheBlockRecord* record);

 private:
  uint32_t BucketOf(const void* address) const;

  CacheBlockRecord** m_buckets;  // null when the array could not be allocated
  uint32_t m_bucketCount;
};
