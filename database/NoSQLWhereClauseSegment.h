#pragma once
// One condition of a query: a column (a table's column or the row-identifier pseudo-column), an
// operator and the value of the column's type, or the identifiers of a membership condition.

#include <cstdint>

#include "foundation/InclusionMap.h"
#include "foundation/KeelString.h"

class CTableColumn;

class CNoSQLWhereClauseSegment {
 public:
  CNoSQLWhereClauseSegment();
  virtual ~CNoSQLWhereClauseSegment();
  // Column null, operator 0, values 0 or empty, date-time now (read from the clock when first
  // asked for: few conditions are on a date); the membership set is kept.
  virtual void Reset();

  // The condition's value keyed as a column index keys a cell of the column's type; 0 without
  // a column.
  int64_t GetIndexKey() const;
  // False when the identifier is already a member or adding it failed.
  bool AddMember(int64_t id);
  const CInclusionMap& GetMembers() const { return m_members; }
  CInclusionMap* GetMemberSet() { return &m_members; }

  void SetColumn(CTableColumn* column) { m_pColumn = column; }
  CTableColumn* GetColumn() const { return m_pColumn; }
  void SetOperator(int32_t op) { m_nOperator = op; }
  int32_t GetOperator() const { return m_nOperator; }
  void SetInt32Value(int32_t value) { m_nInt32Value = value; }
  int32_t GetInt32Value() const { return m_nInt32Value; }
  void SetInt64Value(int64_t value) { m_nInt64Value = value; }
  int64_t GetInt64Value() const { return m_nInt64Value; }
  void SetDateTimeValue(int64_t value) {
    m_nDateTimeValue = value;
    m_bDateTimeSet = true;
  }
  int64_t GetDateTimeValue() const;
  const CKeelString& GetTextValue() const { return m_text; }
  bool GetBoolValue() const { return m_bBoolValue; }
  double GetDoubleValue() const { return m_dDoubleValue; }

 private:
  CTableColumn* m_pColumn = nullptr;
  int32_t m_nOperator = 0;
  CKeelString m_text;
  bool m_bBoolValue = false;
  int32_t m_nInt32Value = 0;
  int64_t m_nInt64Value = 0;
  double m_dDoubleValue = 0;
  mutable int64_t m_nDateTimeValue = 0;  // FILETIME, once m_bDateTimeSet
  mutable bool m_bDateTimeSet = false;
  CInclusionMap m_members;

  CNoSQLWhereClauseSegment(const CNoSQLWhereClauseSegment&) = delete;
  CNoSQLWhereClauseSegment& operator=(const CNoSQLWhereClauseSegment&) = delete;
};
