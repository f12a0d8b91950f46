// The window-free half of the multi-column list: rows by id and in display order, columns,
// sorting, selection and its count, the caret, pinned and fixed-bottom rows, highlighted rows,
// separators, finding, type-ahead, and the scroll arithmetic of which rows fit and which row is
// on top. The list window derives from it and overrides the notifications and the few
// measurements that need a device (font heights, the rows area, text widths).
//
// Every operation that reads or changes rows, the display list, the selection or the scroll
// state holds m_lock (recursive); operations call one another while holding it.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/InclusionMap.h"
#include "foundation/KeelOptimizedMap.h"
#include "foundation/KeelString.h"
#include "foundation/RecursiveLock.h"
#include "ui/core/ColumnViewControlEntry.h"
#include "ui/core/ColumnViewControlSortManager.h"
#include "ui/core/GradientStops.h"

// Measures text for wrapping and shortening; the window measures with its device context.
class CColumnViewTextMeasurer {
 public:
  virtual ~CColumnViewTextMeasurer() = default;
  // Width of the character at index, measured alone.
  virtual int32_t CharWidth(const CKeelString& text, int32_t index) = 0;
  virtual int32_t TextWidth(const CKeelString& text) = 0;
  // Measures in the list font (-1) or in a cell font.
  virtual void SelectFont(int32_t fontIndex) = 0;
};

class CColumnViewSelectionVisitor {
 public:
  virtual ~CColumnViewSelectionVisitor() = default;
  virtual bool Visit(CColumnViewControlEntry* row) = 0;
};

// What a key did: nothing (the window's default processing), handled, or handled and then
// passed on to the default processing as well.
enum ColumnViewKeyResult { kKeyNotHandled, kKeyHandled, kKeyHandledThenDefault };

// Virtual-key codes the list reacts to (the system's values).
enum ColumnViewKey : uint32_t {
  kKeyEnter = 0x0D,
  kKeyPageUp = 0x21,
  kKeyPageDown = 0x22,
  kKeyEnd = 0x23,
  kKeyHome = 0x24,
  kKeyLeft = 0x25,
  kKeyUp = 0x26,
  kKeyRight = 0x27,
  kKeyDown = 0x28,
  kKeyDelete = 0x2E,
  kKeyA = 'A',
  kKeyG = 'G',
};

// Private row messages: select, open or show the context menu of a row by display index or by
// the find text (WM_USER + 131 to WM_USER + 138).
enum ColumnViewRowMessage : uint32_t {
  kRowMessageSelectIndex = 0x0483,
  kRowMessageSelectIndexKeep = 0x0484,
  kRowMessageSelectFoundKeep = 0x0485,
  kRowMessageSelectFound = 0x0486,
  kRowMessageOpenIndex = 0x0487,
  kRowMessageOpenFound = 0x0488,
  kRowMessageMenuIndex = 0x0489,
  kRowMessageMenuFound = 0x048A,
};

// Scroll codes (the system's SB_ values).
enum ColumnViewScrollCode : uint32_t {
  kScrollLineUp = 0,
  kScrollLineDown = 1,
  kScrollPageUp = 2,
  kScrollPageDown = 3,
  kScrollThumbPosition = 4,
  kScrollThumbTrack = 5,
  kScrollTop = 6,
  kScrollBottom = 7,
};

// The vertical bar's state: shown, its maximum in bar units and the rows per unit.
struct ColumnViewVerticalRange {
  bool shown = false;
  int32_t maximum = 0;
  int32_t divisor = 1;
  // The rows of the last page, in scroll units (at least one while shown): the bar's page, so that
  // its thumb is as long as the share of the rows in view. The bar's range then reaches
  // maximum + page - 1, and its last position is still maximum.
  int32_t page = 0;
};

class CColumnViewRowModel {
 public:
  static constexpr int32_t kMaxScrollUnits = 30000;
  static constexpr int32_t kTopMargin = 5;  // the first row starts this far below the rows area's top

  CColumnViewRowModel();
  virtual ~CColumnViewRowModel();
  CColumnViewRowModel(const CColumnViewRowModel&) = delete;
  CColumnViewRowModel& operator=(const CColumnViewRowModel&) = delete;

  void Lock() { m_lock.Lock(); }
  void Unlock() { m_lock.Unlock(); }

  // Rows. The model owns every row it accepted.
  bool AddRow(CColumnViewControlEntry* row);
  // Removes and deletes the row. It leaves the display list at once (also without rebuild), so
  // nothing can reach the freed row; the caret stays within the rows left.
  bool RemoveRow(int32_t rowId, bool rebuild);
  bool RemoveAllRows();
  CColumnViewControlEntry* GetRowById(int32_t rowId) const;
  CColumnViewControlEntry* GetRowAt(int32_t displayIndex) const;
  int32_t GetDisplayRowCount() const { return (int32_t)m_display.size(); }
  int32_t GetRowCount() const { return m_nRowCount; }
  CColumnViewControlEntry* GetFirstDisplayRow();
  CColumnViewControlEntry* GetNextDisplayRow();
  void EndDisplayRowIteration() { m_nIteration = -1; }
  virtual bool RebuildDisplayList();
  virtual bool RebuildDisplayListPinnedLast();
  virtual bool ClearDisplayList();
  virtual void ResetSort();
  bool HighlightRow(const CColumnViewControlEntry* row);
  void ClearHighlightedRows() { m_highlighted.RemoveAll(); }
  bool IsRowHighlighted(const CColumnViewControlEntry* row) const;
  void SetPinnedRowId(int32_t rowId) { m_nPinnedRowId = rowId; }
  int32_t GetPinnedRowId() const { return m_nPinnedRowId; }
  void SetFixedBottomRowId(int32_t rowId) { m_nFixedBottomRowId = rowId; }
  int32_t GetFixedBottomRowId() const { return m_nFixedBottomRowId; }

  // Columns.
  virtual bool AddColumn(const CKeelString& title, int32_t columnType);
  virtual bool RemoveColumn(int32_t index);
  virtual bool RemoveAllColumns();
  CColumnViewControlColumnEntry* GetColumnAt(int32_t index) const;
  int32_t GetColumnType(int32_t index) const;
  int32_t GetColumnCount() const { return (int32_t)m_columns.size(); }
  virtual int32_t GetLastColumnIndex() const;
  virtual int32_t GetColumnWidth(int32_t column);
  virtual bool SetColumnWidth(int32_t column, int32_t width);
  virtual int32_t GetTotalColumnWidth();
  // Lays the columns side by side from x 0 (unscrolled), each as wide as its width.
  virtual bool UpdateColumnRects();
  // The right edge of the last column (0 without columns).
  int32_t GetExtentRight() const;
  // The extent's second value: displayed rows + 1 (0 without rows).
  int32_t GetExtentRowCount() const;

  // Selection. Every change keeps the selected count in step.
  virtual bool DeselectAll();
  virtual bool SelectAll();
  virtual bool SelectRowById(int32_t rowId);
  virtual bool ToggleRowSelection(CColumnViewControlEntry* row);
  virtual bool ToggleRowAtIndex(int32_t index);
  virtual bool SelectRowAtIndex(int32_t index);
  // Selects the row and every row between it and the nearest selected row above it (else below).
  bool ExtendSelectionTo(int32_t index);
  virtual CColumnViewControlEntry* GetFirstSelectedRow();
  int32_t GetFirstSelectedIndex();
  virtual bool ForEachSelectedRow(CColumnViewSelectionVisitor* visitor);
  int32_t GetSelectedCount() const { return m_nSelectedCount; }

  // Sorting.
  virtual bool Sort();
  virtual bool SetHeaderSortArrow(int32_t column) { return false; }
  CColumnViewControlSortManager* GetSortManager() { return &m_sortManager; }

  // Finding. FindNext searches forwards from (*row, *column), FindPrevious backwards; on a hit
  // the row becomes the only selected row and the caret, and the cell is marked.
  virtual bool FindNext(const CKeelString& text, int32_t* row, int32_t* column, bool matchCase);
  virtual bool FindPrevious(const CKeelString& text, int32_t* row, int32_t* column, bool matchCase);
  void ClearFindMatch();
  bool IsFindMatch(int32_t displayIndex, int32_t column) const;
  // The first displayed row whose column-0 text equals text without regard to case; -1 none.
  int32_t FindRowByFirstColumn(const CKeelString& text);
  // The first displayed row whose column-0 text starts with c (upper case compared); -1 none.
  int32_t FindTypeAheadRow(char16_t c);

  // Measuring. RemeasureRow makes the painted lines of the cells whose text or column width
  // changed; RemeasureAllRows does it for the displayed rows (for single-line rows only those in
  // view, the others when they come into view: the picture is the same).
  bool RemeasureRow(CColumnViewControlEntry* row, CColumnViewTextMeasurer* measurer);
  virtual bool RemeasureAllRows();
  // Shortens text to fit width with "..." at its end; false when it already fits.
  static bool TruncateWithEllipsis(CKeelString* text, int32_t width, CColumnViewTextMeasurer* measurer);
  // Breaks text into lines that fit width, at word breaks: after a run of blanks (which neither
  // line keeps) or after a hyphen, slash or semicolon. A word wider than width alone is broken
  // before the character that would overflow; a line holds at least one character.
  static void WrapText(const CKeelString& text, int32_t width, CColumnViewTextMeasurer* measurer,
                       std::vector<CKeelString>* lines);
  // Whether a cell of the row has no lines for the present column widths (or its text changed).
  bool NeedsMeasuring(const CColumnViewControlEntry* row) const;
  int32_t GetRowLineHeight(CColumnViewControlEntry* row);
  int32_t MeasureRow(CColumnViewControlEntry* row);
  int32_t GetRowHeightAt(int32_t index);

  // Scroll arithmetic over the rows area's height.
  virtual int32_t GetVisibleRowCount();
  bool CalculateTopRowFromBottom();
  bool CalculateBottomRowFromTop();
  int32_t GetPageRowCount();
  int32_t GetRowsFittingAtEnd();
  int32_t GetSeparatorsInView();
  int32_t GetScrollRowCount();
  // The top index moved up, when it must, so that the rows from it fill the rows area down to the
  // last row: a top computed while the rows were taller (narrower columns wrapped them) or the
  // area smaller (not laid out yet) would leave the rows above it out of view, with no range to
  // scroll them back by.
  void KeepTopWithinLastPage();
  // The range, after KeepTopWithinLastPage.
  ColumnViewVerticalRange ComputeVerticalRange();
  virtual bool EnsureRowVisible(int32_t index);
  // Rows from the top when they all fit, else the last row at the bottom.
  void ShowRowsFromTopOrLast();
  // With more than one row: the last row shown at the bottom and made the caret (and, in a list
  // of one selected row, selected); nothing with one row or none.
  bool SelectLastRow();
  // A scroll-bar code with the bar's range (maximum in bar units); returns the new top index.
  void ApplyVerticalScroll(uint32_t code, int32_t position, int32_t minimum, int32_t maximum);
  void ApplyWheel(int32_t delta);
  // Lays out the rows from the top index while they start above the rows area's bottom: their
  // rectangles and the bottom index. Separators take a row height each.
  void LayoutRows(int32_t areaTop, int32_t areaBottom, int32_t horizontalOffset);
  // The display index of the laid-out row at the point (client coordinates); -1 for none.
  int32_t HitTestRow(int32_t x, int32_t y) const;
  bool StartsNewGroup(int32_t index);

  // Input.
  ColumnViewKeyResult HandleKey(uint32_t key, bool ctrl);
  bool TypeAhead(char16_t c);
  void ClickRow(int32_t index, bool ctrl, bool shift);
  void RightClickRow(int32_t index);
  void DoubleClickRow(int32_t index);
  // The pointer over a row moves the caret there; over no row (below the last one, or out of
  // the list: index -1) the caret band leaves the rows until the pointer is over one again or a
  // key, click or type-ahead moves the caret, so that no row looks picked that the user did not
  // pick.
  void HoverRow(int32_t index);
  bool IsCaretBandShown() const { return !(m_bMouseTracking && m_bCaretOffRows); }
  // A row message: the index forms take index as a display index, the find forms look for the
  // find text in column 0; modifiers is whether Ctrl or Shift is held. The result is 1 when the
  // row ended up selected, 0 when it was not or no row was found.
  int32_t HandleRowRequest(uint32_t message, int32_t index, bool modifiers);
  // The display index of the row a row message acts on; -1 when there is none.
  int32_t GetRowRequestIndex(uint32_t message, int32_t index);
  // Caret to the row, the row selected, the pointer moved onto it, then the context menu.
  void SelectRowAndShowContextMenu(int32_t index);
  // The first half of it: caret, selection, redraw and pointer; false without such a row.
  bool PointAtRowForMenu(int32_t index);
  // The context menu asked for with a key: the rows it is for are the selection, or the caret
  // row (selected now) when nothing is selected. Returns the display index of the row the menu
  // opens at (the caret row when it is selected, else the first selected row), now the caret and
  // in view; -1 without rows, when the menu is for the list as a whole.
  int32_t PrepareKeyboardMenu();

  // Separator lines above single rows.
  virtual bool AddSeparatorLine(int32_t rowId, KeelColor upper, KeelColor lower);
  virtual bool RemoveAllSeparatorLines();
  int32_t GetSeparatorLineCount() const { return m_separatorLines.GetCount(); }
  CColumnViewIndividualSeparatorLine* GetFirstSeparatorLine();
  CColumnViewIndividualSeparatorLine* GetNextSeparatorLine();
  void EndSeparatorLineIteration();
  CColumnViewIndividualSeparatorLine* FindSeparatorLine(int32_t rowId) const;

  // Notifications and hooks the window overrides.
  virtual void OnDeleteKey() {}
  virtual void OnSelectionChanged() {}
  virtual void OnRowOpened() {}
  virtual void OnContextMenu() {}
  virtual void OnSelectionChanging() {}
  virtual void OnHotRowChanged() {}
  virtual void OpenCaretRow() { OnRowOpened(); }
  virtual void OnGoToRow() {}
  virtual void OnLeftKey() {}
  virtual void OnRightKey() {}
  virtual bool Redraw() { return false; }
  virtual bool UpdateScrollBars() { return false; }
  virtual bool UpdateScrollPositions() { return false; }
  // Moves the mouse pointer onto the row, where its context menu opens.
  virtual void PointAtRow(const CColumnViewControlEntry* row) {}
  virtual int32_t GetFontCount() const { return 0; }
  // The height of a cell font (0 for none); a row with a cell font is at least that + 4 high.
  virtual int32_t GetFontHeight(int32_t fontIndex) { return 0; }
  // The rows area's height for layout; the window computes it from its client area.
  virtual int32_t GetRowsAreaHeight() { return m_nViewHeight; }
  // A measurer for RemeasureAllRows; null means nothing can be measured now.
  virtual CColumnViewTextMeasurer* AcquireMeasurer() { return nullptr; }
  virtual void ReleaseMeasurer(CColumnViewTextMeasurer*) {}

  // Texts changed, rows came or went: widths measured over the rows are stale.
  void NoteContentChanged() { ++m_nContentGeneration; }
  uint32_t GetContentGeneration() const { return m_nContentGeneration; }

  // State the list's users read and set.
  int32_t m_nDescending = 0;
  int32_t m_nSortColumn = 0;
  bool m_bMultiSelect = false;
  bool m_bImageColumn = true;
  bool m_bMultiLine = false;
  bool m_bArrowKeyHooks = false;
  bool m_bNoRemeasure = false;
  bool m_bMouseTracking = true;
  bool m_bCaretOffRows = false;  // the pointer, tracked, stands over no row
  int32_t m_nNextRowId = 0;
  int32_t m_nTopIndex = 0;
  int32_t m_nBottomIndex = 0;
  int32_t m_nCaretIndex = 0;
  int32_t m_nHorizontalOffset = 0;
  int32_t m_nRowHeight = 18;
  int32_t m_nScrollDivisor = 1;
  int32_t m_nViewHeight = 0;  // rows-area height when no window computes it
  CColumnViewSeparatorColumn m_separatorColumn;
  bool m_bFindMatchActive = false;
  int32_t m_nFindMatchRow = 0;
  int32_t m_nFindMatchColumn = 0;
  CKeelString m_findText;

 protected:
  class WalkHeights;
  struct Guard {
    explicit Guard(CColumnViewRowModel* m) : model(m) { model->Lock(); }
    ~Guard() { model->Unlock(); }
    CColumnViewRowModel* model;
  };
  // Takes the row out of the rows by id without deleting it (the caller owns it then, and keeps
  // it out of the display list); null when there is none.
  CColumnViewControlEntry* DetachRow(int32_t rowId);
  // Puts back a row DetachRow took, under its id; false when its slot is taken.
  bool ReattachRow(CColumnViewControlEntry* row);
  bool SelectRow(CColumnViewControlEntry* row);  // counts a newly selected row
  void ClampCaret();
  void FollowCaret();
  void PlaceHeldBackRowsLast(CColumnViewControlEntry* pinned, CColumnViewControlEntry* fixed);
  void Renumber();
  bool HasRows() const { return m_nRowCount > 0; }

  CRecursiveLock m_lock;
  // Rows by id. Ids are handed out in order from 0 and come back only when all rows go, so a
  // row's id is its slot; a removed row leaves its slot empty. In id order is insertion order.
  std::vector<CColumnViewControlEntry*> m_slots;
  int32_t m_nRowCount = 0;
  std::vector<CColumnViewControlEntry*> m_display;  // the rows shown, in display order
  std::vector<CColumnViewControlColumnEntry*> m_columns;
  int32_t m_nSelectedCount = 0;
  int32_t m_nPinnedRowId = -1;
  int32_t m_nFixedBottomRowId = -1;
  CInclusionMap m_highlighted;
  CKeelOptimizedMap m_separatorLines;  // row id -> separator line
  CColumnViewControlSortManager m_sortManager;
  int32_t m_nIteration = -1;
  uint32_t m_nContentGeneration = 0;
};
