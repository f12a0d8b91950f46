#pragma once
// The top object of the storage engine: one database folder with its schema file, one table
// manager per table, the database-wide BLOB store, the two housekeeping timers, the database lock
// and the last-activity stamp the timers read.
//
// Schema file "DatabaseSchema.dat", little-endian:
//   OFFSET  SIZE       FIELD
//        0    50       signature "Database", zero-padded
//       50     4       int32 version = 1
//       54     4       int32 table count
//       58     4       int32 next table number
//       62   244 x n   table records: int32 number; table name (120, zero-padded); definition
//                      file name without folder (120, zero-padded)
// A reader trusts the count only as far as the file holds records, and accepts a definition
// name only in the form "Table_<number>.dat" of its own record. The schema is rewritten whole
// through a temporary copy; a table's definition is written before the schema that lists it.
//
// Lock order, outermost first: this database lock (held by the data model around each whole
// sequence of calls and taken again by every operation here), a table's lock, then the locks of
// that table's stores and column indexes. The flush and compaction ticks only try the database
// lock; an index's idle tick takes only that index's lock.

#include <cstdint>

#include "database/BLOBManager.h"
#include "database/DatabaseBackupFormat.h"
#include "database/DatabaseManagerTimers.h"
#include "database/KeptAside.h"
#include "database/TableManager.h"
#include "foundation/KeelOptimizedMap.h"
#include "foundation/KeelString.h"
#include "foundation/RecursiveLock.h"

class CEngineClock;
class CKeelList;

static const int32_t kSchemaHeaderSize = 62;
static const int32_t kSchemaRecordSize = 244;
static const int64_t kFlushIdleSeconds = 59;
static const int64_t kRemoveDeletedIdleSeconds = 1799;
// Result of the maintenance operations that this engine leaves to its integrity-check layer.
static const int32_t kDatabaseGeneralError = 99;

// A table to create, with the columns of its first definition.
struct SNewTable {
  CKeelString name;
  std::vector<SNewColumn> columns;
};

class CDatabaseManager {
 public:
  CDatabaseManager();
  virtual ~CDatabaseManager();
  // Opens the folder's database, or creates one when the folder holds no database file at all.
  // False (GetLastErrorCode) for a damaged schema, a table that does not open, a folder with
  // database files but no schema, or files that another process holds.
  virtual bool Open();
  // Stops the timers (a running tick is awaited), closes every table and the BLOB store.
  virtual bool Close();
  virtual int32_t CheckIntegrity();
  // The code of the damage that the last integrity check found and repaired before it went on
  // (an index rebuilt from the rows); 0 when it repaired nothing.
  int32_t GetLastIntegrityRepair() const { return m_nLastIntegrityRepair; }
  // The damage to a table's data that the last integrity check found, or that a folder kept
  // aside by an earlier check still reports (KeptAside.h); code 0 for none.
  const SDataDamage& GetLastIntegrityDamage() const { return m_lastIntegrityDamage; }
  virtual int32_t RebuildIndexes();
  // Opens the named tables of an open database again from their files, each as the database's
  // open makes it, and rebuilds their indexes: after a change of a few tables' columns, the
  // others need neither. False when the database is not open or one of them does not open: the
  // caller then opens the whole database again, which gives the error of a failed open.
  bool ReopenTables(const std::vector<CKeelString>& names);
  virtual int32_t Backup(const CKeelString& path);
  virtual int32_t Restore(const CKeelString& path, const CKeelString& folder);
  virtual void Initialize();

  // The key pattern of backups (DatabaseBackupFormat.h), from the configuration.
  void SetBackupKeyPattern(const CKeelString& pattern) { m_backupKeyPattern = pattern; }
  void SetDatabaseFolder(const CKeelString& folder);
  const CKeelString& GetDatabaseFolder() const { return m_folder; }
  CKeelString GetSchemaFilePath();
  bool ListFiles(CKeelList* files);
  bool IsOpen() const { return m_bOpen; }
  int32_t GetLastErrorCode() const { return m_nLastError; }

  CTableManager* FindTable(const CKeelString& name);
  CTableManager* FindTableByNumber(int32_t number);
  int64_t GetTableId(const CKeelString& name);
  int64_t GetColumnId(const CKeelString& table, const CKeelString& column);
  // Columns given go into the new table's first definition (see CTableManager::DefineNewColumns);
  // those it could not take are not there, and AddColumns decides about them as for any table.
  bool CreateTable(const CKeelString& name, const std::vector<SNewColumn>& columns = {});
  // As CreateTable for each table in order, with one schema written for all of them once their
  // definitions are written (a new book creates all of its tables). A table whose definition
  // could not be written is left out; if the schema could not be written, none is created.
  // Whether each table was created, in the order given.
  std::vector<char> CreateTables(const std::vector<SNewTable>& tables);
  bool AddColumn(const CKeelString& table, const CKeelString& column, int32_t type, bool indexed,
                 bool pairIndex);
  bool AddColumns(const CKeelString& table, const std::vector<SNewColumn>& columns);
  bool DropColumn(const CKeelString& table, const CKeelString& column);
  int32_t GetRowCount(const CKeelString& table);
  int32_t GetTableCount() const { return m_tablesById.GetCount(); }
  // Tables in schema order.
  CTableManager* GetFirstTable();
  CTableManager* GetNextTable();

  bool PrepareNewRow(const CKeelString& table, int32_t* number);
  bool PrepareRowForUpdate(const CKeelString& table, int64_t row, int32_t* number);
  bool SetTextValue(int32_t number, const CKeelString& column, const CKeelString& value);
  bool SetBoolValue(int32_t number, const CKeelString& column, bool value);
  bool SetInt32Value(int32_t number, const CKeelString& column, int32_t value);
  bool SetInt64Value(int32_t number, const CKeelString& column, int64_t value);
  bool SetDoubleValue(int32_t number, const CKeelString& column, double value);
  bool SetDateTimeValue(int32_t number, const CKeelString& column, int64_t value);
  int64_t InsertRow(int32_t number);
  bool CommitRow(int32_t number);
  bool DeleteRow(const CKeelString& table, int64_t row);
  bool DeleteRow(CTableManager* table, int64_t row);

  void OnFlushTick();
  void OnRemoveDeletedTick();

  CRecursiveLock& GetLock() { return m_lock; }
  CBLOBManager& GetBLOBManager() { return m_blobs; }
  int64_t GetLastActivity() const { return m_nLastActivity; }
  int32_t GetFlushCursor() const { return m_nFlushCursor; }
  // For tests: another clock, and shorter periods for the two timers.
  void SetClock(const CEngineClock* clock);
  void SetTimerPeriods(int32_t flushMilliseconds, int32_t removeDeletedMilliseconds);

 protected:
  bool LoadSchema();
  bool WriteSchema();
  void CloseTables();
  void SetBlobStoreFiles();
  CKeelString GetCompanionFilePath(const char* suffix);
  bool FolderHoldsDatabaseFiles();
  bool RegisterTable(CTableManager* table);
  void UnregisterTable(CTableManager* table);
  void ReplaceTable(CTableManager* old, CTableManager* fresh);
  CTableManager* DefineTable(const CKeelString& name, const std::vector<SNewColumn>& columns);
  void UndefineTable(CTableManager* table);
  void Stamp();

  CKeelString m_folder;
  CKeelString m_schemaPath;
  CKeelString m_backupKeyPattern{kDefaultBackupKeyPattern};
  CRecursiveLock m_lock;
  CKeelOptimizedMap m_tablesById;      // identifier -> CTableManager*, owned; schema order
  CKeelOptimizedMap m_tablesByNumber;  // number -> the same CTableManager*
  int64_t m_nLastActivity = 0;
  int32_t m_nFlushCursor = 0;
  int32_t m_nNextTableNumber = 0;
  CDatabaseManagerFlushTimer m_flushTimer;
  CDatabaseManagerRemoveDeletedTimer m_removeDeletedTimer;
  CBLOBManager m_blobs;
  bool m_bOpen = false;
  int32_t m_nLastError = 0;
  int32_t m_nLastIntegrityRepair = 0;
  SDataDamage m_lastIntegrityDamage;
  const CEngineClock* m_pClock = nullptr;

 private:
  CDatabaseManager(const CDatabaseManager&) = delete;
  CDatabaseManager& operator=(const CDatabaseManager&) = delete;
};
