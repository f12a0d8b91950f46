#include "database/NoSQLWhereClauseSetColumnValue.h"

#include "foundation/DateTime.h"

CNoSQLWhereClauseSetColumnValue::CNoSQLWhereClauseSetColumnValue() { Reset(); }

CNoSQLWhereClauseSetColumnValue::~CNoSQLWhereClauseSetColumnValue() {}

void CNoSQLWhereClauseSetColumnValue::Reset() {
  m_pColumn = nullptr;
  m_text = CKeelString();
  m_bBoolValue = false;
  m_nInt32Value = 0;
  m_nInt64Value = 0;
  m_dDoubleValue = 0;
  m_nDateTimeValue = GetCurrentFileTime();
}
