#pragma once
// A multi-column list as publishing reads it: the displayed rows in display order, each cell's
// lines as the list wrapped them (a list that shortens instead of wrapping gives the whole text,
// never the shortened one), its colour and font, number columns as amounts aligned right, the
// list's group separator column and its separator lines.

#include <cstdint>
#include <vector>

#include "accounts/core/PublishTable.h"
#include "ui/core/ColumnViewRowModel.h"

class CListPublishTable : public CPublishTable {
 public:
  // fonts: the list's screen font first, then its cell fonts in index order (a cell's font index
  // k is fonts[k + 1]).
  CListPublishTable(CColumnViewRowModel* list, const std::vector<CPDFLogFont>& fonts, bool shade);

  int32_t GetColumnCount() const override;
  CKeelString GetColumnTitle(int32_t column) const override;
  PublishAlignment GetColumnAlignment(int32_t column) const override;
  bool IsAmountColumn(int32_t column) const override;
  int32_t GetRowCount() const override;
  int32_t GetLineCount(int32_t row, int32_t column) const override;
  CKeelString GetCellLine(int32_t row, int32_t column, int32_t line) const override;
  const CKeelString* PeekCellLine(int32_t row, int32_t column, int32_t line) const override;
  uint32_t GetCellTextColour(int32_t row, int32_t column) const override;
  int32_t GetCellFont(int32_t row, int32_t column) const override;
  int32_t GetFontCount() const override { return static_cast<int32_t>(m_fonts.size()); }
  CPDFLogFont GetFont(int32_t index) const override;
  bool ShadesAlternateRows() const override { return m_shade; }
  bool StartsGroup(int32_t row) const override;
  bool GetSeparatorLine(int32_t row, uint32_t* colour) const override;
  // The list control wraps a cell's text before the character that overflows its column.
  bool LinesAreWrappedText() const override { return true; }
  const CKeelString* PeekCellText(int32_t row, int32_t column) const override;

 private:
  // The wrapped lines of the cell, or null when the cell's whole text is its one line.
  const CColumnViewControlColumnText* Wrapped(int32_t row, int32_t column) const;

  CColumnViewRowModel* m_list;
  std::vector<CColumnViewControlEntry*> m_rows;
  std::vector<CPDFLogFont> m_fonts;
  bool m_shade;
};
