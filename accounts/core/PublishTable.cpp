/*
 * Holds a table in memory for publishing and builds the few texts a publication adds around it.
 * Rows are stored as given, and the cell getters go through CellAt, which turns a bad index or a
 * short row into a default value instead of an error. A caller can therefore walk the full grid of
 * rows and columns without checking first. The failure message and the "as of" subtitle both rest
 * on FormatWithText, which bounds the text it inserts.
 */
#include "accounts/core/PublishTable.h"

#include <cstddef>

void CPublishTableData::AddColumn(const CKeelString& title, PublishAlignment alignment, bool amount) {
  Column c;
  c.title = title;
  c.alignment = alignment;
  c.amount = amount;
  m_columns.push_back(c);
}

// Wraps each text as a one-line cell and hands over to the overload below. An empty text still
// makes one line, and the cell's whole text stays unset, so PeekCellText gives null for such a
// row.
CPublishTableData::Row& CPublishTableData::AddRow(const std::vector<CKeelString>& texts) {
  std::vector<Cell> cells(texts.size());
  for (size_t i = 0; i < texts.size(); ++i) cells[i].lines.push_back(texts[i]);
  return AddRow(cells);
}

CPublishTableData::Row& CPublishTableData::AddRow(const std::vector<Cell>& cells) {
  Row row;
  row.cells = cells;
  m_rows.push_back(row);
  // The reference points into m_rows, which may move when it grows: finish one row's settings
  // before adding the next.
  return m_rows.back();
}

// The column is checked against the row's own cells, not against m_columns, since a row may be
// shorter than the table is wide. With three columns and a row of two cells, column 2 gives null,
// which the getters turn into no lines, kNoColour and font -1.
const CPublishTableData::Cell* CPublishTableData::CellAt(int32_t row, int32_t column) const {
  if (row < 0 || row >= GetRowCount() || column < 0) return nullptr;
  const Row& r = m_rows[static_cast<size_t>(row)];
  return static_cast<size_t>(column) < r.cells.size() ? &r.cells[static_cast<size_t>(column)] : nullptr;
}

CKeelString CPublishTableData::GetColumnTitle(int32_t column) const {
  return column >= 0 && column < GetColumnCount() ? m_columns[static_cast<size_t>(column)].title
                                                  : CKeelString();
}

PublishAlignment CPublishTableData::GetColumnAlignment(int32_t column) const {
  return column >= 0 && column < GetColumnCount() ? m_columns[static_cast<size_t>(column)].alignment
                                                  : PublishAlignment::kLeft;
}

bool CPublishTableData::IsAmountColumn(int32_t column) const {
  return column >= 0 && column < GetColumnCount() && m_columns[static_cast<size_t>(column)].amount;
}

int32_t CPublishTableData::GetLineCount(int32_t row, int32_t column) const {
  const Cell* cell = CellAt(row, column);
  return cell ? static_cast<int32_t>(cell->lines.size()) : 0;
}

CKeelString CPublishTableData::GetCellLine(int32_t row, int32_t column, int32_t line) const {
  const Cell* cell = CellAt(row, column);
  if (!cell || line < 0 || static_cast<size_t>(line) >= cell->lines.size()) return CKeelString();
  return cell->lines[static_cast<size_t>(line)];
}

// The pointer leads into the stored cell, so it must not be kept beyond a change to that cell or
// the life of the table.
const CKeelString* CPublishTableData::PeekCellLine(int32_t row, int32_t column, int32_t line) const {
  const Cell* cell = CellAt(row, column);
  if (!cell || line < 0 || static_cast<size_t>(line) >= cell->lines.size()) return nullptr;
  return &cell->lines[static_cast<size_t>(line)];
}

const CKeelString* CPublishTableData::PeekCellText(int32_t row, int32_t column) const {
  const Cell* cell = CellAt(row, column);
  return cell && !cell->text.IsEmpty() ? &cell->text : nullptr;
}

uint32_t CPublishTableData::GetCellTextColour(int32_t row, int32_t column) const {
  const Cell* cell = CellAt(row, column);
  return cell ? cell->colour : kNoColour;
}

int32_t CPublishTableData::GetCellFont(int32_t row, int32_t column) const {
  const Cell* cell = CellAt(row, column);
  return cell ? cell->font : -1;
}

CPDFLogFont CPublishTableData::GetFont(int32_t index) const {
  return index >= 0 && index < GetFontCount() ? m_fonts[static_cast<size_t>(index)] : CPDFLogFont();
}

bool CPublishTableData::StartsGroup(int32_t row) const {
  return row >= 0 && row < GetRowCount() && m_rows[static_cast<size_t>(row)].startsGroup;
}

// *colour is written only when there is a line, and null may be passed to ask just whether there
// is one.
bool CPublishTableData::GetSeparatorLine(int32_t row, uint32_t* colour) const {
  if (row < 0 || row >= GetRowCount()) return false;
  uint32_t c = m_rows[static_cast<size_t>(row)].separatorColour;
  if (c == kNoColour) return false;
  if (colour) *colour = c;
  return true;
}

CKeelString FormatWithText(const CKeelString& format, const CKeelString& text, int32_t maxLength) {
  CKeelString bounded(text);
  bounded.GetNarrowText();
  if (bounded.GetLength() > maxLength) bounded.Truncate(maxLength);
  CKeelString narrowFormat(format);
  CKeelString result;
  // When formatting fails the bare format is returned, so the user still gets a message, with its
  // %s unfilled.
  if (!result.Format(narrowFormat.GetNarrowText(), bounded.GetNarrowText())) result = narrowFormat;
  return result;
}

CKeelString PublishFailureMessage(const PublishTexts& texts, const CKeelString& path,
                                  uint32_t systemError) {
  CKeelString message = FormatWithText(texts.failedFormat, path);
  const char* reason = nullptr;
  switch (systemError) {
    // Zero means the system gave no error, so no reason is added.
    case 0: return message;
    case 2:
    case 3: reason = "The folder cannot be found."; break;
    case 5: reason = "Access to the file was denied."; break;
    case 19: reason = "The disk is write-protected."; break;
    case 32:
    case 33: reason = "Another program has the file open."; break;
    case 39:
    case 112: reason = "The disk is full."; break;
    case 123:
    case 161: reason = "The file name is not valid."; break;
    case 206: reason = "The file name is too long."; break;
    default: break;
  }
  CKeelString why;
  if (reason != nullptr) {
    why = reason;
  } else {
    // An error without a sentence of its own is shown by number; the cast gives %lu the exact type
    // it expects.
    why.Format("The system reported error %lu.", static_cast<unsigned long>(systemError));
  }
  message.Append("\n\n");
  message.Append(why);
  return message;
}

CKeelString PublishSubtitle(const PublishTexts& texts) {
  if (!texts.subtitle.IsEmpty()) return texts.subtitle;
  return FormatWithText(texts.asOfFormat, texts.today, 64);
}
