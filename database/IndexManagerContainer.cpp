/*
 * Keeps a set of 64-bit rows in an inclusion map that takes each row as two 32-bit halves,
 * splitting it on the way in and joining it again when a walk returns it.
 */
#include "database/IndexManagerContainer.h"

#include "foundation/HashBuckets.h"

namespace {

int32_t LowHalf(int64_t row) { return KeyLowHalf(row); }
int32_t HighHalf(int64_t row) { return KeyHighHalf(row); }

// A null node, the end of a walk, becomes -1, which is why the add methods refuse -1 as a row:
// stored, it would look like the end.
int64_t RowOfNode(const CInclusionMapNode* node) {
  return node ? KeyFromHalves(node->nKeyLow, node->nKeyHigh) : -1;
}

}  // namespace

CIndexManagerContainer::CIndexManagerContainer() { m_rows.InitHashTable(kIndexContainerBuckets); }

CIndexManagerContainer::~CIndexManagerContainer() = default;

void CIndexManagerContainer::Reset() {
  m_nKey = 0;
  m_rows.InitHashTable(kIndexContainerBuckets);
}

bool CIndexManagerContainer::AddRow(int64_t row) {
  if (row == -1 || ContainsRow(row)) return false;
  return m_rows.Add(LowHalf(row), HighHalf(row));
}

bool CIndexManagerContainer::AddLoadedRow(int64_t row) {
  return row != -1 && m_rows.Add(LowHalf(row), HighHalf(row));
}

bool CIndexManagerContainer::RemoveRow(int64_t row) {
  return m_rows.Remove(LowHalf(row), HighHalf(row));
}

bool CIndexManagerContainer::ContainsRow(int64_t row) const {
  if (row == -1) return false;
  return m_rows.Contains(LowHalf(row), HighHalf(row));
}

// The walk's position lies in m_rows, so a set supports one such walk at a time.
int64_t CIndexManagerContainer::GetFirstRow() { return RowOfNode(m_rows.GetFirst()); }

int64_t CIndexManagerContainer::GetNextRow() { return RowOfNode(m_rows.GetNext()); }

void CIndexManagerContainer::EndRowIteration() {}

int32_t CIndexManagerContainer::GetRowCount() const { return m_rows.GetCount(); }
