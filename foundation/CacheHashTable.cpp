/*
 * Keeps a chained hash table from block address to record. The chain links live inside the
 * records, so inserting and removing allocate nothing. The bucket is computed from the record's
 * address, which must not change while the record is linked. Records still linked at destruction
 * are freed with their blocks.
 */
#include "foundation/CacheHashTable.h"

#include <cstdlib>
#include <new>

CCacheHashTable::CCacheHashTable()
    : m_buckets(new (std::nothrow) CacheBlockRecord*[kBucketCount]()), m_bucketCount(kBucketCount) {
  // A zero count makes the destructor's loop do nothing; the other methods test m_buckets first,
  // because BucketOf would divide by zero.
  if (m_buckets == nullptr) m_bucketCount = 0;
}

CCacheHashTable::~CCacheHashTable() {
  for (uint32_t i = 0; i < m_bucketCount; ++i) {
    CacheBlockRecord* record = m_buckets[i];
    while (record != nullptr) {
      CacheBlockRecord* next = record->nextInBucket;
      free(record->address);
      delete record;
      record = next;
    }
  }
  delete[] m_buckets;
}

uint32_t CCacheHashTable::BucketOf(const void* address) const {
  return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(address) % m_bucketCount);
}

bool CCacheHashTable::Insert(CacheBlockRecord* record) {
  if (m_buckets == nullptr || record == nullptr) return false;
  CacheBlockRecord** head = &m_buckets[BucketOf(record->address)];
  record->nextInBucket = *head;
  *head = record;
  return true;
}

CacheBlockRecord* CCacheHashTable::Find(const void* address) const {
  if (m_buckets == nullptr) return nullptr;
  for (CacheBlockRecord* record = m_buckets[BucketOf(address)]; record != nullptr;
       record = record->nextInBucket) {
    if (record->address == address) return record;
  }
  return nullptr;
}

bool CCacheHashTable::Remove(CacheBlockRecord* record) {
  if (m_buckets == nullptr || record == nullptr) return false;
  // link points at the pointer that leads to the current record, so the bucket's head and a record
  // further down are unlinked by the same assignment.
  for (CacheBlockRecord** link = &m_buckets[BucketOf(record->address)]; *link != nullptr;
       link = &(*link)->nextInBucket) {
    if (*link == record) {
      *link = record->nextInBucket;
      record->nextInBucket = nullptr;
      return true;
    }
  }
  return false;
}
