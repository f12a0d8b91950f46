#pragma once
// Turns the rows of a select into records of a map keyed by row identifier, the shape that every
// "load all" of the finance tables shares.

#include <cstdint>
#include <type_traits>

#include "database/NameId.h"
#include "database/NoSQLDatabaseResults.h"
#include "foundation/DateTime.h"
#include "foundation/KeelOptimizedMap.h"
#include "model/LedgerineSchema.h"

// Adds one new Entry per result row whose identifier the map does not hold yet; read(row, entry)
// takes the row's other cells. Every row fills a fresh record, so a cell that cannot be read keeps
// the record's default and never inherits the previous row's value. Empties the results; true
// when at least one entry was added.
// The records of one load are built at one moment, now: the clock is read once, not once or
// more for each record (a system call each under Wine).
template <typename Entry, typename Read>
bool FillEntryMap(CNoSQLDatabaseResults& results, CKeelOptimizedMap* map, Read read, int64_t now) {
  bool added = false;
  static const int64_t idColumn = GetNameId(kRowIdColumn);
  // An empty map is sized for every row at once instead of growing (and rehashing) as it fills.
  map->InitHashTableForCount(results.GetRowCount());
  for (int32_t r = 0; r < results.GetRowCount(); ++r) {
    int64_t id = -1;
    if (!results.GetInt64Value(r, idColumn, &id) || map->Lookup(id) != nullptr) continue;
    Entry* entry = nullptr;
    if constexpr (std::is_constructible<Entry, int64_t>::value) {
      entry = new Entry(now);
    } else {
      entry = new Entry;
    }
    entry->ID = id;
    read(r, entry);
    if (map->Add(id, entry)) {
      added = true;
    } else {
      delete entry;
    }
  }
  results.RemoveAll();
  return added;
}

template <typename Entry, typename Read>
bool FillEntryMap(CNoSQLDatabaseResults& results, CKeelOptimizedMap* map, Read read) {
  return FillEntryMap<Entry>(results, map, read, GetCurrentFileTime());
}
