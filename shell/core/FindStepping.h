#pragma once
// The find dialog's stepping through a list's cells, over the cells' texts. Rows are counted in
// display order. The search never wraps: it stops at the last row going forwards and at the
// first row going backwards.

#include <cstdint>
#include <functional>

#include "foundation/KeelString.h"

// The list as the search sees it: its size and the text of a cell.
struct SFindCells {
  int32_t rowCount;
  int32_t columnCount;
  std::function<CKeelString(int32_t row, int32_t column)> cellText;
};

// A cell matches when its text contains the find text; without case sensitivity letters match
// in either case.
bool FindCellMatches(const CKeelString& cell, const CKeelString& text, bool caseSensitive);

// From (row, column) to the end of that row, then each later row from its first column. On a
// hit true with row and column moved to it; otherwise false and both unchanged.
bool FindNextCell(const SFindCells& cells, const CKeelString& text, bool caseSensitive,
                  int32_t* row, int32_t* column);
// From (row, column) back to the first column, then each earlier row from its last column; a
// column before the first continues in the row above, a row beyond the last starts at the last
// row's last column.
bool FindPreviousCell(const SFindCells& cells, const CKeelString& text, bool caseSensitive,
                      int32_t* row, int32_t* column);

// What a press of "Next" or "Previous" led to; the dialog shows a message for the last two.
enum EFindOutcome {
  kFindIgnored = 0,  // no list or an empty text: nothing happens, no message
  kFindHit = 1,      // the list selects and shows (row, column)
  kFindNoMore = 2,   // "No more occurrences of '%s' were found." (after at least one hit)
  kFindNotFound = 3  // "The text '%s' was not found."
};

// The dialog's search position. After a hit the next press continues next to it from the
// list's caret row, so a row the user clicks meanwhile becomes the starting point.
class CFindStepper {
 public:
  CFindStepper();
  // Opening, a changed text or a changed case option: start at the caret row's first column.
  void Restart(int32_t caretRow);
  EFindOutcome Step(const SFindCells* cells, const CKeelString& text, bool caseSensitive,
                    bool forward, int32_t caretRow);
  // The same over a search of the list's own (null: no list): forward or not, from (row,
  // column), true with the hit written back.
  using Search = std::function<bool(bool forward, int32_t* row, int32_t* column)>;
  EFindOutcome Step(const Search& search, const CKeelString& text, bool forward, int32_t caretRow);
  int32_t GetRow() const { return m_row; }
  int32_t GetColumn() const { return m_column; }
  bool IsFound() const { return m_found; }

 private:
  int32_t m_row;
  int32_t m_column;
  bool m_found;
};
