#include "database/NoSQLWhereClauseSetColumnValue.h"

CNoSQLWhereClauseSetColumnValue::CNoSQLWhereClauseSetColumnValue() { Reset(); }

CNoSQLWhereClauseSetColumnValue::~CNoSQLWhereClauseSetColumnValue() {}

// Every query resets it twice, and only a bool is ever written: nothing else is kept (a date
// of now cost a reading of the clock per reset).
void CNoSQLWhereClauseSetColumnValue::Reset() {
  m_pColumn = nullptr;
  m_bBoolValue = false;
}
