/*
 * Holds a column's settings and creates its index on the first request. Pair mode and clock are
 * kept in the column as well as passed to an existing index, so they can be set before or after it
 * is created.
 */
#include "database/TableColumn.h"

#include <utility>

#include "database/NameId.h"

int32_t GetColumnCellWidth(int32_t type) {
  switch (type) {
    case kColumnText: return 8;
    case kColumnBool: return 1;
    case kColumnInt32: return 4;
    case kColumnInt64: return 8;
    case kColumnDouble: return 8;
    case kColumnDateTime: return 8;
    default: return 0;
  }
}

CTableColumn::CTableColumn() { Initialize(); }

// The index's destructor closes it.
CTableColumn::~CTableColumn() = default;

void CTableColumn::Initialize() {
  m_pTable = nullptr;
  m_name = CKeelString();
  m_nId = 0;
  m_bIndexed = false;
  m_nType = kColumnInt64;
}

void CTableColumn::SetName(const CKeelString& name) {
  m_name = name;
  // Without a table the identifier stays as it was, so the table has to be set before the name.
  if (m_pTable) m_nId = GetNameId(name);
}

void CTableColumn::SetName(CKeelString name, int64_t id) {
  m_name = std::move(name);
  if (m_pTable) m_nId = id;
}

void CTableColumn::SetIndexed(bool indexed) {
  // Turning this off keeps an index already created.
  m_bIndexed = indexed;
  if (indexed) GetIndex();
}

void CTableColumn::SetPairIndex(bool pair) {
  m_bPair = pair;
  if (m_index) m_index->SetPairIndex(pair);
}

void CTableColumn::SetClock(const CEngineClock* clock) {
  m_pClock = clock;
  if (m_index) m_index->SetClock(clock);
}

CIndexManager* CTableColumn::GetIndex() {
  if (!m_index) {
    m_index.reset(new CIndexManager);
    m_index->SetPairIndex(m_bPair);
    if (m_pClock) m_index->SetClock(m_pClock);
  }
  return m_index.get();
}
