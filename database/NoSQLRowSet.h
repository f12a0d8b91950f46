#pragma once
// Row-identifier sets of the query layer: a CInclusionMap holds each identifier as two 32-bit
// halves and does not refuse a repeated Add, so every addition goes through AddRowId, which
// keeps each identifier at most once.

#include <cstdint>
#include <vector>

#include "foundation/HashBuckets.h"
#include "foundation/InclusionMap.h"

inline bool ContainsRowId(const CInclusionMap& set, int64_t id) {
  return set.Contains(KeyLowHalf(id), KeyHighHalf(id));
}

// True when the identifier is in the set afterwards; false only when adding it failed.
inline bool AddRowId(CInclusionMap* set, int64_t id) {
  if (ContainsRowId(*set, id)) return true;
  return set->Add(KeyLowHalf(id), KeyHighHalf(id));
}

inline bool RemoveRowId(CInclusionMap* set, int64_t id) {
  return set->Remove(KeyLowHalf(id), KeyHighHalf(id));
}

// The identifiers in the set's iteration order. The set has one cursor, so callers that change
// the set while walking it walk this copy instead.
inline void CopyRowIds(CInclusionMap* set, std::vector<int64_t>* out) {
  out->clear();
  out->reserve(static_cast<size_t>(set->GetCount()));
  for (const CInclusionMapNode* node = set->GetFirst(); node; node = set->GetNext())
    out->push_back(KeyFromHalves(node->nKeyLow, node->nKeyHigh));
}
