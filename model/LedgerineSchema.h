#pragma once
// The fifteen tables of the finance database, in the order they are created, with their own
// columns in column order. Every table also begins with two date-time columns,
// "RecordCreationTimestamp" and "RecordLastModTimestamp", not indexed, created before these.
// The default rows of a new database are listed here too.
//
// Column types are the engine's: 0 text, 1 bool, 2 int32, 3 int64, 4 double, 5 date-time. The
// pair flag only matters for an indexed column.

#include <cstdint>

enum : int32_t {
  kFieldText = 0,
  kFieldBool = 1,
  kFieldInt32 = 2,
  kFieldInt64 = 3,
  kFieldDouble = 4,
  kFieldDateTime = 5,
};

struct SLedgerineColumn {
  const char* name;
  int32_t type;
  bool indexed;
  bool pair;
};

struct SLedgerineTable {
  const char* name;
  const SLedgerineColumn* columns;
  int32_t columnCount;
};

struct SLedgerineDefaultCategory {
  const char* name;
  bool included;  // all seven Include flags
};

extern const char kRecordCreationTimestamp[];
extern const char kRecordLastModTimestamp[];
extern const char kRowIdColumn[];

extern const SLedgerineTable kLedgerineTables[];
extern const int32_t kLedgerineTableCount;
// The table of that name (letter case ignored), or null.
const SLedgerineTable* FindLedgerineTable(const char* name);

extern const SLedgerineDefaultCategory kDefaultCategories[];
extern const int32_t kDefaultCategoryCount;
extern const char* const kDefaultStockSectors[];
extern const int32_t kDefaultStockSectorCount;
extern const char kDefaultRenamingSearchText[];
extern const char kDefaultRenamingReplaceText[];
