#pragma once
// A table: named typed columns stored as one definition file and the companion stores it owns
// (row dictionary, data file of fixed-size row records, text store, one index file per indexed
// column). It packs rows from typed pending values, inserts, updates and deletes them, keeps the
// indexes in step, rewrites every row when a column is added or dropped, and compacts.
//
// Definition file "Table_%ld.dat", little-endian:
//   OFFSET  SIZE       FIELD
//        0    50       signature "TableDefinition", zero-padded
//       50     4       int32 version = 1
//       54     4       int32 table number
//       58     4       int32 column count
//       62   120       table name, 8-bit, zero-terminated, zero-padded
//      182   246 x n   column records, in column order
// Column record (246 bytes): column name (120, zero-padded); file name of its index without
// folder (120; all zero when not indexed); int32 type at 240; indexed flag at 244; pair flag at
// 245. A reader trusts the column count only as far as the file holds records.
//
// Companions, named by putting a suffix before ".dat" of the definition's name: "_dict",
// "_data" (its freed blocks "_data_del"), "_textdict", "_textdata", "_index_<column id>", and
// "_switch" while several of them are being replaced together (FileSwitch.h), "_unflushed"
// while the table holds changes that its files do not hold durably, and "_flushlog" (FlushLog.h)
// while the table is open or a marker names it.
//
// Power loss. Between two flushes the disk may keep any mix of the writes made to the table's
// files. So that such a mix never harms what was flushed:
//   - before the first change after a checkpoint (or an open), the marker "_unflushed" is made
//     durable; a checkpoint makes every file durable and then deletes it. A table that opens
//     with the marker repairs itself first (RecoverUnflushed, in TableRecovery.cpp): rows whose
//     record was lost go, text cells whose text was lost get an empty one, texts no row refers
//     to go, every index is rebuilt from the rows, and row identifiers continue after those that
//     the marker reserved, so an identifier lost with its row is never given to another.
//   - a flush makes the changes durable through the flush log: one record holds every byte
//     written to the data file, the dictionary and the text files since they were last durable,
//     and the log alone is synced. The record also opens the next period: it says what the
//     marker would say of it (reserved identifiers, dictionary lengths, journal epoch), so the
//     first change after the flush writes no marker. The repair first writes the records of the
//     marker's generation back into the files (after a power loss they may lack any write the
//     log holds), syncs them and rewrites the marker as the last record describes the period,
//     so that a second stop never writes them over the repair's work. Indexes are not logged:
//     the repair rebuilds them. A flush with much to write, or a log grown large, is a
//     checkpoint instead, and Close, compaction and column changes checkpoint first.
//   - the texts and data block that an update or delete releases, or that a failed insert or
//     update wrote, are released only by the next checkpoint, once the rows that no longer use
//     them are durable in the files: a row whose update or delete the disk lost still finds its
//     old texts, and a block that a record of the log still fills is never handed to another
//     row (after a kill the repair writes the record back, over whatever took the block). Each
//     record names the blocks its period gave up; the repair releases those that nothing uses.
//   - an update writes the row's record to a new place (a freed block or the end) and leaves
//     its dictionary entry on disk naming the last flushed record until the flush, which makes
//     the new records durable before the entries that name them (a checkpoint by syncing, a
//     flush through the log by writing the entries only once the record holding them is
//     durable). The journal ("_journal", RowJournal.h) lists each record written since the
//     flush with the checksum of the row's content, and each deletion; the repair takes for each
//     row the newest listed version that reads back whole, else the flushed one, and drops a row
//     inserted since the flush that has none. So a row never comes back with values of no
//     version it had, and a deletion that a kill left after the last flush is not undone by
//     the log's older record of the entry.
// Close checkpoints first, so a closed table carries no marker and no log.
//
// Lock order: database lock, then this table's lock, then the locks of its stores and indexes.
// Row operations and reads take the table lock; the typed setters rely on the caller's database
// lock. Row record writes go through at once; headers wait for Flush.

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "database/ColumnIdTable.h"
#include "database/DataStore.h"
#include "database/DictionaryManager.h"
#include "database/FlushLog.h"
#include "database/RowJournal.h"
#include "database/TableColumn.h"
#include "database/TableRowUpdateInfo.h"
#include "database/TextManager.h"
#include "foundation/FileInterface.h"
#include "foundation/KeelString.h"
#include "foundation/RecursiveLock.h"

class CEngineClock;
class CInclusionMap;
class CKeelList;
class CStoreCompaction;

static const int32_t kDefinitionHeaderSize = 182;
static const int32_t kColumnRecordSize = 246;
static const int32_t kNameFieldSize = 120;
// The "_unflushed" marker, little-endian: signature "Unflushed" (50 bytes, zero-padded), int32
// version = 3, int64 bound below which every row identifier given out since the flush lies,
// int64 entry slots of the row dictionary and of the text dictionary at the flush, int64 epoch
// of the row journal (RowJournal.h), int64 the first row identifier given out since the flush,
// int64 generation of the flush log whose records follow the period it describes (FlushLog.h).
// Version 2 (94 bytes) has no generation: no log. Version 1 (62 bytes) has only the bound.
static const int32_t kUnflushedMarkerSize = 102;
static const int32_t kUnflushedMarkerVersion2Size = 94;
static const int32_t kUnflushedMarkerVersion1Size = 62;
static const int32_t kUnflushedMarkerVersion = 3;
// Identifiers the marker reserves at a change's first write. Each further marker write of the
// same change reserves twice as many as the last, up to kMaxReservedRowIds: a long run of inserts
// rewrites and syncs the marker a few times instead of once every 256 rows, and a stop wastes
// at most that many identifiers.
static const int64_t kReservedRowIds = 256;
static const int64_t kMaxReservedRowIds = 65536;

// A column to add (CTableManager::AddColumns); its type is a TableColumn.h type.
struct SNewColumn {
  CKeelString name;
  int32_t type;
  bool indexed;
  bool pairIndex;
};

class CTableManager {
 public:
  CTableManager();
  virtual ~CTableManager();
  // Finishes or rolls back an interrupted switch, loads the definition and opens the stores.
  // False (GetLastErrorCode) for a damaged definition, a store file missing beside the others,
  // or a store that does not open.
  virtual bool Open();
  virtual bool Close();
  // Makes every change durable: through the flush log when it takes the changes, otherwise as
  // a checkpoint.
  virtual bool Flush();
  // Makes every change durable in the table's own files, releases what the rows gave up and
  // deletes the marker: the table is then as a close leaves it.
  bool Checkpoint();
  // The syncs of what the open indexes hold unsynced, for a database that runs every table's
  // side by side before it closes them.
  void AddOpenIndexSyncs(std::vector<std::function<bool()>>* steps);
  virtual bool OpenAllIndexes();
  virtual bool CloseAllIndexes();
  // Opens (loads) those of the columns' indexes that are not open, or whose maps were given up
  // unless only appends follow, side by side, as they are on disk: no check, no rebuild.
  void LoadIndexesSideBySide(const std::vector<CTableColumn*>& columns, bool forAppend = false);
  virtual void Initialize();

  void SetNumber(int32_t number) { m_nNumber = number; }
  int32_t GetNumber() const { return m_nNumber; }
  void SetName(CKeelString name) { m_name = std::move(name); }
  const CKeelString& GetName() const { return m_name; }
  // Assigns the path, then closes the table.
  void SetDefinitionPath(CKeelString path);
  const CKeelString& GetDefinitionPath() const { return m_definitionPath; }
  CKeelString GetCompanionFilePath(const char* suffix) const;
  void SetClock(const CEngineClock* clock);

  bool LoadDefinition();
  // Rewrites the definition through a temporary copy that replaces it once complete.
  bool WriteDefinition();

  CTableColumn* FindColumn(const CKeelString& name);
  CTableColumn* FindColumnById(int64_t id);
  bool HasColumn(const CKeelString& name);
  // Definition, then each existing store and index file.
  bool ListFiles(CKeelList* files);

  // A column change rewrites every row and the definition as one switch: on false the table,
  // its files and its texts are as they were.
  bool AddColumn(const CKeelString& name, int32_t type, bool indexed, bool pairIndex);
  // Several columns in one change, in order: a new table gets all its columns with one write of
  // its definition instead of one for each.
  bool AddColumns(const std::vector<SNewColumn>& columns);
  // The columns of a table being created, before its definition is first written, so that they
  // go into that one write. False, with no column added, when AddColumns would refuse them or
  // the table has stores already (the definition must describe the rows they hold).
  bool DefineNewColumns(const std::vector<SNewColumn>& columns);
  bool DropColumn(const CKeelString& name);

  bool ResetPendingValues();
  bool SetTextValue(const CKeelString& column, const CKeelString& value);
  bool SetBoolValue(const CKeelString& column, bool value);
  bool SetInt32Value(const CKeelString& column, int32_t value);
  bool SetInt64Value(const CKeelString& column, int64_t value);
  bool SetDoubleValue(const CKeelString& column, double value);
  bool SetDateTimeValue(const CKeelString& column, int64_t value);
  // Every column must have been set since the pending values were reset. The new row's
  // identifier, or -1 with nothing of the row left behind.
  int64_t InsertRow();
  bool PrepareRowForUpdate(int64_t row);
  // Writes the pending values over the row; old texts and index entries go only after the
  // record was written.
  bool CommitRow();
  bool DeleteRow(int64_t row);

  // False for a row that is not live, a record that cannot be read and a text that cannot be.
  bool ReadRow(int64_t row);
  // The record's values without their texts (left empty, for the caller to read): true once
  // the record was read.
  bool ReadRowRecord(int64_t row);
  bool ReadRowColumn(int64_t row, int64_t columnId);
  // Reads the row's record and unpacks the given values, which are among GetPendingValues(), for
  // a select: their storedText is left as it is (PrepareRowForUpdate reads a row to update).
  bool ReadRowValues(int64_t row, const std::vector<CTableRowUpdateInfoValue*>& values);
  bool ReadRowInto(int64_t row, CTableRowUpdateInfo* info);
  // For a walk that reads many records at once, on threads of its own while its caller holds
  // the table's lock (the integrity check): values built as the pending ones are, and where
  // each row's record lies as a read of it would find it (on any thread: it takes only the
  // dictionary's lock, the caller holding the table's). A row that such a read refuses (not
  // live, another size than the table's records, past the end of the data file) gets size 0,
  // and a row without an entry offset -1 as well.
  bool BuildRowValues(CTableRowUpdateInfo* info);
  struct RecordPlace {
    int64_t offset = -1;
    int32_t size = 0;
  };
  void LocateRecords(const std::vector<int64_t>& rows, std::vector<RecordPlace>* places);
  int64_t GetFirstLiveRow();
  int64_t GetNextLiveRow();
  void EndRowIteration();
  CTableColumn* GetFirstColumn();
  CTableColumn* GetNextColumn();
  void EndColumnIteration();
  CTableRowUpdateInfo* GetPendingValues() { return &m_pending; }

  bool Compact();
  // Compact taken apart, so that a reader of the table can have the copies written and synced
  // meanwhile (see below).
  class Compaction;
  // Keeps the table's files aside (KeptAside.h) with the records of these rows, then removes the
  // rows (the integrity check's repair of rows whose record or a text cannot be read); the report
  // gives code and told rows (these and any others the check counts with them). *folder
  // receives where. False when any could not be set aside (the rows not kept are not removed).
  bool SetRowsAside(const std::vector<int64_t>& rows, int32_t code, int64_t told,
                    CKeelString* folder);
  // The table's integrity check (IntegrityCheck.h): layouts, rows and texts, compaction, then
  // the indexes, weighed and rebuilt when they disagree; an integrity code.
  int32_t CheckIntegrity();
  // Only the indexes against the rows, repairing nothing.
  int32_t CheckIndexes();
  // Loads the column's index and rebuilds it when it disagrees with the table (its row count
  // differs from the live rows). The query layer calls it under the table lock before it walks
  // an index.
  bool PrepareIndex(CTableColumn* column);
  // For a run of look-ups and inserts: loads the indexes of the columns looked up and opens the
  // others for appends only (their maps load on their first read), side by side, each checked
  // as PrepareIndex does; false when any could not be made ready.
  bool PrepareIndexesForLookUps(const std::vector<CKeelString>& lookedUp);
  bool RebuildIndex(CTableColumn* column);
  bool RebuildIndexes();

  // The indexed columns, in column order.
  std::vector<CTableColumn*> GetIndexedColumns() const;
  int32_t GetRowCount() const { return m_dictionary.GetLiveCount(); }
  int32_t GetColumnCount() const { return static_cast<int32_t>(m_columns.size()); }
  int32_t GetLastErrorCode() const { return m_nLastError; }
  // Reads of live rows that failed (a record or a text that cannot be read), since the open.
  int64_t GetDamagedReadCount() const { return m_nDamagedReads; }
  // Freed blocks that the open found overlapping a live record although the table had been
  // flushed (and dropped them).
  int32_t GetFreedInUseAtOpen() const { return m_nFreedInUseAtOpen; }
  bool IsOpen() const { return m_dictionary.IsOpen() && m_data.IsOpen() && m_texts.IsOpen(); }
  CRecursiveLock& GetLock() { return m_lock; }
  CDictionaryManager& GetDictionary() { return m_dictionary; }
  CDataStore& GetDataStore() { return m_data; }
  CTextManager& GetTextStore() { return m_texts; }

 private:
  void SetStoreFiles();
  // Close; resetRowValues false for the destructor, which drops the values anyway.
  bool CloseTable(bool resetRowValues);
  void SetIndexFile(CTableColumn* column);
  std::vector<CKeelString> GetSwitchableFiles() const;
  // A column change's last step: closes the stores and moves the rewritten data, dictionary and
  // definition files in place of the old ones. A switch that did not complete is settled; when
  // the old files stay, they are reopened (*reopened false when that failed).
  enum class SwitchOutcome { kSwitched, kKeptOldFiles, kUnsettled };
  SwitchOutcome SwitchInRewrittenFiles(const CKeelString& dataPath, const CKeelString& dictPath,
                                       bool* reopened);
  bool CheckCompanions();
  bool HasStoreFiles() const;
  void DeleteColumns();
  bool AddColumnCore(CKeelString name, int32_t type, bool indexed, bool pairIndex);
  bool AcceptsNewColumns(const std::vector<SNewColumn>& columns);
  // Adds the columns to m_columns with their index files; on false none is added.
  bool AppendNewColumns(const std::vector<SNewColumn>& columns);
  bool BuildDefinitionImage(const std::vector<CTableColumn*>& columns, std::vector<uint8_t>* out);
  bool WriteDefinitionImage(const std::vector<CTableColumn*>& columns, const CKeelString& path);
  void RebuildColumnMap();
  // The pending values; the old ones wait for BuildOldValues.
  bool BuildRowInfos();
  bool BuildOldValues();
  // Rewrites rows, dictionary and definition for the new column list in one switch.
  bool ConvertRows(const std::vector<CTableColumn*>& oldColumns,
                   const std::vector<CTableColumn*>& newColumns);
  bool ConvertToNoColumns(const std::vector<CTableColumn*>& oldColumns);
  bool PrepareIndexes(bool forAppend);
  // PrepareIndex; forAppend leaves maps that the index gave up unloaded.
  bool PrepareIndexFor(CTableColumn* column, bool forAppend);
  bool RebuildDisagreeingIndex(CTableColumn* column);
  bool BeginChange();
  bool WriteUnflushedMarker(int64_t idBound);
  bool ReserveRowId();
  // Makes the current period's fields durable again (a higher bound, new dictionary lengths):
  // in the log when it holds records of the generation, else in the marker.
  bool DeclarePeriod(int64_t idBound);
  int64_t NextEpoch();
  // True once the changes are durable through the log; false when the log cannot take them
  // (the caller checkpoints instead).
  bool FlushThroughLog();
  bool HasUnloggedWrites();
  void ForgetWrittenRanges();
  void TrackWrites();
  // Writes the records of the marker's log generation back into the files (the stores not yet
  // open), syncs them and rewrites the marker as the last record describes the period.
  bool ReplayFlushLog();
  bool SettleBeforeConversion();
  // syncLater, when given, takes the syncs of the dictionary and of the indexes instead of
  // running them, for a caller that runs them beside its own (a compaction, beside its copies').
  bool FlushFiles(std::vector<std::function<bool()>>* syncLater = nullptr);
  // The syncs of the open indexes, which FlushFiles runs or leaves to syncLater.
  void AddIndexSyncs(std::vector<std::function<bool()>>* steps);
  // FlushFiles without the indexes' syncs, running the steps with beside the stores'. With
  // syncLater, for a compaction that keeps the table unchanged until its syncs are done: the
  // dictionary's sync is left to it, and every wait for the disk lets the stores' reads on
  // other threads go on.
  bool FlushStores(std::vector<std::function<bool()>>* syncLater,
                   const std::vector<std::function<bool()>>& with);
  bool ReleaseDeferred();
  bool ReleaseDeferredUnsynced();
  bool EndUnflushed();
  int32_t RebuildIndexesOf(const std::vector<CTableColumn*>& columns);
  bool RecoverUnflushed();
  bool FinishRecovery();
  struct MarkerFields {
    int64_t idBound = -1;
    int64_t dictSlots = 0;
    int64_t textSlots = 0;
    int64_t epoch = 0;
    int64_t firstNewId = -1;  // -1: the marker names no journal
    int64_t generation = 0;   // 0: the marker names no flush log
  };
  MarkerFields ReadMarker();
  bool WriteMarker(const MarkerFields& fields);
  void ApplyJournal(const MarkerFields& marker);
  void KeepSoundDeferredBlocks();
  uint32_t RowChecksum(int64_t row, CTableRowUpdateInfo* info);
  bool WriteMovedEntries();
  void NoteRewrittenDictionaries();
  void NoteRecordsPastTheEnd();
  bool GiveTextCellsOwnTexts(int64_t row, int64_t* ids, size_t count,
                             std::unordered_set<int64_t>* owned);
  std::vector<int64_t> GetLiveRowIds();
  CKeelString GetUnflushedMarkerPath() const;
  void DeleteUnreferencedTexts(const std::unordered_set<int64_t>& owned);
  bool ReadRecordOf(int64_t row, CTableRowUpdateInfo* info);
  RecordPlace LocateRecord(int64_t row, int32_t recordSize);
  bool NoteRead(int64_t row, bool read);
  CTableRowUpdateInfoValue* SettableValue(const CKeelString& column, int32_t type);
  int64_t Now() const;

  int32_t m_nNumber = 0;
  CKeelString m_name;
  CKeelString m_definitionPath;
  CRecursiveLock m_lock;
  CDictionaryManager m_dictionary;
  CDataStore m_data;
  CTextManager m_texts;
  std::vector<CTableColumn*> m_columns;  // column order = definition order = record order; owned
  CColumnIdTable<CTableColumn> m_columnMap;  // column identifier -> column of m_columns
  CTableRowUpdateInfo m_pending;
  CTableRowUpdateInfo m_old;
  bool m_bOldValuesBuilt = false;  // m_old holds values for m_columns
  size_t m_nColumnCursor = 0;
  const CEngineClock* m_pClock = nullptr;
  int32_t m_nLastError = 0;
  int64_t m_nDamagedReads = 0;
  int32_t m_nFreedInUseAtOpen = 0;
  // Set when a switch could not be finished: the disk state is unknown until the next open, so
  // every write is refused.
  bool m_bFatal = false;
  // Nothing has given the table store files or columns since it was made: a close has nothing
  // to do. The stores, the journal and the log take their files only from SetStoreFiles, and
  // columns come only through AddColumnCore.
  bool m_bHoldsNothing = true;
  // See "Power loss" above: the marker is on disk while this is set.
  bool m_bUnflushed = false;
  // The journal of the current period has begun: cleared by a flush through the log, whose
  // record opened the next period without beginning it.
  bool m_bPeriodOpen = false;
  CFlushLog m_flushLog;
  // m_deferredBlocks before this one were named by a record of the log.
  size_t m_nLoggedDeferredBlocks = 0;
  // Blocks the records that the open wrote back gave up, for the repair to release.
  std::vector<std::pair<int64_t, int64_t>> m_replayedBlocks;
  int64_t m_nReservedIdBound = 0;
  int64_t m_nReservationStep = kReservedRowIds;  // identifiers the last marker write reserved
  int64_t m_nMarkerDictSlots = 0;
  int64_t m_nMarkerTextSlots = 0;
  int64_t m_nMarkerEpoch = 0;
  int64_t m_nMarkerFirstNewId = 0;
  int64_t m_nMarkerGeneration = 0;  // the log generation the marker names, 0 for none
  CRowJournal m_journal;
  // Rows whose record moved since the flush: their entries are written by the next flush.
  std::unordered_set<int64_t> m_movedRows;
  // Live rows whose record reached past the end of the data file at the open.
  std::unordered_set<int64_t> m_recordsPastTheEnd;
  struct DeferredBlock {
    int64_t size;
    int64_t offset;
  };
  std::vector<int64_t> m_deferredTexts;         // released by the next flush
  std::vector<DeferredBlock> m_deferredBlocks;  // released by the next flush

  CTableManager(const CTableManager&) = delete;
  CTableManager& operator=(const CTableManager&) = delete;
};

// A table's compaction in three steps, which Compact runs one after the other. Begin, under the
// table lock, tells whether there is anything to compact; Copy makes the rows durable, releases
// what they gave up, writes the copies of the rows and the texts and syncs them with everything
// that must be durable before a switch begins; Finish switches both stores. Copy takes only the
// stores' and the indexes' own locks, never holds one while it waits for the disk, and changes
// nothing that reads of live rows and their texts see: it may run on another thread while the
// table lock's holder reads rows, as long as nothing changes the table and nothing else walks
// its dictionaries meanwhile. Should the reader find the table unfit to compact, Abandon drops
// the copies and leaves the table as a checkpoint does.
class CTableManager::Compaction {
 public:
  explicit Compaction(CTableManager* table);
  // Abandons a compaction that began and did not finish.
  ~Compaction();
  // False when there is nothing to compact: nothing then follows.
  bool Begin();
  void Copy();
  // The switch; true once both stores stand on their copies' files.
  bool Finish();
  void Abandon();

 private:
  CTableManager* m_table;
  std::vector<std::function<bool()>> m_syncs;  // the indexes' syncs, which go with the flush's
  std::unique_ptr<CStoreCompaction> m_rows;
  std::unique_ptr<CStoreCompaction> m_texts;
  bool m_bBegun = false;
  bool m_bFlushed = false;
  bool m_bCopied = false;  // both copies and what goes with them on the disk, the marker gone

  Compaction(const Compaction&) = delete;
  Compaction& operator=(const Compaction&) = delete;
};
