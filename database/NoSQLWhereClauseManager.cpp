/*
 * Collects one query piece by piece for an interface to run. The interface must be attached first,
 * then the table chosen, because column names are resolved against the current table. Conditions
 * and result columns then hold pointers to the resolved columns, and conditions are owned here
 * while columns are not. Reset clears the query for the next one but keeps the interface;
 * Initialize drops that too.
 */
#include "database/NoSQLWhereClauseManager.h"

#include "database/NameId.h"
#include "database/NoSQLConditionOperator.h"
#include "database/NoSQLDatabaseInterface.h"
#include "database/TableManager.h"

CNoSQLWhereClauseManager::CNoSQLWhereClauseManager() {
  m_connectors.SetElementTypeInt32();
  // The type is fixed here so that AddInt64Condition accepts the row identifier like any int64
  // column.
  m_rowIdColumn.SetType(kColumnInt64);
  Initialize();
}

CNoSQLWhereClauseManager::~CNoSQLWhereClauseManager() {
  // The list holds plain pointers, so the segments have to be deleted by hand; result columns
  // belong elsewhere and are left alone.
  DeleteSegments();
  m_connectors.DeleteTypedValues();
}

void CNoSQLWhereClauseManager::Initialize() {
  m_pInterface = nullptr;
  Reset();
}

void CNoSQLWhereClauseManager::DeleteSegments() {
  while (m_segments.GetCount() > 0)
    delete static_cast<CNoSQLWhereClauseSegment*>(m_segments.RemoveHead());
  // The membership pointer aliases a segment of the list just deleted and would dangle if kept.
  m_pMembershipSegment = nullptr;
}

bool CNoSQLWhereClauseManager::Reset() {
  // Read before DeleteSegments empties the list, since the return value describes the query being
  // discarded.
  bool hadSegments = m_segments.GetCount() > 0;
  m_pTable = nullptr;
  m_rowIdColumn.SetTable(nullptr);
  m_updateValue.Reset();
  DeleteSegments();
  m_connectors.DeleteTypedValues();
  m_resultColumns.RemoveAll();
  return hadSegments;
}

// Conditions and result columns already added are not touched and keep pointing at the columns
// they were resolved to, so the table is set before them. A failed call leaves the previous table
// in place.
bool CNoSQLWhereClauseManager::SetTable(const CKeelString& table) {
  if (!m_pInterface || table.GetLength() == 0) return false;
  CTableManager* found = m_pInterface->FindTable(table);
  if (!found) return false;
  m_pTable = found;
  // The pseudo-column takes its identifier only while it has a table; it keeps it afterwards,
  // so that the name is set (and hashed) once.
  m_rowIdColumn.SetTable(found);
  if (m_rowIdColumn.GetId() == 0) m_rowIdColumn.SetName(kRowIdColumnName);
  return true;
}

CTableColumn* CNoSQLWhereClauseManager::ResolveColumn(const CKeelString& column) {
  if (!m_pTable || column.GetLength() == 0) return nullptr;
  const int64_t id = GetNameId(column);
  // Tested before the table's own columns, so this name gives the pseudo-column whatever the table
  // contains. Returning the member's address is what lets IsRowIdColumn recognise it by pointer.
  if (id == GetRowIdColumnId()) return &m_rowIdColumn;
  return m_pTable->FindColumnById(id);
}

bool CNoSQLWhereClauseManager::AddResultColumn(const CKeelString& column) {
  CTableColumn* found = ResolveColumn(column);
  if (!found || m_resultColumns.FindElement(found)) return false;
  return m_resultColumns.AddTail(found);
}

CNoSQLWhereClauseSegment* CNoSQLWhereClauseManager::AddSegment(const CKeelString& column,
                                                              int32_t op) {
  if (!m_pInterface) return nullptr;
  CTableColumn* found = ResolveColumn(column);
  if (!found) return nullptr;
  CNoSQLWhereClauseSegment* segment = new CNoSQLWhereClauseSegment();
  segment->SetColumn(found);
  segment->SetOperator(op);
  // Ownership passes to the list only when the append succeeds; until then the segment must be
  // deleted here.
  if (!m_segments.AddTail(segment)) {
    delete segment;
    return nullptr;
  }
  return segment;
}

bool CNoSQLWhereClauseManager::AddTypedCondition(const CKeelString& column, int32_t op,
                                                 int32_t type, CNoSQLWhereClauseSegment** added) {
  CNoSQLWhereClauseSegment* segment = AddSegment(column, op);
  if (!segment) return false;
  // The types must match exactly and nothing is widened: an int32 condition on the row identifier,
  // which is int64, is refused.
  if (segment->GetColumn()->GetType() != type) {
    // AddSegment has already put the segment in the list, so it is unlinked before deletion;
    // otherwise the list would keep a dangling pointer.
    m_segments.Remove(segment);
    delete segment;
    return false;
  }
  *added = segment;
  return true;
}

bool CNoSQLWhereClauseManager::AddInt32Condition(const CKeelString& column, int32_t op,
                                                 int32_t value) {
  CNoSQLWhereClauseSegment* segment = nullptr;
  if (!AddTypedCondition(column, op, kColumnInt32, &segment)) return false;
  segment->SetInt32Value(value);
  return true;
}

bool CNoSQLWhereClauseManager::AddInt64Condition(const CKeelString& column, int32_t op,
                                                 int64_t value) {
  CNoSQLWhereClauseSegment* segment = nullptr;
  if (!AddTypedCondition(column, op, kColumnInt64, &segment)) return false;
  segment->SetInt64Value(value);
  return true;
}

bool CNoSQLWhereClauseManager::AddDateTimeCondition(const CKeelString& column, int32_t op,
                                                    int64_t value) {
  CNoSQLWhereClauseSegment* segment = nullptr;
  if (!AddTypedCondition(column, op, kColumnDateTime, &segment)) return false;
  // Setting the value also marks it as set, which stops the segment from taking the current time
  // instead.
  segment->SetDateTimeValue(value);
  return true;
}

bool CNoSQLWhereClauseManager::AddInclusionCondition(const CKeelString& column) {
  CNoSQLWhereClauseSegment* segment = AddSegment(column, kNoSQLInclusion);
  if (!segment) return false;
  // Remembered because AddInclusionValue names no condition: identifiers go to the segment
  // recorded here, so this call has to come first.
  m_pMembershipSegment = segment;
  return true;
}

bool CNoSQLWhereClauseManager::AddInclusionValue(int64_t id) {
  return m_pMembershipSegment && m_pMembershipSegment->AddMember(id);
}

bool CNoSQLWhereClauseManager::AddLogicalOperator(int32_t connector) {
  return m_connectors.AddTailTyped(&connector);
}

int32_t CNoSQLWhereClauseManager::GetLogicalOperator(int32_t index) {
  const int32_t* connector = static_cast<const int32_t*>(m_connectors.GetAt(index));
  // With three conditions and a single OR stored, index 0 gives OR and index 1, having no entry,
  // gives AND.
  return connector ? *connector : kNoSQLConnectorAnd;
}

bool CNoSQLWhereClauseManager::SetUpdateBoolValue(const CKeelString& column, bool value) {
  if (!m_pInterface || !m_pTable || column.GetLength() == 0) return false;
  // Looks in the table directly instead of through ResolveColumn, so the row-identifier
  // pseudo-column cannot become the target of an update.
  CTableColumn* found = m_pTable->FindColumn(column);
  if (!found || found->GetType() != kColumnBool) return false;
  m_updateValue.SetBool(found, value);
  return true;
}

CNoSQLWhereClauseSegment* CNoSQLWhereClauseManager::GetSegmentAt(int32_t index) {
  return static_cast<CNoSQLWhereClauseSegment*>(m_segments.GetAt(index));
}

CTableColumn* CNoSQLWhereClauseManager::GetResultColumnAt(int32_t index) {
  return static_cast<CTableColumn*>(m_resultColumns.GetAt(index));
}
