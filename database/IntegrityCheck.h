#pragma once
// The integrity check of a database: the BLOB store, then every table's rows, texts and column
// indexes, stopping at the first inconsistency, which it reports as a small code. Its one repair
// is a column index that does not match the rows: that index set is rebuilt from the rows and
// checked again.
//
// Reading comes before writing: a database that is closed or only half open gives
// kIntegrityNotOpen without anything being touched, and each store is read and checked before
// the compaction that drops its deleted entries, so a damaged store is reported as found rather
// than rewritten first.
//
// Locks: the database lock for the whole check, then each table's lock, then an index's lock
// while its entries are walked (the index's idle timer cannot unload it meanwhile).

#include <cstdint>
#include <vector>

class CBLOBManager;
class CDatabaseManager;
class CTableColumn;
class CTableManager;
class CTableRowUpdateInfo;

enum EIntegrityResult : int32_t {
  kIntegrityOk = 0,
  kIntegrityTextIdNone = 1,           // a text cell holds the identifier -1
  kIntegrityTextIdMissing = 2,        // a text cell's identifier has no live text entry
  kIntegrityTextUnreadable = 3,       // a text cannot be read, or the row has no value for it
  kIntegrityTextMismatch = 4,         // the text read back differs from the one unpacked
  kIntegrityTextType = 5,             // the value of a text column is not text
  kIntegrityRecordUnreadable = 6,     // a row's record cannot be read
  kIntegrityDeletedEntry = 7,         // an entry is still marked deleted after compaction
  kIntegrityIndexRowCount = 8,        // an index does not hold exactly one entry per live row
  kIntegrityIndexRowUnknown = 9,      // an index names a row that is not a live row
  kIntegrityIndexRowUnreadable = 10,  // a row named by an index (or a BLOB record) is unreadable
  kIntegrityIndexValueType = 11,      // an indexed column's value is not of the column's type
  kIntegrityIndexKeyMismatch = 12,    // a row is filed under another key than its value's
  kIntegrityNoColumns = 13,           // the table has no columns
  kIntegrityNotOpen = 14,             // the database, a table or a store is not open
};

class CIntegrityCheck {
 public:
  CIntegrityCheck();
  virtual ~CIntegrityCheck();

  // The whole database, under its lock. The caller (CDatabaseManager::CheckIntegrity) marks the
  // activity.
  virtual int32_t CheckDatabase(CDatabaseManager* database);
  // Every column index of every table rebuilt from the rows: 1 when the database has no tables
  // (or is not open), otherwise 0.
  virtual int32_t RebuildIndexes(CDatabaseManager* database);

  virtual int32_t CheckBLOBStore(CBLOBManager* blobs);
  // Rows and texts, compaction, then the indexes, rebuilt and checked again when they disagree.
  virtual int32_t CheckTable(CTableManager* table);
  // Only the indexes, repairing nothing.
  virtual int32_t CheckIndexes(CTableManager* table);

 private:
  int32_t CheckRows(CTableManager* table);
  int32_t CheckRowTexts(CTableManager* table, CTableRowUpdateInfo* row);
  int32_t CheckIndex(CTableManager* table, CTableColumn* column);
  int32_t CheckIndexedRow(CTableManager* table, CTableColumn* column, int64_t row, int64_t key);
  static std::vector<int64_t> CollectLiveRows(CTableManager* table);
  static bool HasDeletedRows(CTableManager* table);
  static std::vector<CTableManager*> CollectTables(CDatabaseManager* database);
};
