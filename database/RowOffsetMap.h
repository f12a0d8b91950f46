#pragma once
// Row identifier -> file offset of an index entry (an index's live entries). The rows an index
// holds are its table's, whose identifiers are handed out in order from zero: most are found in a
// table by identifier, 8 bytes a row instead of a hash node and its bucket (36 bytes), filled on
// a load without a division or an allocation per row. A row far past the others, a negative one
// and a row added again while it is held (a damaged file names a row twice) go to a hash map
// instead, which keeps the CIntegerValueMap rules: a repeated row is not refused, counts again,
// and its newest offset is the one found and removed first. No lock: the index's guards it.

#include <cstdint>
#include <vector>

#include "database/IntegerValueMap.h"

class CRowOffsetMap {
 public:
  CRowOffsetMap() = default;

  // Frees everything.
  void RemoveAll();
  // Only while empty: room for rows 0 to count - 1, which most loads fill.
  void ReserveForCount(int32_t count);
  // Offsets are those of entries, never negative; false when memory runs out (a row in the hash
  // map).
  bool Add(int64_t row, int64_t offset);
  // The newest offset of the row; false when none is held.
  bool Remove(int64_t row);
  // Pointer to the newest offset of the row, or null; valid until the next change.
  const int64_t* Lookup(int64_t row) const;
  int32_t GetCount() const { return m_nDense + m_others.GetCount(); }

 private:
  static constexpr int64_t kNone = -1;
  // A row at or past the table's end takes it this far, as long as the table stays within a few
  // slots a row held: identifiers left sparse by deletions go to the hash map.
  bool CanReach(int64_t row) const;

  std::vector<int64_t> m_dense;  // by row: its oldest offset, or kNone
  int32_t m_nDense = 0;          // rows held in m_dense
  CIntegerValueMap m_others;     // the rest, and every newer offset of a row in m_dense

  CRowOffsetMap(const CRowOffsetMap&) = delete;
  CRowOffsetMap& operator=(const CRowOffsetMap&) = delete;
};
