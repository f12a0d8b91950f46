#pragma once
// The value that an update writes into every matching row: one column and a value of its type.
// Only a bool column is ever set (CNoSQLWhereClauseManager::SetUpdateBoolValue).

#include <cstdint>

#include "foundation/KeelString.h"

class CTableColumn;

class CNoSQLWhereClauseSetColumnValue {
 public:
  CNoSQLWhereClauseSetColumnValue();
  virtual ~CNoSQLWhereClauseSetColumnValue();
  // Column null, text empty, numbers 0, date-time now.
  virtual void Reset();

  void SetBool(CTableColumn* column, bool value) {
    m_pColumn = column;
    m_bBoolValue = value;
  }
  CTableColumn* GetColumn() const { return m_pColumn; }
  bool GetBoolValue() const { return m_bBoolValue; }

 private:
  CTableColumn* m_pColumn = nullptr;
  CKeelString m_text;
  bool m_bBoolValue = false;
  int32_t m_nInt32Value = 0;
  int64_t m_nInt64Value = 0;
  double m_dDoubleValue = 0;
  int64_t m_nDateTimeValue = 0;  // FILETIME

  CNoSQLWhereClauseSetColumnValue(const CNoSQLWhereClauseSetColumnValue&) = delete;
  CNoSQLWhereClauseSetColumnValue& operator=(const CNoSQLWhereClauseSetColumnValue&) = delete;
};
