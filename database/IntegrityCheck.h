#pragma once
// The integrity check of a database: the BLOB store, then every table's dictionary layout, rows,
// texts and column indexes, stopping at the first inconsistency, which it reports as a small
// code. Every index, of either form, is compared entry by entry with the rows: each live row
// must be filed exactly once, under its own value, and nothing else. Two repairs, each leaving
// a trace: an index that disagrees is rebuilt from the rows and checked again, and a row whose
// record or a text cannot be read is set aside and removed, every such row of the table at once,
// so that the rest reads (the check then reports the code of the first met, with how many).
// Before an index is rebuilt the indexes are weighed against the rows (DamageSide.h): when the
// rows are the damaged side (rows lost from the dictionary, records whose values the indexes
// contradict) the check reports that with the rows it counts, as it does rows set aside, and the
// table's files are first kept as they were in a folder beside it (KeptAside.h); every later
// check tells of that folder until the user moves it away (GetDamage). Only an index alone found
// damaged is rebuilt without a word beyond GetRepairedCode. A dictionary that repeats an
// identifier, holds one not yet given out, or places records over each other or over freed
// blocks is reported and left as it is: nothing is compacted over it.
//
// Reading comes before writing: a database that is closed or only half open gives
// kIntegrityNotOpen without anything being touched, and each store is read and checked before
// the compaction that drops its deleted entries puts its copies in place, so a damaged store is
// reported as found rather than rewritten first. (A large table's copies are written while its
// rows are read, and dropped when they do not read back.)
//
// Locks: the database lock for the whole check, then each table's lock, then an index's lock
// while its entries are walked (the index's idle timer cannot unload it meanwhile).

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "database/KeptAside.h"

class CBLOBManager;
class CDatabaseManager;
class CTableColumn;
class CTableManager;
class CTableRowUpdateInfo;
class CTableRowUpdateInfoValue;
class CTextManager;
struct SDamageSide;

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
  kIntegrityRepeatedId = 15,          // a dictionary gives one identifier to several records
  kIntegrityIdAboveNext = 16,         // a dictionary holds an identifier not yet given out
  kIntegrityRecordsOverlap = 17,      // two live records share bytes of the data file
  kIntegrityFreedBlockInUse = 18,     // a freed block holds (part of) a live record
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
  // The code of the first damage that the last check found and repaired (0 for none).
  int32_t GetRepairedCode() const { return m_nRepaired; }
  // The first damage to a table's data that the last check found (rows lost, changed or set
  // aside, and where the table's files were kept), or that a folder kept aside earlier still
  // reports; code 0 for none.
  const SDataDamage& GetDamage() const { return m_damage; }

 private:
  // The value keys of the live rows for each indexed column: rows ascending, keys[c][i] the key
  // of rows[i] in indexed column c.
  struct RowKeys {
    std::vector<CTableColumn*> columns;
    std::vector<int64_t> rows;
    std::vector<std::vector<int64_t>> keys;
  };
  // Where each live row stands in RowKeys::rows.
  class RowPositions {
   public:
    explicit RowPositions(const std::vector<int64_t>& rows);
    // The position of row in rows (the same vector as given to the constructor), or -1.
    int64_t Find(const std::vector<int64_t>& rows, int64_t row) const;

   private:
    std::vector<int32_t> m_byRow;  // empty when the identifiers are too sparse for it
  };
  // A column as the row walk checks it, with the table's value that each read fills.
  struct TextColumn {
    int32_t type;
    bool indexed;
    CTableRowUpdateInfoValue* value;
  };
  // A large table's indexes, loading on a thread of their own while its rows are read.
  class IndexLoadsAside;
  // A large table's compaction copies, made on a thread of their own while its rows are read.
  class CopiesAside;
  // A large table's layout checks, made on a thread of their own while its rows are read.
  class LayoutsAside;
  // The index loads that only read, of every table without deleted rows, made beside the
  // checks of the tables before (IntegrityCheck.cpp).
  class IndexPrefetch;
  // The live rows as the row walk reads them, and a run of them that it reads on a thread of
  // its own (IntegrityCheck.cpp).
  struct RowWalk;
  class WalkPart;
  static RowWalk ListRows(CTableManager* table);
  static int32_t CheckLayouts(CTableManager* table, RowWalk* walk);
  static void SplitLoads(std::vector<CTableColumn*>* early, std::vector<CTableColumn*>* later);
  int32_t CheckRows(CTableManager* table, const RowWalk& walk, RowKeys* keys,
                    std::vector<int64_t>* aside, bool* complete);
  int32_t SetDamagedRowsAside(CTableManager* table, const RowKeys& keys, bool keyed,
                              const std::vector<int64_t>& aside, int32_t code);
  static std::vector<TextColumn> DescribeColumns(CTableManager* table,
                                                 CTableRowUpdateInfo* pending);
  static std::vector<CTableRowUpdateInfoValue*> FindKeyValues(const RowKeys& keys,
                                                              CTableRowUpdateInfo* pending);
  static void PlaceKeys(RowKeys* keys, const std::vector<int64_t>& rows);
  int32_t CollectKeys(CTableManager* table, RowKeys* keys);
  static void OpenIndexes(const RowKeys& keys);
  int32_t CheckIndexesAgainst(const RowKeys& keys);
  int32_t CheckIndex(CTableColumn* column, const RowKeys& keys, const RowPositions& positions,
                     size_t c);
  static std::vector<CTableColumn*> IndexedColumns(CTableManager* table, int32_t* columns);
  static std::vector<int64_t> CollectLiveRows(CTableManager* table);
  static bool HasDeletedRows(CTableManager* table);
  static std::vector<CTableManager*> CollectTables(CDatabaseManager* database);
  void NoteRepaired(int32_t code);
  int32_t KeepDamagedTable(CTableManager* table, const SDamageSide& side);
  void NoteDamage(CTableManager* table, int32_t code, int64_t rows, const CKeelString& folder);

  int32_t m_nRepaired = 0;
  SDataDamage m_damage;
  IndexPrefetch* m_prefetch = nullptr;  // while CheckDatabase runs
};

class CDataStore;
class CDictionaryManager;
// The layout of one dictionary and its data file: repeated identifiers, identifiers at or above
// the next one, overlapping live records, and live records over freed blocks (freedInUse: those
// that the open already found and dropped).
int32_t CheckRecordLayout(CDictionaryManager* dictionary, CDataStore* data, int32_t freedInUse);
// Pairs of a file offset and another value, sorted as std::sort sorts them (the layout check's
// records and the row walk's order), in fewer steps when they are many.
void SortByOffset(std::vector<std::pair<int64_t, int64_t>>* items);
void SortByOffset(std::vector<std::pair<int64_t, size_t>>* items);
