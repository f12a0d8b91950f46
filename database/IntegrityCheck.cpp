#include "database/IntegrityCheck.h"

#include <new>

#include "database/BLOBManager.h"
#include "database/DatabaseManager.h"
#include "database/EngineLock.h"
#include "database/IndexManager.h"
#include "database/TableColumn.h"
#include "database/TableManager.h"
#include "database/TableRowUpdateInfo.h"
#include "database/TableRowUpdateInfoValue.h"
#include "database/TextManager.h"

CIntegrityCheck::CIntegrityCheck() {}

CIntegrityCheck::~CIntegrityCheck() {}

std::vector<CTableManager*> CIntegrityCheck::CollectTables(CDatabaseManager* database) {
  std::vector<CTableManager*> tables;
  for (CTableManager* t = database->GetFirstTable(); t; t = database->GetNextTable())
    tables.push_back(t);
  return tables;
}

int32_t CIntegrityCheck::CheckDatabase(CDatabaseManager* database) {
  if (!database) return kIntegrityNotOpen;
  CEngineLockScope lock(database->GetLock());
  if (!database->IsOpen() || !database->GetBLOBManager().IsOpen()) return kIntegrityNotOpen;
  std::vector<CTableManager*> tables = CollectTables(database);
  // A half-open database (a table that failed to open) is reported before anything is written.
  for (CTableManager* table : tables)
    if (!table->IsOpen()) return kIntegrityNotOpen;
  int32_t result = CheckBLOBStore(&database->GetBLOBManager());
  for (size_t i = 0; i < tables.size() && result == kIntegrityOk; ++i)
    result = CheckTable(tables[i]);
  return result;
}

int32_t CIntegrityCheck::RebuildIndexes(CDatabaseManager* database) {
  if (!database) return 1;
  CEngineLockScope lock(database->GetLock());
  std::vector<CTableManager*> tables = CollectTables(database);
  if (!database->IsOpen() || tables.empty()) return 1;
  for (CTableManager* table : tables) table->RebuildIndexes();
  return 0;
}

int32_t CIntegrityCheck::CheckBLOBStore(CBLOBManager* blobs) {
  CEngineLockScope lock(blobs->GetLock());
  if (!blobs->IsOpen()) return kIntegrityNotOpen;
  CDictionaryManager& dictionary = blobs->GetDictionary();
  CDataStore& data = blobs->GetDataStore();
  const int64_t stored = data.GetFileSize() - kDataHeaderSize;
  std::vector<uint8_t> record;
  int32_t result = kIntegrityOk;
  for (CDictionaryEntry* e = dictionary.GetFirstEntry(); e && result == kIntegrityOk;
       e = dictionary.GetNextEntry()) {
    if (e->deleted) continue;
    // The sizes come from a file: they are checked against the data file before a buffer is
    // sized by them.
    if (e->recordSize < 0 || e->recordOffset < 0 || e->recordSize > stored - e->recordOffset) {
      result = kIntegrityIndexRowUnreadable;
      break;
    }
    if (e->recordSize == 0) continue;
    if (record.size() < static_cast<size_t>(e->recordSize)) record.resize(e->recordSize);
    if (!data.ReadRecord(record.data(), e->recordSize, e->recordOffset))
      result = kIntegrityIndexRowUnreadable;
  }
  dictionary.EndIteration();
  if (result != kIntegrityOk) return result;

  blobs->Compact();
  for (CDictionaryEntry* e = dictionary.GetFirstEntry(); e; e = dictionary.GetNextEntry()) {
    if (e->deleted) {
      result = kIntegrityDeletedEntry;
      break;
    }
  }
  dictionary.EndIteration();
  return result;
}

std::vector<int64_t> CIntegrityCheck::CollectLiveRows(CTableManager* table) {
  std::vector<int64_t> rows;
  for (int64_t row = table->GetFirstLiveRow(); row != -1; row = table->GetNextLiveRow())
    rows.push_back(row);
  table->EndRowIteration();
  return rows;
}

bool CIntegrityCheck::HasDeletedRows(CTableManager* table) {
  CDictionaryManager& dictionary = table->GetDictionary();
  bool found = false;
  for (CDictionaryEntry* e = dictionary.GetFirstEntry(); e && !found; e = dictionary.GetNextEntry())
    found = e->deleted != 0;
  dictionary.EndIteration();
  return found;
}

int32_t CIntegrityCheck::CheckTable(CTableManager* table) {
  CEngineLockScope lock(table->GetLock());
  if (!table->IsOpen()) return kIntegrityNotOpen;
  int32_t result = CheckRows(table);
  if (result != kIntegrityOk) return result;
  // Only a table whose rows read back is compacted. A failed compaction is not an error of its
  // own: the deleted entries it leaves are.
  table->Compact();
  if (HasDeletedRows(table)) return kIntegrityDeletedEntry;
  result = CheckIndexes(table);
  if (result == kIntegrityOk) return result;
  table->RebuildIndexes();
  return CheckIndexes(table);
}

int32_t CIntegrityCheck::CheckRows(CTableManager* table) {
  CTableRowUpdateInfo* pending = table->GetPendingValues();
  for (int64_t row : CollectLiveRows(table)) {
    if (!table->ReadRow(row)) return kIntegrityRecordUnreadable;
    int32_t result = CheckRowTexts(table, pending);
    if (result != kIntegrityOk) return result;
  }
  return kIntegrityOk;
}

// Every text column is checked and a failing one overwrites the code, so a row with several bad
// cells reports its last. Per cell the first that applies wins: a differing text, a failed read,
// no live entry, the identifier -1; an identifier of -1 therefore reads as unreadable.
int32_t CIntegrityCheck::CheckRowTexts(CTableManager* table, CTableRowUpdateInfo* row) {
  int32_t result = kIntegrityOk;
  CTextManager& texts = table->GetTextStore();
  for (CTableColumn* column = table->GetFirstColumn(); column; column = table->GetNextColumn()) {
    if (column->GetType() != kColumnText) continue;
    CTableRowUpdateInfoValue* value = row->FindValue(column->GetId());
    if (!value) {
      result = kIntegrityTextUnreadable;
      continue;
    }
    if (value->type != kColumnText) {
      result = kIntegrityTextType;
      continue;
    }
    CKeelString again;
    bool read = texts.ReadText(value->textId, &again);
    if (again != value->text)
      result = kIntegrityTextMismatch;
    else if (!read)
      result = kIntegrityTextUnreadable;
    else if (!texts.TextExists(value->textId))
      result = kIntegrityTextIdMissing;
    else if (value->textId == -1)
      result = kIntegrityTextIdNone;
  }
  table->EndColumnIteration();
  return result;
}

int32_t CIntegrityCheck::CheckIndexes(CTableManager* table) {
  CEngineLockScope lock(table->GetLock());
  if (!table->IsOpen()) return kIntegrityNotOpen;
  std::vector<CTableColumn*> indexed;
  int32_t columns = 0;
  for (CTableColumn* column = table->GetFirstColumn(); column; column = table->GetNextColumn()) {
    ++columns;
    if (column->IsIndexed()) indexed.push_back(column);
  }
  table->EndColumnIteration();
  // Loaded as they are: a load that rebuilds a disagreeing index would hide what this check is
  // meant to find.
  for (CTableColumn* column : indexed) column->GetIndex()->EnsureOpen();
  if (columns == 0) return kIntegrityNoColumns;
  int32_t result = kIntegrityOk;
  for (size_t i = 0; i < indexed.size() && result == kIntegrityOk; ++i)
    result = CheckIndex(table, indexed[i]);
  return result;
}

int32_t CIntegrityCheck::CheckIndex(CTableManager* table, CTableColumn* column) {
  CIndexManager* index = column->GetIndex();
  CIndexLookupScope hold(index);
  if (!index->IsOpen() || index->GetRowCount() != table->GetRowCount())
    return kIntegrityIndexRowCount;
  if (index->IsPairIndex()) return kIntegrityOk;
  int32_t result = kIntegrityOk;
  for (CIndexManagerContainer* set = index->GetFirstValueSet(); set && result == kIntegrityOk;
       set = index->GetNextValueSet()) {
    for (int64_t row = set->GetFirstRow(); row != -1 && result == kIntegrityOk;
         row = set->GetNextRow())
      result = CheckIndexedRow(table, column, row, set->GetKey());
    set->EndRowIteration();
  }
  index->EndValueSetIteration();
  return result;
}

int32_t CIntegrityCheck::CheckIndexedRow(CTableManager* table, CTableColumn* column, int64_t row,
                                         int64_t key) {
  CDictionaryEntry* entry = table->GetDictionary().Lookup(row);
  if (row == -1 || !entry || entry->deleted) return kIntegrityIndexRowUnknown;
  if (!table->ReadRow(row)) return kIntegrityIndexRowUnreadable;
  CTableRowUpdateInfoValue* value = table->GetPendingValues()->FindValue(column->GetId());
  if (!value || value->type != column->GetType()) return kIntegrityIndexValueType;
  if (value->GetIndexKey() != key) return kIntegrityIndexKeyMismatch;
  return kIntegrityOk;
}
