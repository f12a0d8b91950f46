/*
 * Holds the rows and columns of a multi-column list and works out which rows are shown, in which
 * order, and which are selected, highlighted or matched by a search. The model owns its rows
 * through m_slots, indexed by row id, while m_display holds borrowed pointers in display order, so
 * anything that deletes a row must take it out of both. Rebuilding fills m_display from the
 * visible slots and hands it to Sort, which also refreshes column rectangles and the header arrow.
 * Searches and index-based selection work on display positions, which change with each reordering;
 * row ids do not. Guarded methods call one another, so Guard has to tolerate nesting on the same
 * model.
 */
#include "ui/core/ColumnViewRowModel.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "ui/core/ColumnViewSortKey.h"

CColumnViewRowModel::CColumnViewRowModel() {
  m_sortManager.m_pOwner = this;
  m_highlighted.InitHashTable(11);
}

// Rows, columns and separator lines are held as raw pointers, so they are deleted here explicitly;
// RemoveAllRows takes the separator lines with it.
CColumnViewRowModel::~CColumnViewRowModel() {
  RemoveAllRows();
  RemoveAllColumns();
  m_highlighted.RemoveAll();
}

// ---- rows -------------------------------------------------------------------------------------

bool CColumnViewRowModel::AddRow(CColumnViewControlEntry* row) {
  if (!row) return false;
  Guard guard(this);
  row->m_pOwner = this;
  if (m_nNextRowId < (int32_t)m_slots.size()) return false;  // ids handed out again after a reset
  row->m_nRowId = m_nNextRowId++;
  // Keeps the slot index equal to the row id. With 3 slots and id 5, resize fills slots 3 and 4
  // with null and push_back then lands on slot 5.
  m_slots.resize((size_t)row->m_nRowId, nullptr);
  m_slots.push_back(row);
  ++m_nRowCount;
  row->m_nDisplayIndex = (int32_t)m_display.size();
  m_display.push_back(row);
  NoteContentChanged();
  return true;
}

// Deletes the row and leaves a null slot, so the ids of the other rows stay valid and this id is
// not given to the next row. With rebuild false the remaining rows keep their present order.
bool CColumnViewRowModel::RemoveRow(int32_t rowId, bool rebuild) {
  Guard guard(this);
  CColumnViewControlEntry* row = GetRowById(rowId);
  if (!row) return false;
  m_slots[(size_t)rowId] = nullptr;
  --m_nRowCount;
  // The row leaves the display list now, whatever rebuild says: a list painted or clicked before
  // its owner's rebuild must never reach a freed row.
  auto it = std::find(m_display.begin(), m_display.end(), row);
  if (it != m_display.end()) {
    m_display.erase(it);
    Renumber();
  }
  if (row->m_bSelected && m_nSelectedCount > 0) --m_nSelectedCount;
  // A match is stored as a display index, which may now point at a different row.
  if (m_bFindMatchActive) ClearFindMatch();
  // The separator line is keyed by row id and would otherwise outlive its row.
  if (CColumnViewIndividualSeparatorLine* line = FindSeparatorLine(rowId)) {
    m_separatorLines.RemoveKey(rowId);
    delete line;
  }
  delete row;
  NoteContentChanged();
  if (rebuild) RebuildDisplayList();
  ClampCaret();
  return true;
}

bool CColumnViewRowModel::RemoveAllRows() {
  Guard guard(this);
  // Lines and display list go first, so that nothing refers to a row once the loop below deletes
  // it.
  RemoveAllSeparatorLines();
  ClearDisplayList();
  bool had = m_nRowCount > 0;
  // Removed rows have left null slots, on which delete does nothing.
  for (CColumnViewControlEntry* row : m_slots) delete row;
  m_slots.clear();
  m_slots.shrink_to_fit();
  m_nRowCount = 0;
  m_nSortColumn = 0;
  // Ids may start from 0 again only because m_slots was emptied above; AddRow refuses an id that
  // falls inside the existing slots.
  m_nNextRowId = 0;
  m_nTopIndex = 0;
  m_nBottomIndex = 0;
  m_nHorizontalOffset = 0;
  m_nSelectedCount = 0;
  m_nCaretIndex = 0;  // no row is left for the caret to point at
  NoteContentChanged();
  ClearFindMatch();
  return had;
}

// Hands the row to the caller, who owns it until ReattachRow succeeds. The row keeps its id and
// its slot stays empty, which is what ReattachRow needs to put it back. Only the slot and the
// counts change here; the display list is not touched.
CColumnViewControlEntry* CColumnViewRowModel::DetachRow(int32_t rowId) {
  CColumnViewControlEntry* row = GetRowById(rowId);
  if (!row) return nullptr;
  m_slots[(size_t)rowId] = nullptr;
  --m_nRowCount;
  if (row->m_bSelected && m_nSelectedCount > 0) --m_nSelectedCount;
  row->m_bSelected = false;
  return row;
}

bool CColumnViewRowModel::ReattachRow(CColumnViewControlEntry* row) {
  // The row must return to its own slot, and that slot must be empty; otherwise another row would
  // be overwritten and lost.
  if (!row || row->m_nRowId < 0 || row->m_nRowId >= (int32_t)m_slots.size() || m_slots[(size_t)row->m_nRowId])
    return false;
  m_slots[(size_t)row->m_nRowId] = row;
  ++m_nRowCount;
  // DetachRow cleared the flag, so this counts only a row that was marked selected while it was
  // detached.
  if (row->m_bSelected) ++m_nSelectedCount;
  return true;
}

// Returns null both for an id out of range and for the slot of a removed or detached row.
CColumnViewControlEntry* CColumnViewRowModel::GetRowById(int32_t rowId) const {
  if (rowId < 0 || rowId >= (int32_t)m_slots.size()) return nullptr;
  return m_slots[(size_t)rowId];
}

CColumnViewControlEntry* CColumnViewRowModel::GetRowAt(int32_t displayIndex) const {
  if (displayIndex < 0 || displayIndex >= (int32_t)m_display.size()) return nullptr;
  return m_display[(size_t)displayIndex];
}

// The position is kept in the model itself, so only one walk can run at a time; a second call to
// this method restarts it.
CColumnViewControlEntry* CColumnViewRowModel::GetFirstDisplayRow() {
  m_nIteration = 0;
  return GetRowAt(0);
}

CColumnViewControlEntry* CColumnViewRowModel::GetNextDisplayRow() {
  if (m_nIteration < 0) return nullptr;
  ++m_nIteration;
  CColumnViewControlEntry* row = GetRowAt(m_nIteration);
  // Once the end is reached, -1 makes further calls return null until GetFirstDisplayRow starts a
  // new walk.
  if (!row) m_nIteration = -1;
  return row;
}

// Must run after each change that moves rows within m_display, since every row stores its own
// position.
void CColumnViewRowModel::Renumber() {
  for (size_t i = 0; i < m_display.size(); ++i) m_display[i]->m_nDisplayIndex = (int32_t)i;
}

// Pulls caret and scroll positions back into the display list after it has shrunk. With 5 rows
// left a caret at 7 becomes 4; with none left it becomes 0.
void CColumnViewRowModel::ClampCaret() {
  int32_t count = (int32_t)m_display.size();
  if (m_nCaretIndex >= count) m_nCaretIndex = count > 0 ? count - 1 : 0;
  if (m_nCaretIndex < 0) m_nCaretIndex = 0;
  if (m_nTopIndex >= count) m_nTopIndex = count > 0 ? count - 1 : 0;
  if (m_nBottomIndex >= count) m_nBottomIndex = count > 0 ? count - 1 : 0;
}

bool CColumnViewRowModel::ClearDisplayList() {
  Guard guard(this);
  m_display.clear();
  return true;
}

bool CColumnViewRowModel::RebuildDisplayList() {
  Guard guard(this);
  ClearDisplayList();
  if (m_nRowCount == 0) return false;
  m_display.reserve((size_t)m_nRowCount);
  for (CColumnViewControlEntry* row : m_slots) {
    if (!row || !row->m_bVisible) continue;
    // The index is set here as well as in Sort, because Sort does not renumber a list of fewer
    // than two rows.
    row->m_nDisplayIndex = (int32_t)m_display.size();
    m_display.push_back(row);
  }
  Sort();
  ClampCaret();
  return true;
}

// Appends the pinned row and then the fixed one, so the fixed row ends up at the very bottom. A
// row that is both is added once, and hidden ones are left out. Callers must renumber afterwards.
void CColumnViewRowModel::PlaceHeldBackRowsLast(CColumnViewControlEntry* pinned, CColumnViewControlEntry* fixed) {
  if (pinned && pinned->m_bVisible) m_display.push_back(pinned);
  if (fixed && fixed != pinned && fixed->m_bVisible) m_display.push_back(fixed);
}

// Lists visible rows in row id order without calling Sort, and holds back the pinned and fixed
// rows for the end. An id of -1 means that no such row is set.
bool CColumnViewRowModel::RebuildDisplayListPinnedLast() {
  Guard guard(this);
  ClearDisplayList();
  if (m_nRowCount == 0) return false;
  CColumnViewControlEntry* pinned = nullptr;
  CColumnViewControlEntry* fixed = nullptr;
  for (CColumnViewControlEntry* row : m_slots) {
    if (!row) continue;
    if (m_nPinnedRowId != -1 && row->m_nRowId == m_nPinnedRowId) {
      pinned = row;
    } else if (m_nFixedBottomRowId != -1 && row->m_nRowId == m_nFixedBottomRowId) {
      fixed = row;
    } else if (row->m_bVisible) {
      m_display.push_back(row);
    }
  }
  PlaceHeldBackRowsLast(pinned, fixed);
  Renumber();
  ClampCaret();
  return true;
}

// Goes back to an ascending sort on the first column. The sort fields must be set before Sort,
// which reads them.
void CColumnViewRowModel::ResetSort() {
  Guard guard(this);
  DeselectAll();
  m_nSortColumn = 0;
  m_nCaretIndex = 0;
  m_nDescending = 0;
  SetHeaderSortArrow(0);
  Sort();
}

// Highlights are kept by row id and not by position, so they follow the row when the list is
// sorted.
bool CColumnViewRowModel::HighlightRow(const CColumnViewControlEntry* row) {
  if (!row) return false;
  m_highlighted.Add(row->m_nRowId, 0);
  return true;
}

bool CColumnViewRowModel::IsRowHighlighted(const CColumnViewControlEntry* row) const {
  return row && m_highlighted.GetCount() > 0 && m_highlighted.Contains(row->m_nRowId, 0);
}

// ---- columns ----------------------------------------------------------------------------------

bool CColumnViewRowModel::AddColumn(const CKeelString& title, int32_t columnType) {
  if (title.IsEmpty()) return false;
  CColumnViewControlColumnEntry* column = new (std::nothrow) CColumnViewControlColumnEntry();
  if (!column) return false;
  column->m_pOwner = this;
  column->m_title = title;
  column->m_nType = columnType;
  m_columns.push_back(column);
  return true;
}

// Columns after the removed one move down by one index, so indexes held by callers must be
// adjusted.
bool CColumnViewRowModel::RemoveColumn(int32_t index) {
  if (index < 0 || index >= (int32_t)m_columns.size()) return false;
  delete m_columns[(size_t)index];
  m_columns.erase(m_columns.begin() + index);
  return true;
}

bool CColumnViewRowModel::RemoveAllColumns() {
  bool had = !m_columns.empty();
  for (CColumnViewControlColumnEntry* c : m_columns) delete c;
  m_columns.clear();
  return had;
}

CColumnViewControlColumnEntry* CColumnViewRowModel::GetColumnAt(int32_t index) const {
  if (index < 0 || index >= (int32_t)m_columns.size()) return nullptr;
  return m_columns[(size_t)index];
}

// An index out of range counts as text. Sort relies on this, since it asks for the type of the
// secondary column before knowing whether one is set.
int32_t CColumnViewRowModel::GetColumnType(int32_t index) const {
  CColumnViewControlColumnEntry* column = GetColumnAt(index);
  return column ? column->m_nType : kColumnTypeText;
}

// Returns 0 both for a single column and for none, so callers must check for an empty list
// separately.
int32_t CColumnViewRowModel::GetLastColumnIndex() const {
  return m_columns.empty() ? 0 : (int32_t)m_columns.size() - 1;
}

int32_t CColumnViewRowModel::GetColumnWidth(int32_t column) {
  CColumnViewControlColumnEntry* entry = GetColumnAt(column);
  return entry && entry->m_nWidth > 0 ? entry->m_nWidth : 0;
}

// Only stores the width; the rectangles follow when UpdateColumnRects next runs. Zero or negative
// widths are accepted and read back as 0 by GetColumnWidth.
bool CColumnViewRowModel::SetColumnWidth(int32_t column, int32_t width) {
  CColumnViewControlColumnEntry* entry = GetColumnAt(column);
  if (!entry) return false;
  entry->m_nWidth = width;
  return true;
}

int32_t CColumnViewRowModel::GetTotalColumnWidth() {
  int32_t total = 0;
  for (int32_t i = 0; i < (int32_t)m_columns.size(); ++i) total += GetColumnWidth(i);
  return total;
}

// Lays the columns side by side from x = 0, passing over those without width. Widths 100, 0 and 50
// give 0 to 100 for the first and 100 to 150 for the third. Returns false if no column has a
// width.
bool CColumnViewRowModel::UpdateColumnRects() {
  bool any = false;
  int32_t x = 0;
  for (int32_t i = 0; i < (int32_t)m_columns.size(); ++i) {
    int32_t width = GetColumnWidth(i);
    if (width <= 0) continue;
    ColumnViewRect& r = m_columns[(size_t)i]->m_rect;
    r.left = x;
    r.right = x + width;
    r.top = 0;
    r.bottom = 20;
    x += width;
    any = true;
  }
  return any;
}

int32_t CColumnViewRowModel::GetExtentRight() const {
  return m_columns.empty() ? 0 : m_columns.back()->m_rect.right;
}

// One more than the number of shown rows, or 0 when the model has no rows. If rows exist but all
// are hidden, the result is 1.
int32_t CColumnViewRowModel::GetExtentRowCount() const {
  if (m_nRowCount == 0) return 0;
  return (int32_t)m_display.size() + 1;
}

// ---- selection --------------------------------------------------------------------------------

bool CColumnViewRowModel::SelectRow(CColumnViewControlEntry* row) {
  if (!row) return false;
  // The count rises only when the flag really changes, which keeps m_nSelectedCount equal to the
  // number of selected rows even if a row is selected twice.
  if (!row->m_bSelected) {
    row->m_bSelected = true;
    ++m_nSelectedCount;
  }
  return true;
}

bool CColumnViewRowModel::DeselectAll() {
  Guard guard(this);
  if (m_nRowCount == 0) return false;
  if (m_nSelectedCount > 0) {
    // Walks the slots and not the display list, so hidden rows lose their selection too.
    for (CColumnViewControlEntry* row : m_slots)
      if (row) row->m_bSelected = false;
  }
  m_nSelectedCount = 0;
  return true;
}

bool CColumnViewRowModel::SelectAll() {
  Guard guard(this);
  if (!m_bMultiSelect || m_nRowCount == 0) return false;
  // Every row of the list, also those scrolled out of view or left out of the display list.
  for (CColumnViewControlEntry* row : m_slots) SelectRow(row);
  OnSelectionChanging();
  return true;
}

bool CColumnViewRowModel::SelectRowById(int32_t rowId) {
  Guard guard(this);
  if (m_nRowCount == 0) return false;
  CColumnViewControlEntry* row = GetRowById(rowId);
  if (!row) return false;
  if (!m_bMultiSelect) DeselectAll();
  SelectRow(row);
  OnSelectionChanging();
  return true;
}

bool CColumnViewRowModel::ToggleRowSelection(CColumnViewControlEntry* row) {
  if (!row) return false;
  Guard guard(this);
  row->m_bSelected = !row->m_bSelected;
  if (row->m_bSelected) {
    ++m_nSelectedCount;
  } else if (m_nSelectedCount > 0) {
    --m_nSelectedCount;
  }
  return true;
}

bool CColumnViewRowModel::ToggleRowAtIndex(int32_t index) {
  Guard guard(this);
  CColumnViewControlEntry* row = GetRowAt(index);
  if (!row) return false;
  // In single-selection mode this also clears the row's own flag, so the toggle below then selects
  // it.
  if (!m_bMultiSelect) DeselectAll();
  ToggleRowSelection(row);
  OnSelectionChanging();
  return true;
}

bool CColumnViewRowModel::SelectRowAtIndex(int32_t index) {
  Guard guard(this);
  CColumnViewControlEntry* row = GetRowAt(index);
  if (!row) return false;
  if (!m_bMultiSelect) DeselectAll();
  SelectRow(row);
  OnSelectionChanging();
  return true;
}

// Selects everything between the row and the nearest selected row, looking upwards first and
// downwards only if nothing is found above. With rows 2 and 8 selected and index 5, the anchor is
// 2 and rows 2 to 5 become selected, while 8 stays selected. Without an anchor only the row itself
// is selected.
bool CColumnViewRowModel::ExtendSelectionTo(int32_t index) {
  Guard guard(this);
  CColumnViewControlEntry* row = GetRowAt(index);
  if (!row) return false;
  int32_t anchor = -1;
  for (int32_t i = index - 1; i >= 0 && anchor < 0; --i)
    if (m_display[(size_t)i]->m_bSelected) anchor = i;
  for (int32_t i = index + 1; i < (int32_t)m_display.size() && anchor < 0; ++i)
    if (m_display[(size_t)i]->m_bSelected) anchor = i;
  SelectRow(row);
  if (anchor < 0) return true;
  for (int32_t i = std::min(anchor, index); i <= std::max(anchor, index); ++i) SelectRow(m_display[(size_t)i]);
  return true;
}

CColumnViewControlEntry* CColumnViewRowModel::GetFirstSelectedRow() {
  int32_t index = GetFirstSelectedIndex();
  return index < 0 ? nullptr : m_display[(size_t)index];
}

// Searches shown rows only, so it can return -1 although m_nSelectedCount is above 0, when the
// selected rows are all hidden.
int32_t CColumnViewRowModel::GetFirstSelectedIndex() {
  Guard guard(this);
  if (m_nSelectedCount == 0) return -1;
  for (size_t i = 0; i < m_display.size(); ++i)
    if (m_display[i]->m_bSelected) return (int32_t)i;
  return -1;
}

// Visits every shown selected row in display order, without stopping early, and returns true if at
// least one Visit did. The visitor should leave the display list alone: removing a row moves the
// next one into the current index, and it would be passed over.
bool CColumnViewRowModel::ForEachSelectedRow(CColumnViewSelectionVisitor* visitor) {
  if (!visitor) return false;
  Guard guard(this);
  bool any = false;
  for (size_t i = 0; i < m_display.size(); ++i)
    if (m_display[i]->m_bSelected && visitor->Visit(m_display[i])) any = true;
  return any;
}

// ---- sorting ----------------------------------------------------------------------------------

static const size_t kSortKeyWords = 3;

// Reorders m_display and returns true, or returns false when there are fewer than two rows to
// order. The pinned and fixed rows are taken out first and put back at the end, so neither column
// values nor direction move them.
bool CColumnViewRowModel::Sort() {
  Guard guard(this);
  bool result = false;
  if (m_display.size() >= 2) {
    CColumnViewControlEntry* pinned = m_nPinnedRowId != -1 ? GetRowById(m_nPinnedRowId) : nullptr;
    CColumnViewControlEntry* fixed = m_nFixedBottomRowId != -1 ? GetRowById(m_nFixedBottomRowId) : nullptr;
    bool pinnedShown = false, fixedShown = false;
    std::vector<CColumnViewControlEntry*> rows;
    rows.reserve(m_display.size());
    for (CColumnViewControlEntry* row : m_display) {
      if (row == pinned) {
        pinnedShown = true;
      } else if (row == fixed) {
        fixedShown = true;
      } else {
        rows.push_back(row);
      }
    }
    // Each row's key is built once, into one block, and compared as bytes; ties keep the
    // previous display order, and a descending sort is the exact reverse of the ascending one.
    int32_t type = GetColumnType(m_nSortColumn);
    int32_t secondary = m_sortManager.m_nSecondaryColumn;
    // The secondary key is appended straight after the primary one in the same byte run, so one
    // comparison covers both columns. Repeating the primary column would add nothing.
    bool useSecondary = secondary >= 0 && secondary != m_nSortColumn;
    int32_t secondaryType = GetColumnType(secondary);
    std::vector<uint8_t> keys;
    keys.reserve(rows.size() * kSortKeyWords * 8);
    // Key i occupies the bytes from offsets[i] up to offsets[i + 1]. Keys of 5 and 9 bytes give
    // offsets 0, 5 and 14. Offsets are stored and not pointers, because keys may reallocate while
    // it grows.
    std::vector<size_t> offsets(rows.size() + 1, 0);
    CColumnSortKeyBuilder builder;
    for (size_t i = 0; i < rows.size(); ++i) {
      builder.Append(rows[i]->PeekColumnText(m_nSortColumn), type, &keys);
      if (useSecondary) builder.Append(rows[i]->PeekColumnText(secondary), secondaryType, &keys);
      offsets[i + 1] = keys.size();
    }
    m_sortManager.m_nColumnType = type;
    // Any value other than 0 or 1 leaves the direction the sort manager already has.
    if (m_nDescending == 0) m_sortManager.SetDirection(CSortManager::kDirectionAscending);
    if (m_nDescending == 1) m_sortManager.SetDirection(CSortManager::kDirectionDescending);
    bool descending = m_sortManager.GetDirection() == CSortManager::kDirectionDescending;
    // Each entry carries the start of its key (zero-padded) beside the row's index, so most
    // comparisons read the entries being sorted and not keys scattered over the block; padding
    // orders as the shorter key does, and equal starts fall back to the whole keys. The start is
    // held as big-endian words, which order as the bytes do and compare in three steps.
    struct Entry {
      uint64_t start[kSortKeyWords];
      int32_t index;
    };
    // Taken only after the last Append, since growth of the vector would make an earlier pointer
    // invalid.
    const uint8_t* base = keys.data();
    std::vector<Entry> order(rows.size());
    for (size_t i = 0; i < order.size(); ++i) {
      const size_t length = offsets[i + 1] - offsets[i];
      uint8_t bytes[kSortKeyWords * 8] = {};
      memcpy(bytes, base + offsets[i], std::min(length, sizeof bytes));
      for (size_t w = 0; w < kSortKeyWords; ++w) {
        uint64_t word = 0;
        // The first byte ends up in the highest position: 41 42 followed by zeros, in hex, becomes
        // 4142000000000000, which is below any word starting 41 43, just as the bytes are.
        for (size_t b = 0; b < 8; ++b) word = (word << 8) | bytes[w * 8 + b];
        order[i].start[w] = word;
      }
      order[i].index = (int32_t)i;
    }
    // The comparator must be a strict order for std::sort. An entry compared with itself gives r =
    // 0 and so false in both directions, and the index as last criterion leaves no two different
    // entries equal, which matters because std::sort is not stable.
    std::sort(order.begin(), order.end(), [&](const Entry& x, const Entry& y) {
      int32_t r = 0;
      for (size_t w = 0; w < kSortKeyWords && r == 0; ++w)
        if (x.start[w] != y.start[w]) r = x.start[w] < y.start[w] ? -1 : 1;
      const size_t a = (size_t)x.index, b = (size_t)y.index;
      if (r == 0)
        r = CompareColumnSortKeys(base + offsets[a], offsets[a + 1] - offsets[a], base + offsets[b],
                                  offsets[b + 1] - offsets[b]);
      if (r == 0) r = a < b ? -1 : (a > b ? 1 : 0);
      return descending ? r > 0 : r < 0;
    });
    m_display.clear();
    for (const Entry& e : order) m_display.push_back(rows[(size_t)e.index]);
    // Only rows that were in the display list before the sort go back, so sorting never makes a
    // row appear.
    PlaceHeldBackRowsLast(pinnedShown ? pinned : nullptr, fixedShown ? fixed : nullptr);
    Renumber();
    result = true;
  }
  // Runs even when there was nothing to sort, so column widths and the header arrow are brought up
  // to date for an empty list as well.
  UpdateColumnRects();
  SetHeaderSortArrow(m_nSortColumn);
  return result;
}

// ---- finding ----------------------------------------------------------------------------------

void CColumnViewRowModel::ClearFindMatch() {
  m_bFindMatchActive = false;
  m_nFindMatchRow = 0;
  m_nFindMatchColumn = 0;
}

bool CColumnViewRowModel::IsFindMatch(int32_t displayIndex, int32_t column) const {
  return m_bFindMatchActive && m_nFindMatchRow == displayIndex && m_nFindMatchColumn == column;
}

namespace {

bool CellContains(const CKeelString& cell, const CKeelString& text, bool matchCase) {
  if (cell.IsEmpty()) return false;
  return (matchCase ? cell.Find(text) : cell.FindNoCase(text)) >= 0;
}

}  // namespace

// Searches from the given cell, which is itself included, to the right and then down. From row 2,
// column 3 of 5 columns it tests (2,3), (2,4), then (3,0). To continue after a hit the caller must
// advance the column first; a column past the last simply leads on to the next row.
bool CColumnViewRowModel::FindNext(const CKeelString& text, int32_t* row, int32_t* column, bool matchCase) {
  Guard guard(this);
  ClearFindMatch();
  if (text.IsEmpty() || !row || !column) return false;
  int32_t columns = (int32_t)m_columns.size();
  for (int32_t r = *row; r >= 0 && r < (int32_t)m_display.size(); ++r) {
    CColumnViewControlEntry* entry = m_display[(size_t)r];
    for (int32_t c = (r == *row ? std::max(*column, 0) : 0); c < columns; ++c) {
      if (!CellContains(entry->PeekColumnText(c), text, matchCase)) continue;
      *row = r;
      *column = c;
      EnsureRowVisible(r);
      // SelectRowAtIndex drops the old selection only in single-selection mode, so it is cleared
      // here for multi-selection too.
      DeselectAll();
      SelectRowAtIndex(r);
      m_nCaretIndex = r;
      m_bFindMatchActive = true;
      m_nFindMatchRow = r;
      m_nFindMatchColumn = c;
      // Comes after selection, caret and match fields are set, so that the redraw can show all of
      // them.
      Redraw();
      return true;
    }
  }
  // A miss leaves the position just past the last row, from where FindPrevious starts at the last
  // cell. A starting row that was already out of range is left unchanged.
  if (*row >= 0 && *row < (int32_t)m_display.size()) {
    *row = (int32_t)m_display.size();
    *column = 0;
  }
  return false;
}

// Mirror of FindNext: searches from the given cell, included, to the left and then up. A column of
// -1 skips the starting row, so a caller continues after a hit by lowering the column by one. A
// miss sets the position to the first cell, where FindNext can begin again.
bool CColumnViewRowModel::FindPrevious(const CKeelString& text, int32_t* row, int32_t* column, bool matchCase) {
  Guard guard(this);
  ClearFindMatch();
  if (text.IsEmpty() || !row || !column) return false;
  int32_t count = (int32_t)m_display.size();
  int32_t columns = (int32_t)m_columns.size();
  int32_t start = *row;
  int32_t startColumn = *column;
  // Covers the position a failed FindNext leaves behind; the search then begins at the last column
  // of the last row.
  if (start >= count) {
    start = count - 1;
    startColumn = columns - 1;
  }
  for (int32_t r = start; r >= 0; --r) {
    CColumnViewControlEntry* entry = m_display[(size_t)r];
    for (int32_t c = (r == start ? std::min(startColumn, columns - 1) : columns - 1); c >= 0; --c) {
      if (!CellContains(entry->PeekColumnText(c), text, matchCase)) continue;
      *row = r;
      *column = c;
      EnsureRowVisible(r);
      DeselectAll();
      SelectRowAtIndex(r);
      m_nCaretIndex = r;
      m_bFindMatchActive = true;
      m_nFindMatchRow = r;
      m_nFindMatchColumn = c;
      Redraw();
      return true;
    }
  }
  *row = 0;
  *column = 0;
  return false;
}

// Compares the whole cell, ignoring case, and returns the display index of the first equal row.
// Empty text finds nothing, even if a cell is blank.
int32_t CColumnViewRowModel::FindRowByFirstColumn(const CKeelString& text) {
  Guard guard(this);
  if (text.IsEmpty()) return -1;
  for (size_t i = 0; i < m_display.size(); ++i)
    if (m_display[i]->PeekColumnText(0).CompareNoCase(text) == 0) return (int32_t)i;
  return -1;
}

namespace {

// Converts only a to z; other letters, accented ones included, are compared as they are.
char16_t Upper(char16_t c) { return (c >= u'a' && c <= u'z') ? (char16_t)(c - 32) : c; }

char16_t FirstUnit(const CKeelString& text) {
  if (text.IsEmpty()) return 0;
  if (text.IsWide()) return reinterpret_cast<const char16_t*>(text.GetBuffer())[0];
  // The cast through unsigned char prevents sign extension: where char is signed, byte E9 would
  // otherwise become FFE9 and not 00E9.
  return (char16_t)(unsigned char)text.GetBuffer()[0];
}

}  // namespace

// Starts at the top on each call, so the same letter gives the same row while the list is
// unchanged. Control characters are refused, which also means that the 0 FirstUnit returns for an
// empty cell can never match.
int32_t CColumnViewRowModel::FindTypeAheadRow(char16_t c) {
  Guard guard(this);
  if (c < 0x20 || c == 0x7F) return -1;
  char16_t wanted = Upper(c);
  for (size_t i = 0; i < m_display.size(); ++i)
    if (Upper(FirstUnit(m_display[i]->PeekColumnText(0))) == wanted) return (int32_t)i;
  return -1;
}

// ---- separator lines --------------------------------------------------------------------------

bool CColumnViewRowModel::AddSeparatorLine(int32_t rowId, KeelColor upper, KeelColor lower) {
  if (rowId < 0 || FindSeparatorLine(rowId)) return false;
  CColumnViewIndividualSeparatorLine* line = new (std::nothrow) CColumnViewIndividualSeparatorLine();
  if (!line) return false;
  line->m_nRowId = rowId;
  line->m_upper = upper;
  line->m_lower = lower;
  if (!m_separatorLines.Add(rowId, line)) {
    delete line;
    return false;
  }
  return true;
}

bool CColumnViewRowModel::RemoveAllSeparatorLines() {
  if (m_separatorLines.GetCount() == 0) return false;
  // The map still holds pointers to deleted lines until RemoveAll below, so nothing may look up a
  // line in between.
  for (void* p = m_separatorLines.GetFirst(); p; p = m_separatorLines.GetNext())
    delete static_cast<CColumnViewIndividualSeparatorLine*>(p);
  m_separatorLines.EndIteration();
  m_separatorLines.RemoveAll();
  return true;
}

// The walk's state lives in the map, so walks cannot be nested, and RemoveAllSeparatorLines uses
// the same state. A caller that stops early should call EndSeparatorLineIteration.
CColumnViewIndividualSeparatorLine* CColumnViewRowModel::GetFirstSeparatorLine() {
  return static_cast<CColumnViewIndividualSeparatorLine*>(m_separatorLines.GetFirst());
}

CColumnViewIndividualSeparatorLine* CColumnViewRowModel::GetNextSeparatorLine() {
  return static_cast<CColumnViewIndividualSeparatorLine*>(m_separatorLines.GetNext());
}

void CColumnViewRowModel::EndSeparatorLineIteration() { m_separatorLines.EndIteration(); }

CColumnViewIndividualSeparatorLine* CColumnViewRowModel::FindSeparatorLine(int32_t rowId) const {
  if (m_separatorLines.GetCount() == 0) return nullptr;
  return static_cast<CColumnViewIndividualSeparatorLine*>(m_separatorLines.Lookup(rowId));
}
