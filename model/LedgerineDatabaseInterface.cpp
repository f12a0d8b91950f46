/*
 * Supplies the row and query operations that the table-specific methods build on. A write prepares
 * a row and gets a number for it, sets values under that number, then stamps and stores it through
 * InsertRowWithTimestamps or CommitRowWithTimestamp. A read resets m_query, names the table and
 * conditions, executes, copies what it needs from m_results and empties them. Because m_query and
 * m_results are members shared by these operations, each sequence has to run under one hold of the
 * engine lock. The single-row helpers combine these steps for tables that hold just one record.
 */
#include "model/LedgerineDatabaseInterface.h"

#include "database/EngineLock.h"
#include "foundation/DateTime.h"
#include "model/LedgerineSchema.h"
#include "model/PasswordDigest.h"

CLedgerineDatabaseInterface::CLedgerineDatabaseInterface()
    : m_pMainFrame(nullptr), m_nPasswordIterations(CPasswordDigest::kDefaultIterations) {}

CLedgerineDatabaseInterface::~CLedgerineDatabaseInterface() {}

// A host set earlier is lost here, so SetMainFrame has to be called after this. Until then
// AddDefaultCheckFormats returns false.
void CLedgerineDatabaseInterface::Initialize() {
  m_pMainFrame = nullptr;
  CNoSQLDatabaseInterface::Initialize();
}

bool CLedgerineDatabaseInterface::OpenDatabase() {
  if (!Open()) return false;
  // The result is ignored on purpose: false also means that no table was missing, which is the
  // normal case for an existing database.
  CreateMissingTables();
  return true;
}

// Needs a row opened by PrepareNewRow with its other values set, because the insert ends the
// sequence. The two timestamps start out equal, and CommitRowWithTimestamp later moves only the
// second.
int64_t CLedgerineDatabaseInterface::InsertRowWithTimestamps(int32_t tableNumber) {
  const int64_t now = GetCurrentFileTime();
  SetDateTimeValue(tableNumber, kRecordCreationTimestamp, now);
  SetDateTimeValue(tableNumber, kRecordLastModTimestamp, now);
  return InsertRow(tableNumber);
}

bool CLedgerineDatabaseInterface::CommitRowWithTimestamp(int32_t tableNumber) {
  SetDateTimeValue(tableNumber, kRecordLastModTimestamp, GetCurrentFileTime());
  return CommitRow(tableNumber);
}

bool CLedgerineDatabaseInterface::TableExists(const CKeelString& table) {
  return FindTable(table) != nullptr;
}

// The second column is tried only after the first succeeded, so a false result can leave a table
// with the creation column alone.
bool CLedgerineDatabaseInterface::AddTimestampColumns(const CKeelString& table, bool indexed) {
  if (table.IsEmpty()) return false;
  return AddColumn(table, kRecordCreationTimestamp, kFieldDateTime, indexed, true) &&
         AddColumn(table, kRecordLastModTimestamp, kFieldDateTime, indexed, true);
}

bool CLedgerineDatabaseInterface::OpenNewTable(const CKeelString& table) {
  if (table.IsEmpty()) return false;
  CTableManager* manager = FindTable(table);
  return manager != nullptr && manager->Open();
}

bool CLedgerineDatabaseInterface::DeleteRowById(const CKeelString& table, int64_t row) {
  CEngineLockScope lock(GetLock());
  if (row == -1) return false;
  return DeleteRow(table, row);
}

// False covers both a missing row and a query that failed, so it is no proof that the identifier
// is free.
bool CLedgerineDatabaseInterface::RowExists(const CKeelString& table, int64_t row) {
  CEngineLockScope lock(GetLock());
  if (row == -1) return false;
  ResetQuery();
  if (!SetQueryTable(table) || !AddQueryResultColumn(kRowIdColumn) ||
      !AddQueryInt64Condition(kRowIdColumn, 0, row)) {
    ResetQuery();
    return false;
  }
  const bool found = ExecuteSelect() && m_results.GetRowCount() > 0;
  m_results.RemoveAll();
  return found;
}

// This and the forwarders below only add to m_query and run nothing. What they add accumulates,
// which is why each sequence begins with ResetQuery.
bool CLedgerineDatabaseInterface::SetQueryTable(const CKeelString& table) {
  return m_query.SetTable(table);
}

bool CLedgerineDatabaseInterface::AddQueryResultColumn(const CKeelString& column) {
  return m_query.AddResultColumn(column);
}

bool CLedgerineDatabaseInterface::AddQueryInt32Condition(const CKeelString& column, int32_t op,
                                                         int32_t value) {
  return m_query.AddInt32Condition(column, op, value);
}

bool CLedgerineDatabaseInterface::AddQueryInt64Condition(const CKeelString& column, int32_t op,
                                                         int64_t value) {
  return m_query.AddInt64Condition(column, op, value);
}

bool CLedgerineDatabaseInterface::AddQueryDateTimeCondition(const CKeelString& column, int32_t op,
                                                            int64_t fileTime) {
  return m_query.AddDateTimeCondition(column, op, fileTime);
}

bool CLedgerineDatabaseInterface::AddQueryInclusionCondition(const CKeelString& column) {
  return m_query.AddInclusionCondition(column);
}

bool CLedgerineDatabaseInterface::SetQueryUpdateBoolValue(const CKeelString& column, bool value) {
  return m_query.SetUpdateBoolValue(column, value);
}

// On success the rows stay in m_results, and the caller must read them and then call RemoveAll. An
// empty table also gives true, so callers check the row count themselves.
bool CLedgerineDatabaseInterface::SelectAll(const CKeelString& table, const char* sortColumn) {
  if (!ResetQuery()) return false;
  if (!SetQueryTable(table) || !ExecuteSelect()) {
    ResetQuery();
    return false;
  }
  // Sorting is skipped for zero or one row, where there is nothing to reorder.
  if (sortColumn != nullptr && m_results.GetRowCount() > 1) m_results.SortByColumn(sortColumn, true);
  return true;
}

bool CLedgerineDatabaseInterface::DeleteWhereInt64(const CKeelString& table, const char* column,
                                                   int64_t value) {
  CEngineLockScope lock(GetLock());
  ResetQuery();
  // A failed condition must stop here: going on to ExecuteDelete would run a delete that lacks the
  // condition meant to limit it to the matching rows.
  if (!SetQueryTable(table) || !AddQueryInt64Condition(column, 0, value)) {
    ResetQuery();
    return false;
  }
  return ExecuteDelete();
}

bool CLedgerineDatabaseInterface::SetInt64Column(const CKeelString& table, int64_t id,
                                                 const char* column, int64_t value) {
  CEngineLockScope lock(GetLock());
  int32_t number = 0;
  // The test for -1 comes first, so no row is prepared for an identifier that means none.
  if (id == -1 || !PrepareRowForUpdate(table, id, &number)) return false;
  SetInt64Value(number, column, value);
  return CommitRowWithTimestamp(number);
}

bool CLedgerineDatabaseInterface::SetDoubleColumn(const CKeelString& table, int64_t id,
                                                  const char* column, double value) {
  CEngineLockScope lock(GetLock());
  int32_t number = 0;
  if (id == -1 || !PrepareRowForUpdate(table, id, &number)) return false;
  SetDoubleValue(number, column, value);
  return CommitRowWithTimestamp(number);
}

int64_t CLedgerineDatabaseInterface::FindSingleRowId(const CKeelString& table) {
  CEngineLockScope lock(GetLock());
  ResetQuery();
  if (!SetQueryTable(table) || !AddQueryResultColumn(kRowIdColumn) || !ExecuteSelect()) {
    ResetQuery();
    return -1;
  }
  int64_t id = -1;
  // A failed read counts as no row, whatever it may have left in id.
  if (m_results.GetRowCount() > 0 && !m_results.GetInt64Value(0, kRowIdColumn, &id)) id = -1;
  m_results.RemoveAll();
  return id;
}

bool CLedgerineDatabaseInterface::SetSingleRowDouble(const CKeelString& table, const char* column,
                                                     double value) {
  CEngineLockScope lock(GetLock());
  // For an empty table FindSingleRowId gives -1, which SetDoubleColumn refuses, so the result is
  // false and no row is created. The outer lock keeps the look-up and the write together.
  return SetDoubleColumn(table, FindSingleRowId(table), column, value);
}

// When there is no row, *value is not written, so a value the caller set beforehand survives a
// false return.
bool CLedgerineDatabaseInterface::GetSingleRowDouble(const CKeelString& table, const char* column,
                                                     double* value) {
  CEngineLockScope lock(GetLock());
  if (value == nullptr || !SelectAll(table, nullptr)) return false;
  // The row count has to be taken before RemoveAll empties the results.
  const bool found = m_results.GetRowCount() > 0;
  if (found) m_results.GetDoubleValue(0, column, value);
  m_results.RemoveAll();
  return found;
}
