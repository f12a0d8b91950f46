// One row of the multi-column list and the pieces it is made of: its cells' texts, colours and
// fonts, the painted (wrapped or shortened) lines of each cell, its sort keys. Window-free: the
// list window paints from these, the row model sorts, selects and scrolls them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "foundation/ColumnTextSortContext.h"
#include "foundation/KeelString.h"
#include "ui/core/GradientStops.h"

class CColumnViewRowModel;
class CColumnViewControlEntry;

// A rectangle in the list's client coordinates (right and bottom exclusive).
struct ColumnViewRect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  int32_t Width() const { return right - left; }
  int32_t Height() const { return bottom - top; }
};

// Column kinds; the kind chooses the sort key.
enum ColumnViewColumnType : int32_t {
  kColumnTypeText = 0,
  kColumnTypeDate = 1,
  kColumnTypeNumber = 2,
};

// The painted form of one cell: the lines it was wrapped or shortened into at a column width.
// Until the cell is measured its one line is the cell's own text.
class CColumnViewControlColumnText {
 public:
  explicit CColumnViewControlColumnText(CColumnViewControlEntry* owner, int32_t column)
      : m_pOwner(owner), m_nColumn(column) {}
  virtual ~CColumnViewControlColumnText() = default;

  // The line at index; empty when absent.
  CKeelString GetLine(int32_t index) const;
  // The same without a copy, for painting.
  const CKeelString& PeekLine(int32_t index) const;
  int32_t GetLineCount() const;
  // The cell's text is its one line: not measured yet, or it fits its column.
  bool IsOwnText() const { return !m_bMeasured || m_bFits; }

  CColumnViewControlEntry* m_pOwner;
  int32_t m_nColumn;
  std::vector<CKeelString> m_lines;  // empty while the text is its own line
  int32_t m_nMeasuredWidth = 0;  // the column width the lines were made for; 0 before
  bool m_bRemeasure = false;
  bool m_bMeasured = false;  // false: the cell's text is its only line
  bool m_bFits = false;      // measured, and the text fits as it is: no copy kept
};

class CColumnViewControlEntry {
 public:
  CColumnViewControlEntry() = default;
  virtual ~CColumnViewControlEntry();
  CColumnViewControlEntry(const CColumnViewControlEntry&) = delete;
  CColumnViewControlEntry& operator=(const CColumnViewControlEntry&) = delete;

  // Sort keys from the owner's sort column (and secondary column); false without an owner.
  virtual bool BuildSortKey();
  virtual void ResetSortKeys();

  // Cells; column is 0-based. Setting a text pads the earlier columns with empty texts and marks
  // the cell's painted lines stale.
  bool SetColumnText(int32_t column, const CKeelString& text);
  // The same, taking the text's block instead of copying it.
  bool SetColumnText(int32_t column, CKeelString&& text);
  bool SetColumnText(int32_t column, char c);
  CKeelString GetColumnText(int32_t column) const;
  // The text without a copy; an empty string for a column that has none. A row whose texts
  // live elsewhere (a list over a model that holds them) reads them there.
  virtual const CKeelString& PeekColumnText(int32_t column) const;
  virtual int32_t GetColumnCount() const { return (int32_t)m_texts.size(); }
  // The texts such a row reads changed: each cell's lines are made again when next measured.
  void MarkTextsChanged();
  bool SetColumnTextColor(int32_t column, KeelColor color);
  KeelColor GetColumnTextColor(int32_t column) const;
  bool SetColumnBackgroundColor(int32_t column, KeelColor color);
  // True and the colour when the cell has a background fill.
  bool GetColumnBackgroundColor(int32_t column, KeelColor* color) const;
  bool ClearColumnBackgroundColors();
  // A cell's font from the owner's font list; refused without an owner, for -1 or for an index
  // not below the owner's font count.
  bool SetColumnFont(int32_t column, int32_t fontIndex);
  int32_t GetColumnFont(int32_t column) const;
  bool HasColumnFont(int32_t column) const { return GetColumnFont(column) >= 0; }
  bool HasAnyColumnFont() const { return !m_cellFonts.empty(); }
  // The cell's painted lines (made on first use); null for a negative column.
  CColumnViewControlColumnText* GetColumnTextLines(int32_t column);
  // The same without making them: null for a cell never measured (its one line is its text).
  const CColumnViewControlColumnText* PeekColumnTextLines(int32_t column) const {
    return column >= 0 && column < (int32_t)m_wrapped.size() ? m_wrapped[(size_t)column] : nullptr;
  }
  CKeelString GetSortColumnText() const;
  CKeelString GetSecondarySortColumnText() const;

  CColumnViewRowModel* m_pOwner = nullptr;
  int32_t m_nRowId = 0;
  int32_t m_nDisplayIndex = 0;
  ColumnViewRect m_rect;
  int32_t m_nLineCount = 1;
  int32_t m_nHeight = 0;
  bool m_bSelected = false;
  bool m_bVisible = true;
  int32_t m_nImage = 0;  // 1-based index into the list's row images; 0 draws none
  CColumnTextSortContext m_primaryKey;
  CColumnTextSortContext* m_pSecondaryKey = nullptr;

 private:
  friend class CColumnViewRowModel;
  bool BuildKey(CColumnTextSortContext* key, int32_t column, bool keepSignAndPoint);

  std::vector<CKeelString> m_texts;
  std::vector<KeelColor> m_textColors;
  std::vector<std::pair<int32_t, KeelColor>> m_backgrounds;  // few cells have one
  std::vector<std::pair<int32_t, int32_t>> m_cellFonts;
  std::vector<CColumnViewControlColumnText*> m_wrapped;  // by column; null until first used
};

// One column: kind, title and where it lies (left and right unscrolled).
class CColumnViewControlColumnEntry {
 public:
  virtual ~CColumnViewControlColumnEntry() = default;
  CColumnViewRowModel* m_pOwner = nullptr;
  int32_t m_nType = kColumnTypeText;
  CKeelString m_title;
  ColumnViewRect m_rect;
  int32_t m_nWidth = 50;  // the width a list without a header keeps; a header holds the real one
};

// Automatic group separators: a line above each row whose text in the column differs from the
// row before it.
class CColumnViewSeparatorColumn {
 public:
  virtual ~CColumnViewSeparatorColumn() = default;
  void ResetLastValue() { m_lastValue = CKeelString(); m_bStarted = false; }
  // True when text starts a new group; the first text of a pass only starts the pass.
  bool IsNewGroup(const CKeelString& text);

  bool m_bEnabled = false;
  int32_t m_nColumn = 0;
  CKeelString m_lastValue;
  bool m_bStarted = false;
};

class CColumnViewIndividualSeparatorLine {
 public:
  virtual ~CColumnViewIndividualSeparatorLine() = default;
  int32_t m_nRowId = -1;
  KeelColor m_upper = 0xDBCB04;
  KeelColor m_lower = 0xD70000;
};
