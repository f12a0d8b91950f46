#include "ui/core/ColumnViewKeyboardMenu.h"

#include <algorithm>

#include "ui/core/ColumnViewRowModel.h"

ColumnViewMenuPoint KeyboardMenuPoint(const ColumnViewRect* row, const ColumnViewRect& area) {
  ColumnViewMenuPoint at;
  at.x = area.left;
  at.y = area.top;
  if (row == nullptr) return at;
  // Right and bottom are exclusive: the last pixel inside the area is one short of them.
  const int32_t lastX = std::max(area.left, area.right - 1);
  const int32_t lastY = std::max(area.top, area.bottom - 1);
  at.x = std::min(std::max(row->left, area.left), lastX);
  at.y = std::min(std::max(row->bottom + 1, area.top), lastY);
  return at;
}

// A key asks for the menu of what the user has picked, so the selection stays as it is: the
// pointer, which moves the caret as it passes over the rows, may have left the caret on a row
// the user never picked. Only with nothing selected does the caret row become the pick, as a
// right click on it would make it.
int32_t CColumnViewRowModel::PrepareKeyboardMenu() {
  Guard guard(this);
  const int32_t count = GetDisplayRowCount();
  if (count == 0) return -1;
  ClampCaret();
  if (m_nCaretIndex < 0) m_nCaretIndex = 0;
  int32_t anchor = m_nCaretIndex;
  CColumnViewControlEntry* caret = GetRowAt(anchor);
  if (caret == nullptr || !caret->m_bSelected) {
    const int32_t first = GetFirstSelectedIndex();
    if (first >= 0) {
      anchor = first;
    } else {
      SelectRow(caret);
    }
  }
  // The caret stays on the menu's row while the menu is open and after it: the pointer no
  // longer moves it, as after any key that moves it.
  m_bMouseTracking = false;
  m_bCaretOffRows = false;
  m_nCaretIndex = anchor;
  EnsureRowVisible(anchor);
  return anchor;
}
