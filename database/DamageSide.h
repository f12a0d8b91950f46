#pragma once
// Which side of a disagreement between a table's rows and its column indexes is damaged, found
// before any index is rebuilt from the rows: a rebuild makes the indexes agree with whatever
// the rows now are, and an index may be the last record of rows that the dictionary lost.
//
// Each index file is written apart from the row dictionary, the data file and the other index
// files, so each is a witness of its own. A row that most of the indexes name and the dictionary
// no longer holds live was lost from the dictionary (cut short, or damaged in place). A live row
// that an index files under another value than its record's is weighed entry by entry: where
// the record's value is the odd one (no other row holds it, or it lies far outside the range of
// the others' values, while the index's value is one the column has), or where a text cell
// shares its text with another cell, the record changed; where the index's value is the odd one,
// or it is what a stretch of zeros leaves of an entry, the index is damaged. What neither
// settles is a vote: the record counts for itself, and it changed when the indexes against it
// are at least one more than those for it. Once rows are found lost or changed, every row that
// any index contradicts counts as changed. An index that does not load or holds nothing
// witnesses nothing, nor does an entry that is all zeros or names a row never given out. So a
// cut, emptied, zeroed or lost index, or entries of one garbled, are the index's damage, which a
// rebuild repairs; ties go to the data, whose damage a rebuild would make permanent.
//
// What no witness can settle: a field changed to another value the column holds near the
// others (a low bit of a date or an amount), and any field no index holds (a memo). Neither
// file format carries a checksum of a record.

#include <cstdint>
#include <vector>

class CTableColumn;
class CTableManager;

struct SDamageSide {
  int64_t lostRows = 0;     // rows that the indexes name and the dictionary lost
  int64_t changedRows = 0;  // live rows whose values the indexes contradict, or whose record
                            // does not read
  bool ToData() const { return lostRows + changedRows > 0; }
  int64_t Rows() const { return lostRows + changedRows; }
  // The integrity code that tells of it (IntegrityCheck.h).
  int32_t Code() const;
};

// rows: the table's live rows whose records read, ascending; keys[c][i]: the value key of rows[i]
// that the index of columns[c] should file it under; unreadable: the live rows whose records do
// not read, ascending (their damage is counted elsewhere). The indexes are loaded as they are on
// disk. The caller holds the table's lock.
SDamageSide WeighIndexDisagreement(CTableManager* table, const std::vector<CTableColumn*>& columns,
                                   const std::vector<int64_t>& rows,
                                   const std::vector<std::vector<int64_t>>& keys,
                                   const std::vector<int64_t>& unreadable);
// The same over every indexed column, with the keys read here from every live row.
SDamageSide WeighTableIndexes(CTableManager* table);

// The value keys of the live rows in the columns' indexes: rows ascending, (*keys)[c][i] the key
// of (*rows)[i]. A text that does not read is keyed as the empty text (as a rebuild files it); a
// row whose record does not read is left out of rows and listed in unreadable.
void ReadIndexKeys(CTableManager* table, const std::vector<CTableColumn*>& columns,
                   std::vector<int64_t>* rows, std::vector<std::vector<int64_t>>* keys,
                   std::vector<int64_t>* unreadable);
