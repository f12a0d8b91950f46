#pragma once
// CKeelMap: a CKeelList with a hash index by 64-bit key. Each keyed element has one index entry;
// a key may repeat, and Lookup and RemoveKey find its newest entry first. String keys are indexed
// by CKeelString::GetHash, of an upper-cased copy when the caller ignores case (so an 8-bit key
// and a wide key of the same text differ).
//
// The bucket array (10,009 buckets unless SetHashTableSize chose otherwise) comes at the first
// Add and does not grow. Every way an element leaves the list also drops its index entry, so the
// index never points at a removed element; removals other than RemoveKey, RemoveAll and
// DeleteTypedValues cost a walk over the buckets.

#include <cstdint>

#include "foundation/KeelList.h"

class CKeelString;

class CKeelMapElement {
 public:
  CKeelMapElement() : m_pNext(nullptr), m_pElement(nullptr), m_nKeyLow(0), m_nKeyHigh(0) {}
  virtual ~CKeelMapElement() {}

  CKeelMapElement* m_pNext;
  CKeelListElement* m_pElement;
  int32_t m_nKeyLow;
  int32_t m_nKeyHigh;
};

class CKeelMap : public CKeelList {
 public:
  static const int32_t kDefaultHashTableSize = 10009;

  CKeelMap();
  ~CKeelMap() override;

  bool Remove(const void* value) override;
  void* RemoveHead() override;
  bool RemoveAll() override;
  bool RemoveTyped(const void* typedValue) override;
  bool DeleteTypedValues() override;

  virtual bool Add(const CKeelString& key, void* value, bool ignoreCase);
  // AddTypedOrPlain of value, then an index entry for the new tail element; no duplicate check.
  // False when the bucket array cannot be allocated or the add fails (map unchanged).
  virtual bool Add(int64_t key, void* value);
  virtual bool RemoveKey(const CKeelString& key, bool ignoreCase);
  // Removes the element of the key's newest entry (destroying its box in a typed list).
  virtual bool RemoveKey(int64_t key);
  virtual void* Lookup(const CKeelString& key, bool ignoreCase);
  // Value of the key's newest entry (the box in a typed list), or null.
  virtual void* Lookup(int64_t key);
  virtual int32_t GetHashTableSize();
  // Bucket count for the index; on a map that has an index already, the index is rebuilt in the
  // new size. Fewer than 1 bucket is refused.
  virtual bool SetHashTableSize(int32_t buckets);

  // Deletes every index entry and zeroes the buckets, keeping the array.
  void ClearHashIndex();
  // Clears any old index and allocates a zeroed array of GetHashTableSize buckets.
  bool AllocateHashTable();

 private:
  static int64_t StringKey(const CKeelString& key, bool ignoreCase);
  CKeelMapElement** FindEntryLink(int64_t key);
  void DropIndexEntry(CKeelListElement* element);

  CKeelMapElement** m_ppBuckets;
  int32_t m_nBucketBytes;
  int32_t m_nBucketCount;
};
