/*
 * Presents a multi-column list to publishing as a table. The constructor copies the row pointers
 * in display order, while texts, colours, column data and separator settings are read from the
 * list at each call; the list and its rows must therefore outlive the table, and a later sort does
 * not change the published order. Wrapped decides for each cell whether the list's line breaks or
 * the whole text count, and the line methods build on it. A row number out of range gives a
 * neutral answer instead of an access.
 */
#include "accounts/core/ListPublishTable.h"

CListPublishTable::CListPublishTable(CColumnViewRowModel* list, const std::vector<CPDFLogFont>& fonts,
                                     bool shade)
    : m_list(list), m_fonts(fonts), m_shade(shade) {
  // The display order is read once: publishing walks the rows several times.
  for (int32_t i = 0; i < list->GetDisplayRowCount(); ++i) m_rows.push_back(list->GetRowAt(i));
}

int32_t CListPublishTable::GetColumnCount() const { return m_list->GetColumnCount(); }

CKeelString CListPublishTable::GetColumnTitle(int32_t column) const {
  CColumnViewControlColumnEntry* entry = m_list->GetColumnAt(column);
  return entry != nullptr ? entry->m_title : CKeelString();
}

PublishAlignment CListPublishTable::GetColumnAlignment(int32_t column) const {
  return IsAmountColumn(column) ? PublishAlignment::kRight : PublishAlignment::kLeft;
}

bool CListPublishTable::IsAmountColumn(int32_t column) const {
  // The range is tested first, so the list is asked for a type only for a column it has.
  return column >= 0 && column < GetColumnCount() && m_list->GetColumnType(column) == kColumnTypeNumber;
}

int32_t CListPublishTable::GetRowCount() const { return static_cast<int32_t>(m_rows.size()); }

// Null tells the callers to use the whole text as one line. That is the answer when the list does
// not wrap, when the row has fewer cells than the column asks for, and when the cell's lines are
// not measured yet or are empty.
const CColumnViewControlColumnText* CListPublishTable::Wrapped(int32_t row, int32_t column) const {
  if (!m_list->m_bMultiLine || row < 0 || row >= GetRowCount() || column < 0) return nullptr;
  CColumnViewControlEntry* entry = m_rows[static_cast<size_t>(row)];
  if (column >= entry->GetColumnCount()) return nullptr;
  const CColumnViewControlColumnText* lines = entry->GetColumnTextLines(column);
  return lines != nullptr && lines->m_bMeasured && !lines->m_lines.empty() ? lines : nullptr;
}

int32_t CListPublishTable::GetLineCount(int32_t row, int32_t column) const {
  if (row < 0 || row >= GetRowCount() || column < 0) return 0;
  const CColumnViewControlColumnText* lines = Wrapped(row, column);
  return lines != nullptr ? static_cast<int32_t>(lines->m_lines.size()) : 1;
}

const CKeelString* CListPublishTable::PeekCellLine(int32_t row, int32_t column, int32_t line) const {
  if (row < 0 || row >= GetRowCount() || column < 0 || line < 0) return nullptr;
  const CColumnViewControlColumnText* lines = Wrapped(row, column);
  if (lines != nullptr) {
    return static_cast<size_t>(line) < lines->m_lines.size() ? &lines->m_lines[static_cast<size_t>(line)] : nullptr;
  }
  return line == 0 ? &m_rows[static_cast<size_t>(row)]->PeekColumnText(column) : nullptr;
}

// The whole text whether or not the cell is wrapped. The pointer is not to a copy, so it must not
// be kept across a change of the row.
const CKeelString* CListPublishTable::PeekCellText(int32_t row, int32_t column) const {
  if (row < 0 || row >= GetRowCount() || column < 0) return nullptr;
  CColumnViewControlEntry* entry = m_rows[static_cast<size_t>(row)];
  return column < entry->GetColumnCount() ? &entry->PeekColumnText(column) : nullptr;
}

CKeelString CListPublishTable::GetCellLine(int32_t row, int32_t column, int32_t line) const {
  const CKeelString* text = PeekCellLine(row, column, line);
  return text != nullptr ? *text : CKeelString();
}

uint32_t CListPublishTable::GetCellTextColour(int32_t row, int32_t column) const {
  if (row < 0 || row >= GetRowCount()) return kNoColour;
  // A cell without a colour of its own reads as black, which the list paints as its own text
  // colour; publishing writes its own text colour for it.
  KeelColor colour = m_rows[static_cast<size_t>(row)]->GetColumnTextColor(column);
  return colour == 0 ? kNoColour : static_cast<uint32_t>(colour);
}

int32_t CListPublishTable::GetCellFont(int32_t row, int32_t column) const {
  if (row < 0 || row >= GetRowCount()) return -1;
  int32_t index = m_rows[static_cast<size_t>(row)]->GetColumnFont(column);
  // Entry 0 of the fonts is the screen font, hence the shift by one. With 3 fonts, cell index 0
  // gives 1, index 1 gives 2, and index 2 gives -1 because there is no entry 3.
  return index >= 0 && index + 1 < GetFontCount() ? index + 1 : -1;
}

CPDFLogFont CListPublishTable::GetFont(int32_t index) const {
  // An index of -1 from GetCellFont ends here as a font without a face name, for which
  // CPDFFontManager::FontForLogFont returns null.
  return index >= 0 && index < GetFontCount() ? m_fonts[static_cast<size_t>(index)] : CPDFLogFont();
}

// Compares a row with the one above only, ignoring case. Values A, a, B, A start groups at rows 2
// and 3, so a value forms one group only when its rows stand together. Row 0 has no row above and
// never starts one.
bool CListPublishTable::StartsGroup(int32_t row) const {
  if (!m_list->m_separatorColumn.m_bEnabled || row <= 0 || row >= GetRowCount()) return false;
  const int32_t c = m_list->m_separatorColumn.m_nColumn;
  return m_rows[static_cast<size_t>(row)]->PeekColumnText(c).CompareNoCase(
             m_rows[static_cast<size_t>(row) - 1]->PeekColumnText(c)) != 0;
}

bool CListPublishTable::GetSeparatorLine(int32_t row, uint32_t* colour) const {
  if (row < 0 || row >= GetRowCount()) return false;
  // Lines are looked up by the row's identifier, not its position, so a line stays with its row
  // through a sort.
  CColumnViewIndividualSeparatorLine* line = m_list->FindSeparatorLine(m_rows[static_cast<size_t>(row)]->m_nRowId);
  if (line == nullptr) return false;
  if (colour != nullptr) *colour = static_cast<uint32_t>(line->m_lower);
  return true;
}
