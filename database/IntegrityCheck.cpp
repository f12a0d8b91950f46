#include "database/IntegrityCheck.h"

#include <algorithm>
#include <functional>
#include <new>
#include <utility>

#include "database/BLOBManager.h"
#include "database/DataStore.h"
#include "database/DictionaryManager.h"
#include "database/DatabaseManager.h"
#include "database/EngineLock.h"
#include "database/IndexManager.h"
#include "database/SideBySide.h"
#include "database/TableColumn.h"
#include "database/TableManager.h"
#include "database/TableRowUpdateInfo.h"
#include "database/TableRowUpdateInfoValue.h"
#include "database/TextManager.h"
#include "foundation/os/OsThread.h"

namespace {

// The rows of a table this large take long enough to read that its indexes load meanwhile, and
// its indexes are walked side by side.
const int32_t kIndexesAsideRows = 5000;

}  // namespace

// A large table's indexes load on a thread of their own (side by side there) while its rows are
// read: the loads touch only the index files, and the index check needs them all loaded. Joined
// before anything changes the table's files.
class CIntegrityCheck::IndexLoadsAside {
 public:
  IndexLoadsAside(CTableManager* table, const std::vector<CTableColumn*>& columns)
      : m_table(table), m_columns(columns) {
#ifndef LEDGERINE_FUZZ_BUILD
    // A fuzz build's tables are small, and a thread would be most of an input's time.
    if (!columns.empty() && table->GetRowCount() >= kIndexesAsideRows)
      m_thread = OsCreateThread(Run, this, nullptr);
#endif
  }
  ~IndexLoadsAside() { Join(); }

  void Join() {
    if (m_thread) OsJoinThread(m_thread, nullptr);
    m_thread = nullptr;
  }

 private:
  static uint32_t Run(void* argument) {
    IndexLoadsAside* loads = static_cast<IndexLoadsAside*>(argument);
    loads->m_table->LoadIndexesSideBySide(loads->m_columns);
    return 0;
  }

  CTableManager* m_table;
  const std::vector<CTableColumn*> m_columns;
  OsThread* m_thread = nullptr;
};

// The copies of a large table's compaction, with the flush that opens it, written and synced on
// a thread of their own while its rows are read: none of it changes what the row walk reads of
// a live row, and the switch that puts the copies in place waits until the rows have read back.
// A small table's are made once its rows are read, as a thread would cost more than the waits
// it could hide.
class CIntegrityCheck::CopiesAside {
 public:
  CopiesAside(CTableManager::Compaction* compaction, int32_t rows) : m_compaction(compaction) {
#ifndef LEDGERINE_FUZZ_BUILD
    if (compaction && rows >= kIndexesAsideRows) m_thread = OsCreateThread(Run, this, nullptr);
#endif
  }
  ~CopiesAside() { Join(); }

  // Once joined the copies are made (or the compaction gave up).
  void Join() {
    if (m_thread) {
      OsJoinThread(m_thread, nullptr);
      m_thread = nullptr;
    } else if (m_compaction) {
      m_compaction->Copy();
    }
    m_compaction = nullptr;
  }

 private:
  static uint32_t Run(void* argument) {
    static_cast<CopiesAside*>(argument)->m_compaction->Copy();
    return 0;
  }

  CTableManager::Compaction* m_compaction;
  OsThread* m_thread = nullptr;
};

CIntegrityCheck::CIntegrityCheck() {}

CIntegrityCheck::~CIntegrityCheck() {}

std::vector<CTableManager*> CIntegrityCheck::CollectTables(CDatabaseManager* database) {
  std::vector<CTableManager*> tables;
  for (CTableManager* t = database->GetFirstTable(); t; t = database->GetNextTable())
    tables.push_back(t);
  return tables;
}

void CIntegrityCheck::NoteRepaired(int32_t code) {
  if (m_nRepaired == kIntegrityOk) m_nRepaired = code;
}

int32_t CIntegrityCheck::CheckDatabase(CDatabaseManager* database) {
  m_nRepaired = kIntegrityOk;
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
  int32_t layout = CheckRecordLayout(&dictionary, &data, blobs->GetFreedInUseAtOpen());
  if (layout != kIntegrityOk) return layout;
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

int32_t CheckRecordLayout(CDictionaryManager* dictionary, CDataStore* data, int32_t freedInUse) {
  const CDictionaryDamage& damage = dictionary->GetLoadDamage();
  if (damage.repeatedIds > 0) return kIntegrityRepeatedId;
  if (damage.idsAtOrAboveNext > 0) return kIntegrityIdAboveNext;
  std::vector<std::pair<int64_t, int64_t>> live;
  dictionary->GetLiveRanges(&live);
  std::sort(live.begin(), live.end());
  // Records without bytes overlap nothing.
  int64_t end = 0;
  bool any = false;
  for (const std::pair<int64_t, int64_t>& range : live) {
    if (range.second <= range.first) continue;
    if (any && range.first < end) return kIntegrityRecordsOverlap;
    end = any ? std::max(end, range.second) : range.second;
    any = true;
  }
  if (freedInUse > 0) return kIntegrityFreedBlockInUse;
  std::vector<std::pair<int64_t, int64_t>> freed;
  data->GetFreedBlocks().GetBlocks(&freed);
  for (const std::pair<int64_t, int64_t>& block : freed) {
    int64_t from = block.first;
    int64_t to = block.first + block.second;
    // The first live record that ends after the block starts must start at or after its end.
    auto it = std::upper_bound(live.begin(), live.end(), std::make_pair(from, INT64_MAX));
    if (it != live.begin() && std::prev(it)->second > from) return kIntegrityFreedBlockInUse;
    if (it != live.end() && it->first < to) return kIntegrityFreedBlockInUse;
  }
  return kIntegrityOk;
}

std::vector<int64_t> CIntegrityCheck::CollectLiveRows(CTableManager* table) {
  std::vector<int64_t> rows;
  for (int64_t row = table->GetFirstLiveRow(); row != -1; row = table->GetNextLiveRow())
    rows.push_back(row);
  table->EndRowIteration();
  std::sort(rows.begin(), rows.end());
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

std::vector<CTableColumn*> CIntegrityCheck::IndexedColumns(CTableManager* table,
                                                          int32_t* columns) {
  std::vector<CTableColumn*> indexed;
  *columns = 0;
  for (CTableColumn* column = table->GetFirstColumn(); column; column = table->GetNextColumn()) {
    ++*columns;
    if (column->IsIndexed() && column->GetIndex()->GetFileName().GetLength() > 0)
      indexed.push_back(column);
  }
  table->EndColumnIteration();
  return indexed;
}

int32_t CIntegrityCheck::CheckTable(CTableManager* table) {
  CEngineLockScope lock(table->GetLock());
  if (!table->IsOpen()) return kIntegrityNotOpen;
  int32_t result = CheckRecordLayout(&table->GetDictionary(), &table->GetDataStore(),
                                     table->GetFreedInUseAtOpen());
  if (result == kIntegrityOk)
    result = CheckRecordLayout(&table->GetTextStore().GetDictionary(),
                               &table->GetTextStore().GetDataStore(), 0);
  if (result != kIntegrityOk) return result;
  RowKeys keys;
  int32_t columns = 0;
  keys.columns = IndexedColumns(table, &columns);
  if (columns == 0) return kIntegrityNoColumns;
  // The copies walk the dictionaries: the rows are listed before they start.
  const std::vector<int64_t> rows = CollectLiveRows(table);
  const std::vector<size_t> order = RecordOrder(table, rows);
  // Only a table that has deleted rows is compacted: with none there is nothing to drop, and the
  // flush that opens a compaction would force every file of the table to the disk for nothing.
  // Its copies are made while the rows are read, and switched in only once they have read back:
  // a damaged table is reported as it was found. A failed compaction is not an error of its
  // own: the deleted entries it leaves are. The compaction's flush asks which indexes are open,
  // so it comes before the indexes load.
  CTableManager::Compaction compaction(table);
  const bool compacting = HasDeletedRows(table) && compaction.Begin();
  IndexLoadsAside loads(table, keys.columns);
  CopiesAside copies(compacting ? &compaction : nullptr, table->GetRowCount());
  std::vector<int64_t> unreadable;
  result = CheckRows(table, rows, order, &keys, &unreadable);
  loads.Join();
  copies.Join();
  if (!unreadable.empty()) {
    compaction.Abandon();
    std::sort(unreadable.begin(), unreadable.end());
    table->SetRowsAside(unreadable);
    return kIntegrityRecordUnreadable;
  }
  if (result != kIntegrityOk) return result;
  // Compaction keeps identifiers and values, so the keys stay valid, and the indexes are
  // compared beside its switch, which does not touch them.
  OpenIndexes(keys);
  if (compacting) {
    RunBeside([&compaction] { compaction.Finish(); },
              [&] { result = CheckIndexesAgainst(keys); });
  } else {
    result = CheckIndexesAgainst(keys);
  }
  if (HasDeletedRows(table)) return kIntegrityDeletedEntry;
  if (result == kIntegrityOk) return result;
  NoteRepaired(result);
  table->RebuildIndexes();
  // A repair is on the disk before the check reports it.
  table->Flush();
  OpenIndexes(keys);
  return CheckIndexesAgainst(keys);
}

// Every live row's record and texts. Records that cannot be read are gathered in unreadable,
// for the caller to set aside once the walk is over; the keys of the other rows are noted for
// the index check. The walk goes through the data file in record order (order), so that the
// store reads it in large blocks rather than once per record (rows that took freed blocks lie
// out of identifier order).
int32_t CIntegrityCheck::CheckRows(CTableManager* table, const std::vector<int64_t>& rows,
                                   const std::vector<size_t>& order, RowKeys* keys,
                                   std::vector<int64_t>* unreadable) {
  CTableRowUpdateInfo* pending = table->GetPendingValues();
  const std::vector<TextColumn> columns = DescribeColumns(table, pending);
  const std::vector<CTableRowUpdateInfoValue*> keyValues = FindKeyValues(*keys, pending);
  PlaceKeys(keys, rows);
  for (size_t i : order) {
    const int64_t row = rows[i];
    if (!table->ReadRowRecord(row)) {
      unreadable->push_back(row);
      continue;
    }
    if (!unreadable->empty()) continue;
    int32_t result = CheckRowTexts(&table->GetTextStore(), columns);
    if (result != kIntegrityOk) return result;
    NoteKeysAt(i, keyValues, keys);
  }
  return kIntegrityOk;
}

// Positions in rows, ordered by where each row's record lies in the data file.
std::vector<size_t> CIntegrityCheck::RecordOrder(CTableManager* table,
                                                 const std::vector<int64_t>& rows) {
  CDictionaryManager& dictionary = table->GetDictionary();
  std::vector<std::pair<int64_t, size_t>> places(rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    const CDictionaryEntry* entry = dictionary.Lookup(rows[i]);
    places[i] = {entry ? entry->recordOffset : -1, i};
  }
  std::sort(places.begin(), places.end());
  std::vector<size_t> order(rows.size());
  for (size_t i = 0; i < places.size(); ++i) order[i] = places[i].second;
  return order;
}

// Every live row in keys, each with a key slot per indexed column that NoteKeysAt fills.
void CIntegrityCheck::PlaceKeys(RowKeys* keys, const std::vector<int64_t>& rows) {
  keys->rows = rows;
  keys->keys.assign(keys->columns.size(), std::vector<int64_t>(rows.size(), 0));
}

void CIntegrityCheck::NoteKeysAt(size_t at, const std::vector<CTableRowUpdateInfoValue*>& values,
                                 RowKeys* keys) {
  for (size_t c = 0; c < values.size(); ++c)
    keys->keys[c][at] = values[c] ? values[c]->GetIndexKey() : 0;
}

// The row's values stay where they are from one read to the next: each column's is found once.
std::vector<CIntegrityCheck::TextColumn> CIntegrityCheck::DescribeColumns(
    CTableManager* table, CTableRowUpdateInfo* pending) {
  std::vector<TextColumn> columns;
  for (CTableColumn* column = table->GetFirstColumn(); column; column = table->GetNextColumn())
    columns.push_back({column->GetType(), column->IsIndexed(), pending->FindValue(column->GetId())});
  table->EndColumnIteration();
  return columns;
}

std::vector<CTableRowUpdateInfoValue*> CIntegrityCheck::FindKeyValues(const RowKeys& keys,
                                                                      CTableRowUpdateInfo* pending) {
  std::vector<CTableRowUpdateInfoValue*> values;
  for (CTableColumn* column : keys.columns) values.push_back(pending->FindValue(column->GetId()));
  return values;
}

void CIntegrityCheck::ReserveKeys(RowKeys* keys, size_t rows) {
  keys->rows.reserve(rows);
  keys->keys.resize(keys->columns.size());
  for (std::vector<int64_t>& column : keys->keys) column.reserve(rows);
}

void CIntegrityCheck::NoteKeys(int64_t row, const std::vector<CTableRowUpdateInfoValue*>& values,
                               RowKeys* keys) {
  if (keys->columns.empty()) return;
  keys->keys.resize(keys->columns.size());
  keys->rows.push_back(row);
  for (size_t c = 0; c < values.size(); ++c)
    keys->keys[c].push_back(values[c] ? values[c]->GetIndexKey() : 0);
}

// Every text is read once, into the row's value (where the index keys come from). Every column
// is checked and a failing one overwrites the code, so a row with several bad cells reports its
// last. Per cell the first that applies wins: a failed read, no live entry; an identifier of -1
// never reads and so reads as unreadable.
int32_t CIntegrityCheck::CheckRowTexts(CTextManager* texts, const std::vector<TextColumn>& columns) {
  int32_t result = kIntegrityOk;
  for (const TextColumn& column : columns) {
    CTableRowUpdateInfoValue* value = column.value;
    if (column.indexed && value && value->type != column.type) {
      result = kIntegrityIndexValueType;
      continue;
    }
    if (column.type != kColumnText) continue;
    if (!value) {
      result = kIntegrityTextUnreadable;
      continue;
    }
    if (value->type != kColumnText) {
      result = kIntegrityTextType;
      continue;
    }
    bool live = false;
    if (!texts->ReadText(value->textId, &value->text, &live)) {
      value->text = CKeelString();
      result = kIntegrityTextUnreadable;
    } else if (!live) {
      result = kIntegrityTextIdMissing;
    }
  }
  return result;
}

// The keys as CheckRows notes them, for a check of the indexes alone: a row that cannot be read
// gives kIntegrityIndexRowUnreadable; a text that cannot be read is keyed as empty.
int32_t CIntegrityCheck::CollectKeys(CTableManager* table, RowKeys* keys) {
  CTableRowUpdateInfo* pending = table->GetPendingValues();
  CTextManager& texts = table->GetTextStore();
  const std::vector<CTableRowUpdateInfoValue*> keyValues = FindKeyValues(*keys, pending);
  const std::vector<int64_t> rows = CollectLiveRows(table);
  ReserveKeys(keys, rows.size());
  for (int64_t row : rows) {
    if (!table->ReadRowRecord(row)) return kIntegrityIndexRowUnreadable;
    for (CTableRowUpdateInfoValue* value : pending->GetValues())
      if (value->type == kColumnText && !texts.ReadText(value->textId, &value->text))
        value->text = CKeelString();
    NoteKeys(row, keyValues, keys);
  }
  return kIntegrityOk;
}

int32_t CIntegrityCheck::CheckIndexes(CTableManager* table) {
  CEngineLockScope lock(table->GetLock());
  if (!table->IsOpen()) return kIntegrityNotOpen;
  RowKeys keys;
  int32_t columns = 0;
  keys.columns = IndexedColumns(table, &columns);
  if (columns == 0) return kIntegrityNoColumns;
  int32_t result = CollectKeys(table, &keys);
  if (result != kIntegrityOk) return result;
  OpenIndexes(keys);
  return CheckIndexesAgainst(keys);
}

void CIntegrityCheck::OpenIndexes(const RowKeys& keys) {
  // Loaded as they are (writes go through, so a loaded index is its file): a load that rebuilt
  // a disagreeing index would hide what this check is meant to find. They load side by side.
  if (!keys.columns.empty()) keys.columns.front()->GetTable()->LoadIndexesSideBySide(keys.columns);
  for (CTableColumn* column : keys.columns) column->GetIndex()->EnsureOpen();
}

// The indexes opened by OpenIndexes.
int32_t CIntegrityCheck::CheckIndexesAgainst(const RowKeys& keys) {
  const RowPositions positions(keys.rows);
  // A large table's indexes are walked side by side: each walk only reads its index and the
  // keys. The code is that of the first index in column order that disagrees, as when they are
  // walked one after the other.
  std::vector<int32_t> results(keys.columns.size(), kIntegrityOk);
  std::vector<std::function<bool()>> walks;
  for (size_t c = 0; c < keys.columns.size(); ++c) {
    walks.push_back([this, &keys, &positions, &results, c] {
      results[c] = CheckIndex(keys.columns[c], keys, positions, c);
      return results[c] == kIntegrityOk;
    });
  }
  if (keys.rows.size() >= static_cast<size_t>(kIndexesAsideRows) && walks.size() > 1) {
    RunSideBySide(walks);
  } else {
    for (const std::function<bool()>& walk : walks)
      if (!walk()) break;
  }
  for (int32_t result : results)
    if (result != kIntegrityOk) return result;
  return kIntegrityOk;
}

// Row identifiers are handed out in order, so the live ones are usually dense: a table by
// identifier then finds a row's place in one step. Sparse identifiers (a table that lost most
// of its rows) fall back to a search of the sorted rows.
CIntegrityCheck::RowPositions::RowPositions(const std::vector<int64_t>& rows) {
  if (rows.empty() || rows.front() < 0) return;
  const int64_t span = rows.back() + 1;
  if (span > static_cast<int64_t>(rows.size()) * 4 + 4096) return;
  m_byRow.assign(static_cast<size_t>(span), -1);
  for (size_t i = 0; i < rows.size(); ++i) m_byRow[static_cast<size_t>(rows[i])] = static_cast<int32_t>(i);
}

int64_t CIntegrityCheck::RowPositions::Find(const std::vector<int64_t>& rows, int64_t row) const {
  if (!m_byRow.empty()) {
    if (row < 0 || row >= static_cast<int64_t>(m_byRow.size())) return -1;
    return m_byRow[static_cast<size_t>(row)];
  }
  auto it = std::lower_bound(rows.begin(), rows.end(), row);
  if (row == -1 || it == rows.end() || *it != row) return -1;
  return it - rows.begin();
}

// Each live row exactly once, under its own key, and no other entry.
int32_t CIntegrityCheck::CheckIndex(CTableColumn* column, const RowKeys& keys,
                                    const RowPositions& positions, size_t c) {
  CIndexManager* index = column->GetIndex();
  CIndexLookupScope hold(index);
  if (!index->IsOpen() || index->GetRowCount() != static_cast<int32_t>(keys.rows.size()))
    return kIntegrityIndexRowCount;
  std::vector<uint8_t> seen(keys.rows.size(), 0);
  const std::vector<int64_t>& rowKeys = keys.keys[c];
  size_t filed = 0;
  auto visit = [&](int64_t row, int64_t key) {
    const int64_t i = positions.Find(keys.rows, row);
    if (i < 0) return kIntegrityIndexRowUnknown;
    if (rowKeys[static_cast<size_t>(i)] != key) return kIntegrityIndexKeyMismatch;
    if (seen[static_cast<size_t>(i)]) return kIntegrityIndexRowCount;
    seen[static_cast<size_t>(i)] = 1;
    ++filed;
    return kIntegrityOk;
  };
  int32_t result = kIntegrityOk;
  if (!index->VisitEntries([&](int64_t key, int64_t row) {
        result = visit(row, key);
        return result == kIntegrityOk;
      }))
    return kIntegrityIndexRowCount;
  if (result == kIntegrityOk && filed != keys.rows.size()) result = kIntegrityIndexRowCount;
  return result;
}
