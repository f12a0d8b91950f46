#pragma once
// The value that an update writes into every matching row: one column and a value of its type.
// Only a bool column is ever set (CNoSQLWhereClauseManager::SetUpdateBoolValue).

#include <cstdint>

class CTableColumn;

class CNoSQLWhereClauseSetColumnValue {
 public:
  CNoSQLWhereClauseSetColumnValue();
  virtual ~CNoSQLWhereClauseSetColumnValue();
  // Column null, value false.
  virtual void Reset();

  void SetBool(CTableColumn* column, bool value) {
    m_pColumn = column;
    m_bBoolValue = value;
  }
  CTableColumn* GetColumn() const { return m_pColumn; }
  bool GetBoolValue() const { return m_bBoolValue; }

 private:
  CTableColumn* m_pColumn = nullptr;
  bool m_bBoolValue = false;

  CNoSQLWhereClauseSetColumnValue(const CNoSQLWhereClauseSetColumnValue&) = delete;
  CNoSQLWhereClauseSetColumnValue& operator=(const CNoSQLWhereClauseSetColumnValue&) = delete;
};
