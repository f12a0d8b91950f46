/*
 * Steps through the cells of a table, row by row, to the next or previous one containing a text.
 * CFindStepper remembers the last position and whether it was a hit; the two search functions
 * start at the position given, that cell included, and change it only on a hit.
 */
#include "shell/core/FindStepping.h"

bool FindCellMatches(const CKeelString& cell, const CKeelString& text, bool caseSensitive) {
  if (text.IsEmpty()) return false;
  return (caseSensitive ? cell.Find(text) : cell.FindNoCase(text)) >= 0;
}

bool FindNextCell(const SFindCells& cells, const CKeelString& text, bool caseSensitive,
                  int32_t* row, int32_t* column) {
  if (!cells.cellText || cells.columnCount <= 0) return false;
  int32_t c = *column < 0 ? 0 : *column;
  // A column past the end just moves on: with 3 columns, a start at row 2, column 3 continues at
  // row 3, column 0.
  for (int32_t r = *row < 0 ? 0 : *row; r < cells.rowCount; ++r, c = 0) {
    for (; c < cells.columnCount; ++c) {
      if (FindCellMatches(cells.cellText(r, c), text, caseSensitive)) {
        *row = r;
        *column = c;
        return true;
      }
    }
  }
  return false;
}

bool FindPreviousCell(const SFindCells& cells, const CKeelString& text, bool caseSensitive,
                      int32_t* row, int32_t* column) {
  if (!cells.cellText || cells.columnCount <= 0 || cells.rowCount <= 0) return false;
  const int32_t last = cells.columnCount - 1;
  int32_t r = *row;
  int32_t c = *column;
  if (r >= cells.rowCount) {
    r = cells.rowCount - 1;
    c = last;
  }
  if (c > last) c = last;
  // Column -1 means the step back left the row, so the search goes on at the end of the row above.
  if (c < 0) {
    --r;
    c = last;
  }
  for (; r >= 0; --r, c = last) {
    for (; c >= 0; --c) {
      if (FindCellMatches(cells.cellText(r, c), text, caseSensitive)) {
        *row = r;
        *column = c;
        return true;
      }
    }
  }
  return false;
}

CFindStepper::CFindStepper() : m_row(0), m_column(0), m_found(false) {}

void CFindStepper::Restart(int32_t caretRow) {
  m_row = caretRow;
  m_column = 0;
  m_found = false;
}

EFindOutcome CFindStepper::Step(const SFindCells* cells, const CKeelString& text,
                                bool caseSensitive, bool forward, int32_t caretRow) {
  if (cells == nullptr) return kFindIgnored;
  return Step(
      [&](bool ahead, int32_t* row, int32_t* column) {
        return ahead ? FindNextCell(*cells, text, caseSensitive, row, column)
                     : FindPreviousCell(*cells, text, caseSensitive, row, column);
      },
      text, forward, caretRow);
}

EFindOutcome CFindStepper::Step(const Search& search, const CKeelString& text, bool forward,
                                int32_t caretRow) {
  if (!search || text.IsEmpty()) return kFindIgnored;
  // Moves off the last hit, which would otherwise be found again. The caret's row counts only
  // here; without a hit the stored position is used.
  if (m_found) {
    m_row = caretRow;
    m_column += forward ? 1 : -1;
  }
  if (search(forward, &m_row, &m_column)) {
    m_found = true;
    return kFindHit;
  }
  // After a hit the first failure answers kFindNoMore; m_found is then false, so repeating the
  // step answers kFindNotFound.
  const bool hadHit = m_found;
  m_found = false;
  return hadHit ? kFindNoMore : kFindNotFound;
}
