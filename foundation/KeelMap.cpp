/*
 * Adds a chained hash index on top of the list: each entry holds a 64-bit key and points to the
 * list element that carries the value, without owning it. Add appends to the list and then pushes
 * an entry at the head of its bucket. Removals take the entry out before the element goes, since
 * the entry would otherwise point at a removed element. String keys are turned into hashes first
 * and then follow the same path as numeric ones.
 */
#include "foundation/KeelMap.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "foundation/HashBuckets.h"
#include "foundation/KeelString.h"

CKeelMap::CKeelMap() : m_ppBuckets(nullptr), m_nBucketBytes(0), m_nBucketCount(kDefaultHashTableSize) {}

CKeelMap::~CKeelMap() {
  ClearHashIndex();
  free(m_ppBuckets);
  m_ppBuckets = nullptr;
  m_nBucketBytes = 0;
}

void CKeelMap::ClearHashIndex() {
  if (m_ppBuckets == nullptr) return;
  for (int32_t b = 0; b < m_nBucketCount; ++b) {
    CKeelMapElement* entry = m_ppBuckets[b];
    while (entry != nullptr) {
      CKeelMapElement* next = entry->m_pNext;
      delete entry;
      entry = next;
    }
  }
  memset(m_ppBuckets, 0, static_cast<size_t>(m_nBucketBytes));
}

bool CKeelMap::AllocateHashTable() {
  ClearHashIndex();
  free(m_ppBuckets);
  // Zeroed before the allocation, so that a failed calloc leaves a null array without a size; the
  // bucket count stays for a later try.
  m_nBucketBytes = 0;
  m_ppBuckets = static_cast<CKeelMapElement**>(calloc(static_cast<size_t>(m_nBucketCount), sizeof(void*)));
  if (m_ppBuckets == nullptr) return false;
  m_nBucketBytes = m_nBucketCount * static_cast<int32_t>(sizeof(void*));
  return true;
}

void CKeelMap::DropIndexEntry(CKeelListElement* element) {
  if (m_ppBuckets == nullptr || element == nullptr) return;
  // The element does not know its key, so the buckets are searched one after another. Walking by
  // the address of each link lets a head entry and a later one be unlinked alike.
  for (int32_t b = 0; b < m_nBucketCount; ++b) {
    for (CKeelMapElement** link = &m_ppBuckets[b]; *link != nullptr; link = &(*link)->m_pNext) {
      if ((*link)->m_pElement == element) {
        CKeelMapElement* entry = *link;
        *link = entry->m_pNext;
        delete entry;
        return;
      }
    }
  }
}

bool CKeelMap::Remove(const void* value) {
  // Looked up while the element is still in the list; this relies on FindElement picking the
  // element that CKeelList::Remove takes out.
  if (value != nullptr) DropIndexEntry(FindElement(value));
  return CKeelList::Remove(value);
}

void* CKeelMap::RemoveHead() {
  DropIndexEntry(PeekHeadElement());
  return CKeelList::RemoveHead();
}

bool CKeelMap::RemoveAll() {
  ClearHashIndex();
  return CKeelList::RemoveAll();
}

bool CKeelMap::RemoveTyped(const void* typedValue) {
  if (HasElementHandler()) DropIndexEntry(FindElement(typedValue));
  return CKeelList::RemoveTyped(typedValue);
}

bool CKeelMap::DeleteTypedValues() {
  ClearHashIndex();
  return CKeelList::DeleteTypedValues();
}

int64_t CKeelMap::StringKey(const CKeelString& key, bool ignoreCase) {
  if (!ignoreCase) return key.GetHash();
  // Hashes a copy, so the caller's key keeps its case. A key added as "ABC" with case respected is
  // also found by "abc" with case ignored.
  CKeelString upper(key);
  upper.MakeUpper();
  return upper.GetHash();
}

bool CKeelMap::Add(const CKeelString& key, void* value, bool ignoreCase) {
  return Add(StringKey(key, ignoreCase), value);
}

bool CKeelMap::Add(int64_t key, void* value) {
  if (m_ppBuckets == nullptr && !AllocateHashTable()) return false;
  // Allocated before the list changes: once AddTypedOrPlain succeeds nothing can fail any more, so
  // list and index stay in step.
  CKeelMapElement* entry = new (std::nothrow) CKeelMapElement();
  if (entry == nullptr) return false;
  if (!AddTypedOrPlain(value)) {
    delete entry;
    return false;
  }
  entry->m_pElement = GetTailElement();
  entry->m_nKeyLow = KeyLowHalf(key);
  entry->m_nKeyHigh = KeyHighHalf(key);
  uint32_t bucket = GetHashBucket(entry->m_nKeyLow, m_nBucketCount);
  entry->m_pNext = m_ppBuckets[bucket];
  m_ppBuckets[bucket] = entry;
  return true;
}

CKeelMapElement** CKeelMap::FindEntryLink(int64_t key) {
  if (m_ppBuckets == nullptr) return nullptr;
  int32_t low = KeyLowHalf(key);
  int32_t high = KeyHighHalf(key);
  // Only the low half picks the bucket. Keys that differ in the high half alone share a chain,
  // hence the test of both halves.
  CKeelMapElement** link = &m_ppBuckets[GetHashBucket(low, m_nBucketCount)];
  while (*link != nullptr && ((*link)->m_nKeyLow != low || (*link)->m_nKeyHigh != high)) {
    link = &(*link)->m_pNext;
  }
  return *link != nullptr ? link : nullptr;
}

bool CKeelMap::RemoveKey(const CKeelString& key, bool ignoreCase) {
  return RemoveKey(StringKey(key, ignoreCase));
}

bool CKeelMap::RemoveKey(int64_t key) {
  CKeelMapElement** link = FindEntryLink(key);
  if (link == nullptr) return false;
  CKeelMapElement* entry = *link;
  *link = entry->m_pNext;
  CKeelListElement* element = entry->m_pElement;
  delete entry;
  KeelListElementHandler handler = GetElementHandler();
  // The box is destroyed through the element's slot, so this must come before RemoveElement.
  if (handler != nullptr) handler(kListElementDestroy, &element->m_pValue, nullptr);
  RemoveElement(element);
  return true;
}

void* CKeelMap::Lookup(const CKeelString& key, bool ignoreCase) {
  return Lookup(StringKey(key, ignoreCase));
}

void* CKeelMap::Lookup(int64_t key) {
  CKeelMapElement** link = FindEntryLink(key);
  return link != nullptr ? (*link)->m_pElement->m_pValue : nullptr;
}

int32_t CKeelMap::GetHashTableSize() { return m_nBucketCount; }

bool CKeelMap::SetHashTableSize(int32_t buckets) {
  // The upper bound keeps the byte count within int32_t: with 8-byte pointers at most 268,435,455
  // buckets.
  if (buckets < 1 || buckets > INT32_MAX / static_cast<int32_t>(sizeof(void*))) return false;
  if (m_ppBuckets == nullptr) {
    m_nBucketCount = buckets;
    return true;
  }
  // Allocated before any entry moves, so a failure leaves the old index as it was.
  CKeelMapElement** table = static_cast<CKeelMapElement**>(calloc(static_cast<size_t>(buckets), sizeof(void*)));
  if (table == nullptr) return false;
  // Each old chain is reversed, then pushed onto the heads of the new chains, so that the entries
  // of one key keep their newest-first order.
  for (int32_t b = 0; b < m_nBucketCount; ++b) {
    CKeelMapElement* reversed = nullptr;
    for (CKeelMapElement* entry = m_ppBuckets[b]; entry != nullptr;) {
      CKeelMapElement* next = entry->m_pNext;
      entry->m_pNext = reversed;
      reversed = entry;
      entry = next;
    }
    while (reversed != nullptr) {
      CKeelMapElement* next = reversed->m_pNext;
      // A chain 3, 2, 1 was reversed to 1, 2, 3; pushing in that order makes 3 the head again.
      uint32_t bucket = GetHashBucket(reversed->m_nKeyLow, buckets);
      reversed->m_pNext = table[bucket];
      table[bucket] = reversed;
      reversed = next;
    }
  }
  free(m_ppBuckets);
  m_ppBuckets = table;
  m_nBucketCount = buckets;
  m_nBucketBytes = buckets * static_cast<int32_t>(sizeof(void*));
  return true;
}
