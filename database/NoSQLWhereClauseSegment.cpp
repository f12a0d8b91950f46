/*
 * Holds one condition's operands and turns the one matching its column's type into a 64-bit index
 * key. The column must be set before the key is asked for.
 */
#include "database/NoSQLWhereClauseSegment.h"

#include <cstring>

#include "database/NoSQLRowSet.h"
#include "database/TableColumn.h"
#include "foundation/DateTime.h"

CNoSQLWhereClauseSegment::CNoSQLWhereClauseSegment() { Reset(); }

CNoSQLWhereClauseSegment::~CNoSQLWhereClauseSegment() {}

void CNoSQLWhereClauseSegment::Reset() {
  m_pColumn = nullptr;
  m_nOperator = 0;
  m_text = CKeelString();
  m_bBoolValue = false;
  m_nInt32Value = 0;
  m_nInt64Value = 0;
  m_dDoubleValue = 0;
  m_nDateTimeValue = 0;
  m_bDateTimeSet = false;
}

int64_t CNoSQLWhereClauseSegment::GetDateTimeValue() const {
  if (!m_bDateTimeSet) {
    // The first reading is stored, so later calls compare against the same instant.
    m_nDateTimeValue = GetCurrentFileTime();
    m_bDateTimeSet = true;
  }
  return m_nDateTimeValue;
}

int64_t CNoSQLWhereClauseSegment::GetIndexKey() const {
  if (!m_pColumn) return 0;
  switch (m_pColumn->GetType()) {
    case kColumnBool: return m_bBoolValue ? 1 : 0;
    case kColumnInt32: return static_cast<int64_t>(m_nInt32Value);
    case kColumnInt64: return m_nInt64Value;
    case kColumnDouble: {
      int64_t bits;
      // The key is the bit pattern, not a rounded number: 1.0 gives 0x3FF0000000000000.
      memcpy(&bits, &m_dDoubleValue, sizeof bits);
      return bits;
    }
    case kColumnDateTime: return GetDateTimeValue();
    default: return 0;
  }
}

bool CNoSQLWhereClauseSegment::AddMember(int64_t id) {
  // AddRowId reports true for an identifier already present, so repeats are caught here.
  if (ContainsRowId(m_members, id)) return false;
  return AddRowId(&m_members, id);
}
