#include "database/DatabaseManager.h"

#include "database/DatabaseBackup.h"
#include "database/DatabaseRestore.h"
#include "database/IntegrityCheck.h"

#include <algorithm>
#include <functional>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "database/EngineBytes.h"
#include "database/EngineClock.h"
#include "database/EngineError.h"
#include "database/EngineFiles.h"
#include "database/EngineLock.h"
#include "database/NameId.h"
#include "database/SideBySide.h"
#include "foundation/KeelList.h"
#include "foundation/os/OsFile.h"

namespace {

// Index syncs in flight at a close: a book has dozens of indexes, and many small syncs in
// flight share the file system's commits.
const size_t kCloseSyncs = 16;

// Made without the formatter: the schema's open makes one for every table.
std::string DefinitionFileName(int32_t number) {
  return "Table_" + std::to_string(number) + ".dat";
}

// Holds the database lock only if it is free; the timers never wait for it.
class CTryLockScope {
 public:
  explicit CTryLockScope(CRecursiveLock& lock) : m_lock(lock), m_bHeld(lock.TryLock()) {}
  ~CTryLockScope() {
    if (m_bHeld) m_lock.Unlock();
  }
  bool Held() const { return m_bHeld; }

 private:
  CRecursiveLock& m_lock;
  bool m_bHeld;
};

// The code of the first table in order that ran and did not open and gave one; 0 if none did.
int32_t FirstOpenError(const std::vector<CTableManager*>& tables, const std::vector<char>& opened,
                       const std::vector<char>& ran) {
  for (size_t i = 0; i < tables.size(); ++i) {
    if (ran[i] && !opened[i] && tables[i]->GetLastErrorCode() != 0)
      return tables[i]->GetLastErrorCode();
  }
  return 0;
}

}  // namespace

CDatabaseManager::CDatabaseManager() {
  m_pClock = CEngineClock::System();
  Initialize();
}

CDatabaseManager::~CDatabaseManager() {
  Close();
  m_flushTimer.Shutdown();
  m_removeDeletedTimer.Shutdown();
}

void CDatabaseManager::Initialize() {
  m_folder = CKeelString();
  m_schemaPath = CKeelString();
  m_bOpen = false;
  m_nLastActivity = m_pClock->Now();
  m_nFlushCursor = 0;
  m_nNextTableNumber = 0;
  m_flushTimer.SetOwner(this);
  m_removeDeletedTimer.SetOwner(this);
}

void CDatabaseManager::SetClock(const CEngineClock* clock) {
  CEngineLockScope lock(m_lock);
  m_pClock = clock ? clock : CEngineClock::System();
  m_nLastActivity = m_pClock->Now();
}

void CDatabaseManager::SetTimerPeriods(int32_t flushMilliseconds,
                                       int32_t removeDeletedMilliseconds) {
  m_flushTimer.SetPeriod(flushMilliseconds);
  m_removeDeletedTimer.SetPeriod(removeDeletedMilliseconds);
}

void CDatabaseManager::Stamp() { m_nLastActivity = m_pClock->Now(); }

void CDatabaseManager::SetDatabaseFolder(const CKeelString& folder) { m_folder = folder; }

CKeelString CDatabaseManager::GetSchemaFilePath() {
  if (m_folder.GetLength() == 0) return CKeelString();
  std::string folder = NarrowEngineText(m_folder);
  char last = folder[folder.size() - 1];
  if (last != '\\' && last != '/') m_folder.AddTrailingBackslash();
  m_schemaPath = m_folder + "DatabaseSchema.dat";
  return m_schemaPath;
}

CKeelString CDatabaseManager::GetCompanionFilePath(const char* suffix) {
  return GetEngineCompanionPath(m_schemaPath, suffix);
}

void CDatabaseManager::SetBlobStoreFiles() {
  m_blobs.SetDictionaryFileName(GetCompanionFilePath("_blobdict"));
  m_blobs.SetDataFileName(GetCompanionFilePath("_blobdata"));
}

// A folder is a new database only when none of the engine's files is in it; otherwise a lost
// schema would quietly turn a person's data into an empty database.
bool CDatabaseManager::FolderHoldsDatabaseFiles() {
  std::vector<OsFolderEntry> entries;
  if (!OsListFolder(NarrowEngineText(m_folder).c_str(), &entries)) return false;
  for (const OsFolderEntry& entry : entries) {
    if (entry.isFolder) continue;
    const std::string& name = entry.name;
    if (name == "DatabaseSchema.dat_tmp") continue;  // a first schema write cut off
    if (name.compare(0, 14, "DatabaseSchema") == 0 || name.compare(0, 6, "Table_") == 0)
      return true;
  }
  return false;
}

bool CDatabaseManager::Open() {
  CEngineLockScope lock(m_lock);
  Close();
  m_nLastError = 0;
  if (GetSchemaFilePath().GetLength() == 0) {
    m_nLastError = kEngineErrorNoPath;
    return false;
  }
  SetBlobStoreFiles();
  // The BLOB dictionary is held while a database is open. Another process that holds it is
  // working on these files: nothing here may repair or rewrite them under it.
  CKeelString guard = GetCompanionFilePath("_blobdict");
  if (EngineFileExists(guard)) {
    CFileInterface probe;
    if (!probe.OpenForReadWrite(guard)) {
      m_nLastError = kEngineErrorOpenFailed;
      return false;
    }
  }
  // Past the guard nothing else works on these files: the checks for the companion and
  // temporary files of every table answer from one listing of the folder.
  CEngineFolderListing listing(m_folder);
  bool ok;
  CKeelString schemaTemp = GetEngineTempPath(m_schemaPath);
  if (EngineFileExists(schemaTemp)) EngineDeleteFile(schemaTemp);
  if (EngineFileExists(m_schemaPath)) {
    ok = LoadSchema();
  } else if (FolderHoldsDatabaseFiles()) {
    m_nLastError = kEngineErrorNotNewFolder;
    Stamp();
    return false;
  } else {
    ok = WriteSchema();
  }
  // The BLOB store's dictionary is what tells another instance that this database is in use:
  // a database whose BLOB store is held elsewhere is not opened.
  // An open that failed already leaves it unopened: nothing it did would change the result.
  if (ok && !m_blobs.Open()) {
    ok = false;
    m_nLastError = m_blobs.GetLastErrorCode();
  }
  if (ok) {
    m_flushTimer.Enable();
    m_removeDeletedTimer.Enable();
  }
  Stamp();
  m_bOpen = ok;
  return ok;
}

bool CDatabaseManager::Close() {
  CEngineLockScope lock(m_lock);
  m_flushTimer.Disable();
  m_removeDeletedTimer.Disable();
  // A running tick found the lock busy (it only tries it), so these waits end at once.
  m_flushTimer.WaitForTickToEnd();
  m_removeDeletedTimer.WaitForTickToEnd();
  m_blobs.Close();
  // Each index's sync waits on the disk, and a table closes its indexes one after the other:
  // those left unsynced (a compaction's, an integrity check's rebuild) sync side by side first,
  // for every table at once, so that their waits overlap and share the file system's commits.
  // The indexes are not logged, so their syncs need no order against the tables' own files.
  std::vector<std::function<bool()>> syncs;
  for (void* p = m_tablesById.GetFirst(); p; p = m_tablesById.GetNext())
    static_cast<CTableManager*>(p)->AddOpenIndexSyncs(&syncs);
  m_tablesById.EndIteration();
  RunSideBySide(syncs, kCloseSyncs);
  CloseTables();
  m_bOpen = false;
  return true;
}

void CDatabaseManager::CloseTables() {
  for (void* p = m_tablesById.GetFirst(); p; p = m_tablesById.GetNext())
    delete static_cast<CTableManager*>(p);
  m_tablesById.EndIteration();
  m_tablesById.RemoveAll();
  m_tablesByNumber.RemoveAll();
  m_nFlushCursor = 0;
}

bool CDatabaseManager::RegisterTable(CTableManager* table) {
  if (!m_tablesById.Add(GetTableId(table->GetName()), table)) return false;
  if (!m_tablesByNumber.Add(static_cast<int64_t>(table->GetNumber()), table)) {
    m_tablesById.RemoveKey(GetTableId(table->GetName()));
    return false;
  }
  return true;
}

void CDatabaseManager::UnregisterTable(CTableManager* table) {
  m_tablesById.RemoveKey(GetTableId(table->GetName()));
  m_tablesByNumber.RemoveKey(static_cast<int64_t>(table->GetNumber()));
}

// The maps keep schema order, which the schema file is written in: the new table takes the old
// one's place in it.
void CDatabaseManager::ReplaceTable(CTableManager* old, CTableManager* fresh) {
  std::vector<CTableManager*> order;
  for (void* p = m_tablesById.GetFirst(); p; p = m_tablesById.GetNext())
    order.push_back(p == old ? fresh : static_cast<CTableManager*>(p));
  m_tablesById.EndIteration();
  m_tablesById.RemoveAll();
  m_tablesByNumber.RemoveAll();
  for (CTableManager* table : order) RegisterTable(table);
  m_nFlushCursor = 0;
  delete old;
}

bool CDatabaseManager::ReopenTables(const std::vector<CKeelString>& names) {
  CEngineLockScope lock(m_lock);
  if (!m_bOpen) return false;
  // The tables ask for their companion and temporary files as the open does.
  CEngineFolderListing listing(m_folder);
  std::vector<CTableManager*> reopened;
  for (const CKeelString& name : names) {
    CTableManager* old = FindTable(name);
    if (!old || std::find(reopened.begin(), reopened.end(), old) != reopened.end()) continue;
    CTableManager* table = new (std::nothrow) CTableManager;
    if (!table) return false;
    table->SetClock(m_pClock);
    table->SetNumber(old->GetNumber());
    table->SetName(old->GetName());
    table->SetDefinitionPath(old->GetDefinitionPath());
    // The old one is closed as the database's close closes it, before the new one opens.
    ReplaceTable(old, table);
    reopened.push_back(table);
  }
  for (CTableManager* table : reopened)
    if (!table->Open()) return false;
  for (CTableManager* table : reopened) table->RebuildIndexes();
  Stamp();
  return true;
}

bool CDatabaseManager::LoadSchema() {
  CEngineLockScope lock(m_lock);
  CloseTables();
  if (m_schemaPath.GetLength() == 0 || m_folder.GetLength() == 0) return false;
  CFileInterface file;
  if (!file.OpenForReadWrite(m_schemaPath)) {
    m_nLastError = kEngineErrorOpenFailed;
    return false;
  }
  int64_t size = file.GetSize();
  uint8_t header[kSchemaHeaderSize];
  if (size < kSchemaHeaderSize || !ReadFileAt(&file, 0, header, kSchemaHeaderSize) ||
      !CheckSignature(header, "Database", 1)) {
    m_nLastError = kEngineErrorBadHeader;
    return false;
  }
  m_nNextTableNumber = GetI32LE(header + 58);
  int64_t count = GetI32LE(header + 54);
  int64_t fits = (size - kSchemaHeaderSize) / kSchemaRecordSize;
  bool ok = true;
  std::vector<CTableManager*> tables;
  if (count > fits) {
    count = fits;
    ok = false;
    m_nLastError = kEngineErrorDamaged;
  }
  CEngineRecordReader records(&file, kSchemaHeaderSize, kSchemaRecordSize, count);
  for (int64_t i = 0; i < count; ++i) {
    const uint8_t* record = records.Record(i);
    if (!record) {
      ok = false;
      continue;
    }
    int32_t number = GetI32LE(record);
    std::string name = GetNameField(record + 4, kNameFieldSize);
    std::string fileName = GetNameField(record + 124, kNameFieldSize);
    // The definition's name decides which files the table writes and deletes.
    if (number < 0 || fileName != DefinitionFileName(number)) {
      ok = false;
      m_nLastError = kEngineErrorBadFileName;
      continue;
    }
    // A number is never given twice, even when the header's next number was behind.
    if (number >= m_nNextTableNumber) m_nNextTableNumber = number + 1;
    CKeelString tableName(name.c_str());
    if (name.empty() || FindTable(tableName) || FindTableByNumber(number)) {
      ok = false;
      continue;
    }
    CTableManager* table = new (std::nothrow) CTableManager;
    if (!table) {
      ok = false;
      continue;
    }
    table->SetClock(m_pClock);
    table->SetNumber(number);
    table->SetName(std::move(tableName));
    table->SetDefinitionPath(m_folder + fileName.c_str());
    if (!RegisterTable(table)) {
      delete table;
      ok = false;
      continue;
    }
    tables.push_back(table);
  }
  // A damaged schema has its error already, and no table's open could change it.
  if (!ok && m_nLastError != 0) return false;
  // The tables share no file and no lock (each opens, and repairs, only its own), and a book's
  // many small ones are mostly the waits of their files' opens: they open side by side. The
  // error is that of the first in schema order that failed, so the tables after a failed one
  // are left unopened: a damaged book fails as it did without opening the rest of it.
  std::vector<char> opened(tables.size(), 0);
  std::vector<char> ran;
  std::vector<std::function<bool()>> opens;
  opens.reserve(tables.size());
  for (size_t i = 0; i < tables.size(); ++i) {
    // Two pointers: the function holds them without an allocation of its own.
    CTableManager* table = tables[i];
    char* flag = &opened[i];
    opens.push_back([table, flag] { return (*flag = table->Open()) != 0; });
  }
  if (!RunSideBySideUntilFailure(opens, &ran)) {
    ok = false;
    m_nLastError = FirstOpenError(tables, opened, ran);
    if (m_nLastError == 0) {
      // The failed ones gave no code: the error is that of a later table, as if all had opened.
      std::vector<std::function<bool()>> rest;
      for (size_t i = 0; i < tables.size(); ++i) {
        if (!ran[i]) rest.push_back(opens[i]);
        ran[i] = 1;
      }
      RunSideBySide(rest);
      m_nLastError = FirstOpenError(tables, opened, ran);
    }
  }
  return ok;
}

bool CDatabaseManager::WriteSchema() {
  CEngineLockScope lock(m_lock);
  if (m_schemaPath.GetLength() == 0 || m_folder.GetLength() == 0) return false;
  int32_t count = m_tablesById.GetCount();
  std::vector<uint8_t> image(kSchemaHeaderSize + static_cast<size_t>(count) * kSchemaRecordSize, 0);
  PutSignature(image.data(), "Database", 1);
  PutI32LE(image.data() + 54, count);
  PutI32LE(image.data() + 58, m_nNextTableNumber);
  uint8_t* record = image.data() + kSchemaHeaderSize;
  for (void* p = m_tablesById.GetFirst(); p; p = m_tablesById.GetNext()) {
    CTableManager* table = static_cast<CTableManager*>(p);
    PutI32LE(record, table->GetNumber());
    PutNameField(record + 4, kNameFieldSize, NarrowEngineText(table->GetName()).c_str());
    PutNameField(record + 124, kNameFieldSize,
                 NarrowEngineText(GetEngineFileName(table->GetDefinitionPath())).c_str());
    record += kSchemaRecordSize;
  }
  m_tablesById.EndIteration();
  if (!ReplaceFileContents(m_schemaPath, image.data(), static_cast<int32_t>(image.size()))) {
    m_nLastError = kEngineErrorWriteFailed;
    return false;
  }
  return true;
}

CTableManager* CDatabaseManager::FindTable(const CKeelString& name) {
  if (name.GetLength() == 0) return nullptr;
  return static_cast<CTableManager*>(m_tablesById.Lookup(GetTableId(name)));
}

CTableManager* CDatabaseManager::FindTableByNumber(int32_t number) {
  return static_cast<CTableManager*>(m_tablesByNumber.Lookup(static_cast<int64_t>(number)));
}

int64_t CDatabaseManager::GetTableId(const CKeelString& name) { return GetNameId(name); }

int64_t CDatabaseManager::GetColumnId(const CKeelString& table, const CKeelString& column) {
  CTableManager* t = FindTable(table);
  if (!t || column.GetLength() == 0) return 0;
  CTableColumn* c = t->FindColumn(column);
  if (c) return c->GetId();
  if (column.CompareNoCase(kRowIdColumnName) == 0) return GetNameId(column);
  return 0;
}

CTableManager* CDatabaseManager::GetFirstTable() {
  return static_cast<CTableManager*>(m_tablesById.GetFirst());
}

CTableManager* CDatabaseManager::GetNextTable() {
  return static_cast<CTableManager*>(m_tablesById.GetNext());
}

// A new table, registered, with its definition written; not yet in the schema file.
CTableManager* CDatabaseManager::DefineTable(const CKeelString& name,
                                             const std::vector<SNewColumn>& columns) {
  if (name.GetLength() == 0 ||
      NarrowEngineText(name).size() >= static_cast<size_t>(kNameFieldSize) || FindTable(name) ||
      m_folder.GetLength() == 0 || m_schemaPath.GetLength() == 0)
    return nullptr;
  CTableManager* table = new (std::nothrow) CTableManager;
  if (!table) return nullptr;
  int32_t number = m_nNextTableNumber;
  table->SetClock(m_pClock);
  table->SetNumber(number);
  table->SetName(name);
  table->SetDefinitionPath(m_folder + DefinitionFileName(number).c_str());
  if (!RegisterTable(table)) {
    delete table;
    return nullptr;
  }
  ++m_nNextTableNumber;
  // A new table's columns would otherwise write its definition a second time.
  if (!columns.empty()) table->DefineNewColumns(columns);
  // The definition goes first: the schema that lists the table is the point from which it
  // exists, and it must never list a table without a definition.
  if (!table->WriteDefinition()) {
    UndefineTable(table);
    return nullptr;
  }
  return table;
}

void CDatabaseManager::UndefineTable(CTableManager* table) {
  UnregisterTable(table);
  CKeelString definition = table->GetDefinitionPath();
  delete table;
  EngineDeleteFile(definition);
}

bool CDatabaseManager::CreateTable(const CKeelString& name, const std::vector<SNewColumn>& columns) {
  CEngineLockScope lock(m_lock);
  Stamp();
  CTableManager* table = DefineTable(name, columns);
  if (!table) return false;
  if (!WriteSchema()) {
    UndefineTable(table);
    return false;
  }
  return true;
}

std::vector<char> CDatabaseManager::CreateTables(const std::vector<SNewTable>& tables) {
  CEngineLockScope lock(m_lock);
  Stamp();
  std::vector<char> created(tables.size(), 0);
  std::vector<CTableManager*> defined;
  for (size_t i = 0; i < tables.size(); ++i) {
    CTableManager* table = DefineTable(tables[i].name, tables[i].columns);
    if (!table) continue;
    defined.push_back(table);
    created[i] = 1;
  }
  if (!defined.empty() && !WriteSchema()) {
    for (CTableManager* table : defined) UndefineTable(table);
    created.assign(tables.size(), 0);
  }
  return created;
}

bool CDatabaseManager::AddColumn(const CKeelString& table, const CKeelString& column, int32_t type,
                                 bool indexed, bool pairIndex) {
  CEngineLockScope lock(m_lock);
  Stamp();
  CTableManager* t = FindTable(table);
  return t && t->AddColumn(column, type, indexed, pairIndex);
}

bool CDatabaseManager::AddColumns(const CKeelString& table, const std::vector<SNewColumn>& columns) {
  CEngineLockScope lock(m_lock);
  Stamp();
  CTableManager* t = FindTable(table);
  return t && t->AddColumns(columns);
}

bool CDatabaseManager::DropColumn(const CKeelString& table, const CKeelString& column) {
  CEngineLockScope lock(m_lock);
  Stamp();
  CTableManager* t = FindTable(table);
  return t && t->DropColumn(column);
}

int32_t CDatabaseManager::GetRowCount(const CKeelString& table) {
  CEngineLockScope lock(m_lock);
  CTableManager* t = FindTable(table);
  return t ? t->GetRowCount() : 0;
}

bool CDatabaseManager::PrepareNewRow(const CKeelString& table, int32_t* number) {
  CEngineLockScope lock(m_lock);
  CTableManager* t = FindTable(table);
  if (!t || !number) return false;
  t->ResetPendingValues();
  *number = t->GetNumber();
  return true;
}

bool CDatabaseManager::PrepareRowForUpdate(const CKeelString& table, int64_t row,
                                           int32_t* number) {
  CEngineLockScope lock(m_lock);
  CTableManager* t = FindTable(table);
  if (!t || !number || row == -1 || !t->PrepareRowForUpdate(row)) return false;
  *number = t->GetNumber();
  return true;
}

bool CDatabaseManager::SetTextValue(int32_t number, const CKeelString& column,
                                    const CKeelString& value) {
  CTableManager* t = FindTableByNumber(number);
  return t && t->SetTextValue(column, value);
}

bool CDatabaseManager::SetBoolValue(int32_t number, const CKeelString& column, bool value) {
  CTableManager* t = FindTableByNumber(number);
  return t && t->SetBoolValue(column, value);
}

bool CDatabaseManager::SetInt32Value(int32_t number, const CKeelString& column, int32_t value) {
  CTableManager* t = FindTableByNumber(number);
  return t && t->SetInt32Value(column, value);
}

bool CDatabaseManager::SetInt64Value(int32_t number, const CKeelString& column, int64_t value) {
  CTableManager* t = FindTableByNumber(number);
  return t && t->SetInt64Value(column, value);
}

bool CDatabaseManager::SetDoubleValue(int32_t number, const CKeelString& column, double value) {
  CTableManager* t = FindTableByNumber(number);
  return t && t->SetDoubleValue(column, value);
}

bool CDatabaseManager::SetDateTimeValue(int32_t number, const CKeelString& column, int64_t value) {
  CTableManager* t = FindTableByNumber(number);
  return t && t->SetDateTimeValue(column, value);
}

int64_t CDatabaseManager::InsertRow(int32_t number) {
  CEngineLockScope lock(m_lock);
  Stamp();
  CTableManager* t = FindTableByNumber(number);
  return t ? t->InsertRow() : -1;
}

bool CDatabaseManager::CommitRow(int32_t number) {
  CEngineLockScope lock(m_lock);
  Stamp();
  CTableManager* t = FindTableByNumber(number);
  return t && t->CommitRow();
}

bool CDatabaseManager::DeleteRow(const CKeelString& table, int64_t row) {
  CEngineLockScope lock(m_lock);
  return DeleteRow(FindTable(table), row);
}

bool CDatabaseManager::DeleteRow(CTableManager* table, int64_t row) {
  CEngineLockScope lock(m_lock);
  Stamp();
  return table && table->DeleteRow(row);
}

bool CDatabaseManager::ListFiles(CKeelList* files) {
  CEngineLockScope lock(m_lock);
  if (!files || m_schemaPath.GetLength() == 0) return false;
  CKeelString schema = m_schemaPath;
  bool any = files->AddTailTyped(&schema);
  if (m_blobs.ListFiles(files)) any = true;
  for (CTableManager* t = GetFirstTable(); t; t = GetNextTable())
    if (t->ListFiles(files)) any = true;
  m_tablesById.EndIteration();
  return any;
}

// Flushing is housekeeping, not activity: it never moves the stamp, so an idle database also
// reaches the longer idle time that compaction waits for.
void CDatabaseManager::OnFlushTick() {
  CTryLockScope lock(m_lock);
  if (!lock.Held()) return;
  int32_t count = m_tablesById.GetCount();
  if (count < 1 || EngineIdleSeconds(m_pClock->Now(), m_nLastActivity) <= kFlushIdleSeconds)
    return;
  if (m_nFlushCursor == 0) {
    m_blobs.Flush();
  } else {
    CTableManager* table = GetFirstTable();
    for (int32_t step = 1; step < m_nFlushCursor && table; ++step) {
      table = GetNextTable();
      if (!table) table = GetFirstTable();
    }
    m_tablesById.EndIteration();
    // An idle table is left as a close leaves it: nothing for a repair to do after a stop.
    if (table) table->Checkpoint();
  }
  if (++m_nFlushCursor > count) m_nFlushCursor = 0;
}

void CDatabaseManager::OnRemoveDeletedTick() {
  CTryLockScope lock(m_lock);
  if (!lock.Held()) return;
  if (EngineIdleSeconds(m_pClock->Now(), m_nLastActivity) <= kRemoveDeletedIdleSeconds) return;
  std::vector<CTableManager*> tables;
  for (CTableManager* t = GetFirstTable(); t; t = GetNextTable()) tables.push_back(t);
  m_tablesById.EndIteration();
  for (CTableManager* t : tables) t->Compact();
  m_blobs.Compact();
}

int32_t CDatabaseManager::CheckIntegrity() {
  CEngineLockScope lock(m_lock);
  CIntegrityCheck check;
  int32_t result = check.CheckDatabase(this);
  m_nLastIntegrityRepair = check.GetRepairedCode();
  m_lastIntegrityDamage = check.GetDamage();
  if (m_tablesById.GetCount() > 0) Stamp();
  return result;
}

int32_t CDatabaseManager::RebuildIndexes() {
  CEngineLockScope lock(m_lock);
  int32_t result = CIntegrityCheck().RebuildIndexes(this);
  if (result == 0) Stamp();
  return result;
}

int32_t CDatabaseManager::Backup(const CKeelString& path) {
  CDatabaseBackup backup;
  backup.SetKeyPattern(m_backupKeyPattern);
  return backup.Backup(this, path);
}

int32_t CDatabaseManager::Restore(const CKeelString& path, const CKeelString& folder) {
  CDatabaseRestore restore;
  restore.SetKeyPattern(m_backupKeyPattern);
  return restore.Restore(this, path, folder);
}
