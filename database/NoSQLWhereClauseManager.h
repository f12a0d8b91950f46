#pragma once
// The one query under construction of a database interface: the table, the result columns, a
// flat list of conditions joined by connectors (the connector at index i joins condition i + 1
// to what precedes it), at most one membership condition, and the value an update writes.
// Tables and columns are found by name identifier, so names compare without regard to case.
//
// No lock: the caller builds and runs the query under the database lock.

#include <cstdint>

#include "database/NoSQLWhereClauseSegment.h"
#include "database/NoSQLWhereClauseSetColumnValue.h"
#include "database/TableColumn.h"
#include "foundation/KeelList.h"
#include "foundation/KeelString.h"

class CNoSQLDatabaseInterface;
class CTableManager;

class CNoSQLWhereClauseManager {
 public:
  CNoSQLWhereClauseManager();
  virtual ~CNoSQLWhereClauseManager();
  // Detaches from the interface and empties the query, as at construction.
  virtual void Initialize();

  void SetInterface(CNoSQLDatabaseInterface* owner) { m_pInterface = owner; }
  CNoSQLDatabaseInterface* GetInterface() const { return m_pInterface; }

  // Empties the query; true when it held conditions.
  bool Reset();
  // False for an empty name, an unknown table, or a manager not attached to its interface.
  bool SetTable(const CKeelString& table);
  // False for an empty or unknown name and for a column already listed.
  bool AddResultColumn(const CKeelString& column);
  // A condition on the column with the operator, appended; null when the column is unknown.
  CNoSQLWhereClauseSegment* AddSegment(const CKeelString& column, int32_t op);
  // Each needs a column of its type (the row identifier counts as int64); on false nothing of
  // the condition is left behind.
  bool AddInt32Condition(const CKeelString& column, int32_t op, int32_t value);
  bool AddInt64Condition(const CKeelString& column, int32_t op, int64_t value);
  bool AddDateTimeCondition(const CKeelString& column, int32_t op, int64_t value);
  // The query's membership condition; its identifiers follow through AddInclusionValue.
  bool AddInclusionCondition(const CKeelString& column);
  // False without a membership condition, for an identifier already listed, or when adding
  // fails.
  bool AddInclusionValue(int64_t id);
  bool AddLogicalOperator(int32_t connector);
  // The connector at index, 0 (AND) when there is none.
  int32_t GetLogicalOperator(int32_t index);
  // Needs a bool column; on false the previous update value stays.
  bool SetUpdateBoolValue(const CKeelString& column, bool value);

  CTableManager* GetTable() const { return m_pTable; }
  int32_t GetSegmentCount() const { return m_segments.GetCount(); }
  CNoSQLWhereClauseSegment* GetSegmentAt(int32_t index);
  int32_t GetResultColumnCount() const { return m_resultColumns.GetCount(); }
  CTableColumn* GetResultColumnAt(int32_t index);
  bool IsRowIdColumn(const CTableColumn* column) const { return column == &m_rowIdColumn; }
  CTableColumn* GetRowIdColumn() { return &m_rowIdColumn; }
  const CNoSQLWhereClauseSetColumnValue& GetUpdateValue() const { return m_updateValue; }

 private:
  CTableColumn* ResolveColumn(const CKeelString& column);
  bool AddTypedCondition(const CKeelString& column, int32_t op, int32_t type,
                         CNoSQLWhereClauseSegment** added);
  void DeleteSegments();

  CNoSQLDatabaseInterface* m_pInterface = nullptr;
  CTableManager* m_pTable = nullptr;
  CKeelList m_segments;       // CNoSQLWhereClauseSegment*, owned, in the order added
  CKeelList m_connectors;     // int32 boxes
  CKeelList m_resultColumns;  // CTableColumn*, not owned
  CTableColumn m_rowIdColumn;
  CNoSQLWhereClauseSegment* m_pMembershipSegment = nullptr;
  CNoSQLWhereClauseSetColumnValue m_updateValue;

  CNoSQLWhereClauseManager(const CNoSQLWhereClauseManager&) = delete;
  CNoSQLWhereClauseManager& operator=(const CNoSQLWhereClauseManager&) = delete;
};
