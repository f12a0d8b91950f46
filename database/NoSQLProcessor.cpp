#include "database/NoSQLProcessor.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "database/EngineLock.h"
#include "foundation/DateTime.h"
#include "database/NoSQLDatabaseInterface.h"
#include "database/NoSQLResultCell.h"
#include "database/NoSQLRowSet.h"
#include "database/TableColumn.h"
#include "database/TableManager.h"

namespace {

// A select of the row identifier alone reads no record, but still answers only for live rows.
bool IsLive(CTableManager* table, int64_t row) {
  CDictionaryEntry* entry = table->GetDictionary().Lookup(row);
  return entry && !entry->deleted;
}

// A pair index files each row under a key that is its value itself for every type but text
// (a text's key is its hash), so such a column can be read from its index instead of the record.
bool IsHeldByPairIndex(CTableColumn* column) {
  return column->IsIndexed() && column->IsPairIndex() && column->GetType() >= kColumnBool &&
         column->GetType() <= kColumnDateTime;
}

void SetValueFromKey(CTableRowUpdateInfoValue* value, int64_t key) {
  switch (value->type) {
    case kColumnBool: value->boolValue = key != 0; break;
    case kColumnInt32: value->int32Value = static_cast<int32_t>(key); break;
    case kColumnInt64: value->int64Value = key; break;
    case kColumnDouble: memcpy(&value->doubleValue, &key, sizeof value->doubleValue); break;
    case kColumnDateTime: value->dateTimeValue = key; break;
    default: break;
  }
}

struct SIndexedValue {
  CTableRowUpdateInfoValue* value;
  CIndexManager* index;
};

// Reads the row's values from their indexes; false when a key is missing, and the record is
// read instead.
bool ReadFromIndexes(const std::vector<SIndexedValue>& values, int64_t row) {
  for (const SIndexedValue& v : values) {
    int64_t key = 0;
    if (!v.index->FindKeyOfRow(row, &key)) return false;
    SetValueFromKey(v.value, key);
  }
  return true;
}

}  // namespace

CNoSQLProcessor::CNoSQLProcessor() {}

CNoSQLProcessor::~CNoSQLProcessor() {}

void CNoSQLProcessor::Reset() { m_pInterface = nullptr; }

bool CNoSQLProcessor::Select() {
  if (!m_pInterface) return false;
  CNoSQLDatabaseResults* results = m_pInterface->GetResults();
  CNoSQLWhereClauseManager* query = m_pInterface->GetQuery();
  results->RemoveAll();
  CTableManager* table = query->GetTable();
  bool ok = false;
  if (table) {
    if (!m_pMatched) m_pMatched.reset(new CInclusionMap());
    CInclusionMap& set = *m_pMatched;
    set.RemoveAll();
    ok = m_pInterface->GetEvaluator()->Evaluate(&set) &&
         SetupResultColumns(query, table, results);
    if (ok && set.GetCount() > 0)
      ok = results->AllocateCells(set.GetCount()) && FillResults(table, &set, results);
    if (!ok) results->RemoveAll();
    ReleaseSelectMemory();
  }
  query->Reset();
  return ok;
}

namespace {

// Kept capacity beyond this is given back after a select: a load of the whole book must not
// leave its row list behind for the look-ups that follow.
const size_t kKeptSelectEntries = 4096;

template <typename T>
void EmptyKeepingLittle(std::vector<T>* v) {
  if (v->capacity() > kKeptSelectEntries)
    std::vector<T>().swap(*v);
  else
    v->clear();
}

}  // namespace

void CNoSQLProcessor::ReleaseSelectMemory() {
  if (m_pMatched && m_pMatched->GetBucketCount() > CInclusionMap::kInitialBucketCount)
    m_pMatched.reset();
  else if (m_pMatched)
    m_pMatched->RemoveAll();
  EmptyKeepingLittle(&m_cellValues);
  EmptyKeepingLittle(&m_rowIdAt);
  EmptyKeepingLittle(&m_unpack);
  EmptyKeepingLittle(&m_rows);
}

// The named columns in the order they were added, or every column of the table in its order;
// the row identifier last unless it was named.
bool CNoSQLProcessor::SetupResultColumns(CNoSQLWhereClauseManager* query, CTableManager* table,
                                         CNoSQLDatabaseResults* results) {
  results->SetTable(table);
  bool rowIdNamed = false;
  bool ok = true;
  if (query->GetResultColumnCount() > 0) {
    for (int32_t i = 0; i < query->GetResultColumnCount() && ok; ++i) {
      CTableColumn* column = query->GetResultColumnAt(i);
      bool rowId = query->IsRowIdColumn(column);
      rowIdNamed = rowIdNamed || rowId;
      // A column named before the query changed its table would read another table's cells.
      ok = (rowId || column->GetTable() == table) && results->AddColumn(column);
    }
  } else {
    for (CTableColumn* column = table->GetFirstColumn(); column && ok;
         column = table->GetNextColumn())
      ok = results->AddColumn(column);
    table->EndColumnIteration();
  }
  if (ok && !rowIdNamed) ok = results->AddColumn(query->GetRowIdColumn());
  return ok && results->BuildColumnIndex();
}

bool CNoSQLProcessor::FillResults(CTableManager* table, CInclusionMap* set,
                                  CNoSQLDatabaseResults* results) {
  CEngineLockScope lock(table->GetLock());
  CNoSQLWhereClauseManager* query = m_pInterface->GetQuery();
  int32_t columnCount = results->GetColumnCount();
  if (results->GetRowCount() != set->GetCount() || columnCount < 1) return false;
  // Each result column's pending value, looked up once; null for the row identifier.
  CTableRowUpdateInfo* values = table->GetPendingValues();
  std::vector<CTableRowUpdateInfoValue*>& cellValues = m_cellValues;
  std::vector<char>& rowIdAt = m_rowIdAt;
  std::vector<CTableRowUpdateInfoValue*>& unpack = m_unpack;
  cellValues.assign(static_cast<size_t>(columnCount), nullptr);
  rowIdAt.assign(static_cast<size_t>(columnCount), 0);
  unpack.clear();
  for (int32_t p = 0; p < columnCount; ++p) {
    CTableColumn* column = results->GetColumnAt(p);
    if (!column) return false;
    if (query->IsRowIdColumn(column)) {
      rowIdAt[static_cast<size_t>(p)] = 1;
      continue;
    }
    CTableRowUpdateInfoValue* value = values->FindValue(column->GetId());
    if (value && value->type == column->GetType()) cellValues[static_cast<size_t>(p)] = value;
    if (value && std::find(unpack.begin(), unpack.end(), value) == unpack.end())
      unpack.push_back(value);
  }
  // A select that asks only for columns held by pair indexes (the statement identifiers of an
  // account, the dates of a payee's rows) is answered from them: a record read is a file read
  // for each row that is not next to the one before. The indexes are held for the whole walk,
  // after the table, as a look-up holds them.
  std::vector<SIndexedValue> indexed;
  std::vector<std::unique_ptr<CIndexLookupScope>> holds;
  bool fromIndexes = !unpack.empty();
  for (int32_t p = 0; p < columnCount && fromIndexes; ++p) {
    if (rowIdAt[static_cast<size_t>(p)]) continue;
    CTableColumn* column = results->GetColumnAt(p);
    fromIndexes = cellValues[static_cast<size_t>(p)] != nullptr && IsHeldByPairIndex(column);
  }
  for (CTableRowUpdateInfoValue* value : unpack) {
    if (!fromIndexes) break;
    CTableColumn* column = nullptr;
    for (int32_t p = 0; p < columnCount && !column; ++p) {
      if (cellValues[static_cast<size_t>(p)] == value) column = results->GetColumnAt(p);
    }
    if (!column) {
      fromIndexes = false;
      break;
    }
    holds.emplace_back(new CIndexLookupScope(column->GetIndex()));
    fromIndexes = table->PrepareIndex(column);
    indexed.push_back({value, column->GetIndex()});
  }
  std::vector<int64_t>& rows = m_rows;
  CopyRowIds(set, &rows);
  // Rows are appended in identifier order, and so are their texts: read in that order, the
  // records follow each other through the data store's read block instead of one file read each.
  std::sort(rows.begin(), rows.end());
  for (size_t r = 0; r < rows.size(); ++r) {
    int64_t row = rows[r];
    if (fromIndexes) {
      if (!IsLive(table, row)) return false;
      if (!ReadFromIndexes(indexed, row) && !table->ReadRowValues(row, unpack)) return false;
    } else if (!unpack.empty() ? !table->ReadRowValues(row, unpack) : !IsLive(table, row)) {
      return false;
    }
    for (int32_t p = 0; p < columnCount; ++p) {
      void* cell = nullptr;
      const CTableRowUpdateInfoValue* value = cellValues[static_cast<size_t>(p)];
      if (value) {
        const int32_t size = GetResultCellSize(*value);
        cell = results->NewCell(size);
        if (cell && !WriteResultCell(*value, cell, size)) cell = nullptr;
      } else if (rowIdAt[static_cast<size_t>(p)]) {
        cell = results->NewCell(8);
        if (cell) WriteInt64ResultCell(row, cell);
      }
      // A cell the arena keeps is released with the matrix, even when it is not placed.
      if (!results->SetCell(static_cast<int32_t>(r), p, cell)) return false;
    }
  }
  return true;
}

// ---- rows handed over as they are read

CTableRowUpdateInfoValue* CNoSQLRowValues::At(int32_t position, int32_t type) const {
  if (m_pValues == nullptr || position < 0 || static_cast<size_t>(position) >= m_pValues->size()) return nullptr;
  CTableRowUpdateInfoValue* value = (*m_pValues)[static_cast<size_t>(position)];
  return value != nullptr && value->type == type ? value : nullptr;
}

bool CNoSQLRowValues::GetInt32(int32_t position, int32_t* value) const {
  const CTableRowUpdateInfoValue* v = At(position, kColumnInt32);
  if (v == nullptr || value == nullptr) return false;
  *value = v->int32Value;
  return true;
}

bool CNoSQLRowValues::GetInt64(int32_t position, int64_t* value) const {
  if (value == nullptr) return false;
  if (m_pRowIdAt != nullptr && position >= 0 && static_cast<size_t>(position) < m_pRowIdAt->size() &&
      (*m_pRowIdAt)[static_cast<size_t>(position)]) {
    *value = m_nRowId;
    return true;
  }
  const CTableRowUpdateInfoValue* v = At(position, kColumnInt64);
  if (v == nullptr) return false;
  *value = v->int64Value;
  return true;
}

bool CNoSQLRowValues::GetDouble(int32_t position, double* value) const {
  const CTableRowUpdateInfoValue* v = At(position, kColumnDouble);
  if (v == nullptr || value == nullptr) return false;
  *value = v->doubleValue;
  return true;
}

bool CNoSQLRowValues::GetDateTime(int32_t position, int64_t* value) const {
  if (value == nullptr) return false;
  const CTableRowUpdateInfoValue* v = At(position, kColumnDateTime);
  // A missing date, or a stored 0 (no date), reads as now rather than as January 1601.
  if (v == nullptr || v->dateTimeValue == 0) {
    *value = GetCurrentFileTime();
    return false;
  }
  *value = v->dateTimeValue;
  return true;
}

bool CNoSQLRowValues::TakeText(int32_t position, CKeelString* value) const {
  CTableRowUpdateInfoValue* v = At(position, kColumnText);
  if (v == nullptr || value == nullptr) return false;
  // The caller's string takes the row's place, so that no empty text is made for it.
  CKeelString given(std::move(*value));
  *value = std::move(v->text);
  v->text = std::move(given);
  return true;
}

bool CNoSQLProcessor::SelectEach(const NoSQLRowVisitor& visitor) {
  if (!m_pInterface) return false;
  CNoSQLWhereClauseManager* query = m_pInterface->GetQuery();
  m_pInterface->GetResults()->RemoveAll();
  CTableManager* table = query->GetTable();
  bool ok = table != nullptr && visitor != nullptr;
  CInclusionMap set;
  ok = ok && m_pInterface->GetEvaluator()->Evaluate(&set);
  // The named columns, each read from the row's values (looked up once), as FillResults does.
  const int32_t columnCount = ok ? query->GetResultColumnCount() : 0;
  std::vector<CTableRowUpdateInfoValue*> values(static_cast<size_t>(columnCount), nullptr);
  std::vector<bool> rowIdAt(static_cast<size_t>(columnCount), false);
  std::vector<CTableRowUpdateInfoValue*> unpack;
  if (ok) {
    CEngineLockScope lock(table->GetLock());
    CTableRowUpdateInfo* pending = table->GetPendingValues();
    for (int32_t p = 0; p < columnCount && ok; ++p) {
      CTableColumn* column = query->GetResultColumnAt(p);
      if (column == nullptr) {
        ok = false;
      } else if (query->IsRowIdColumn(column)) {
        rowIdAt[static_cast<size_t>(p)] = true;
      } else if (column->GetTable() != table) {
        // A column named before the query changed its table would read another table's values.
        ok = false;
      } else {
        CTableRowUpdateInfoValue* value = pending->FindValue(column->GetId());
        if (value && value->type == column->GetType()) values[static_cast<size_t>(p)] = value;
        if (value && std::find(unpack.begin(), unpack.end(), value) == unpack.end()) unpack.push_back(value);
      }
    }
    std::vector<int64_t> rows;
    if (ok) CopyRowIds(&set, &rows);
    // In identifier order, as FillResults reads them.
    std::sort(rows.begin(), rows.end());
    CNoSQLRowValues row;
    row.m_pValues = &values;
    row.m_pRowIdAt = &rowIdAt;
    row.m_nRowCount = static_cast<int32_t>(rows.size());
    for (size_t r = 0; r < rows.size() && ok; ++r) {
      const bool read =
          !unpack.empty() ? table->ReadRowValues(rows[r], unpack) : IsLive(table, rows[r]);
      // A live row that does not read is damage, which the table counts: the rows that read are
      // still handed over, and the interface tells the caller how many did not. A row that is
      // not there at all (a row-identifier condition) fails the select as a whole.
      if (!read && IsLive(table, rows[r])) continue;
      row.m_nRowId = rows[r];
      ok = read && visitor(row);
    }
  }
  query->Reset();
  return ok;
}

bool CNoSQLProcessor::Update() {
  if (!m_pInterface) return false;
  CNoSQLWhereClauseManager* query = m_pInterface->GetQuery();
  m_pInterface->GetResults()->RemoveAll();
  CTableManager* table = query->GetTable();
  CTableColumn* column = query->GetUpdateValue().GetColumn();
  bool value = query->GetUpdateValue().GetBoolValue();
  int32_t written = 0;
  bool failed = true;
  CInclusionMap set;
  if (table && column && m_pInterface->GetEvaluator()->Evaluate(&set)) {
    failed = false;
    std::vector<int64_t> rows;
    CopyRowIds(&set, &rows);
    CEngineLockScope lock(table->GetLock());
    for (int64_t row : rows) {
      if (table->PrepareRowForUpdate(row) && table->SetBoolValue(column->GetName(), value) &&
          table->CommitRow())
        ++written;
      else
        failed = true;
    }
  }
  query->Reset();
  return written > 0 && !failed;
}

bool CNoSQLProcessor::Delete() {
  if (!m_pInterface) return false;
  CNoSQLWhereClauseManager* query = m_pInterface->GetQuery();
  m_pInterface->GetResults()->RemoveAll();
  CTableManager* table = query->GetTable();
  int32_t deleted = 0;
  bool failed = true;
  CInclusionMap set;
  if (table && m_pInterface->GetEvaluator()->Evaluate(&set)) {
    failed = false;
    std::vector<int64_t> rows;
    CopyRowIds(&set, &rows);
    for (int64_t row : rows) {
      if (m_pInterface->DeleteRow(table, row))
        ++deleted;
      else
        failed = true;
    }
  }
  query->Reset();
  return deleted > 0 && !failed;
}
