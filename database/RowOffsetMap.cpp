/*
 * Keeps a row's oldest offset in a vector indexed by row and leaves what the vector cannot take to
 * a hash map. Lookup and Remove ask the hash map first, so a row added twice gives up its newest
 * offset before the one in the vector.
 */
#include "database/RowOffsetMap.h"

void CRowOffsetMap::RemoveAll() {
  // The swap gives the memory back, which clear() would keep.
  std::vector<int64_t>().swap(m_dense);
  m_nDense = 0;
  m_others.RemoveAll();
}

void CRowOffsetMap::ReserveForCount(int32_t count) {
  if (GetCount() != 0 || count <= 0) return;
  m_dense.assign(static_cast<size_t>(count), kNone);
}

bool CRowOffsetMap::CanReach(int64_t row) const {
  // With 10 rows held the limit is 4 * 11 + 1024 = 1068: row 1067 may grow the table, row 1068 may
  // not.
  return row < 4 * (static_cast<int64_t>(GetCount()) + 1) + 1024;
}

// A row held in the hash map already takes its newer offset there too, so that the one in the
// table stays the oldest.
bool CRowOffsetMap::Add(int64_t row, int64_t offset) {
  if (row >= 0 && static_cast<uint64_t>(row) >= m_dense.size() && CanReach(row))
    m_dense.resize(static_cast<size_t>(row) + 1, kNone);
  if (row >= 0 && static_cast<uint64_t>(row) < m_dense.size() &&
      m_dense[static_cast<size_t>(row)] == kNone &&
      (m_others.GetCount() == 0 || !m_others.Contains(row))) {
    m_dense[static_cast<size_t>(row)] = offset;
    ++m_nDense;
    return true;
  }
  return m_others.Add(row, offset);
}

bool CRowOffsetMap::Remove(int64_t row) {
  if (m_others.GetCount() != 0 && m_others.Remove(row)) return true;
  if (row < 0 || static_cast<uint64_t>(row) >= m_dense.size() ||
      m_dense[static_cast<size_t>(row)] == kNone)
    return false;
  m_dense[static_cast<size_t>(row)] = kNone;
  --m_nDense;
  return true;
}

const int64_t* CRowOffsetMap::Lookup(int64_t row) const {
  const int64_t* newer = m_others.GetCount() != 0 ? m_others.Lookup(row) : nullptr;
  if (newer) return newer;
  if (row < 0 || static_cast<uint64_t>(row) >= m_dense.size() ||
      m_dense[static_cast<size_t>(row)] == kNone)
    return nullptr;
  return &m_dense[static_cast<size_t>(row)];
}
