/*
 * Keeps one row's cell data by column and derives the painted lines and sort keys from it. Writing
 * a text flags that cell's line record as stale and notifies the owner; the row model refills the
 * lines when it next measures the row. For sorting, BuildSortKey turns the texts of the owner's
 * sort columns into keys, which the sort manager then compares. A row works without an owner, but
 * then builds no keys and accepts no cell fonts.
 */
#include "ui/core/ColumnViewControlEntry.h"

#include <algorithm>
#include <new>
#include <string>

#include "foundation/DateFormat.h"
#include "foundation/DateTime.h"
#include "ui/core/ColumnViewRowModel.h"

namespace {

// A function-local static, so the references handed out for absent cells and lines stay valid
// after the call returns.
const CKeelString& EmptyText() {
  static const CKeelString empty;
  return empty;
}

// Narrow bytes go through unsigned char so that 0xE9 reads as 233; a signed char would widen to a
// huge uint32_t.
uint32_t UnitAt(const CKeelString& text, int32_t i) {
  if (text.IsWide()) return reinterpret_cast<const char16_t*>(text.GetBuffer())[i];
  return static_cast<unsigned char>(text.GetBuffer()[i]);
}

// The characters of a number cell that its key reads, in the text's own width: the digits and,
// when kept, the sign and the decimal point.
CKeelString NumberCharacters(const CKeelString& text, bool keepSignAndPoint) {
  // Grouping marks, currency signs and blanks drop out: "$ -1,250.50" becomes "-1250.50" with
  // keepSignAndPoint and "125050" without it. A text with no digits may leave an empty key.
  int32_t n = text.GetLength();
  if (text.IsWide()) {
    std::u16string kept;
    for (int32_t i = 0; i < n; ++i) {
      char16_t c = (char16_t)UnitAt(text, i);
      if ((c >= u'0' && c <= u'9') || (keepSignAndPoint && (c == u'.' || c == u'-'))) kept.push_back(c);
    }
    CKeelString out;
    out.Assign(kept.c_str());
    return out;
  }
  std::string kept;
  for (int32_t i = 0; i < n; ++i) {
    char c = (char)UnitAt(text, i);
    if ((c >= '0' && c <= '9') || (keepSignAndPoint && (c == '.' || c == '-'))) kept.push_back(c);
  }
  CKeelString out;
  out.Assign(kept.c_str());
  return out;
}

}  // namespace

CKeelString CColumnViewControlColumnText::GetLine(int32_t index) const { return PeekLine(index); }

const CKeelString& CColumnViewControlColumnText::PeekLine(int32_t index) const {
  if (IsOwnText()) return index == 0 && m_pOwner ? m_pOwner->PeekColumnText(m_nColumn) : EmptyText();
  if (index < 0 || index >= (int32_t)m_lines.size()) return EmptyText();
  return m_lines[(size_t)index];
}

int32_t CColumnViewControlColumnText::GetLineCount() const {
  return IsOwnText() ? 1 : (int32_t)m_lines.size();
}

CColumnViewControlEntry::~CColumnViewControlEntry() {
  for (CColumnViewControlColumnText* t : m_wrapped) delete t;
  delete m_pSecondaryKey;
}

bool CColumnViewControlEntry::SetColumnText(int32_t column, const CKeelString& text) {
  // The copy is made before m_texts can grow, so a reference taken from this same row by
  // PeekColumnText may be passed in.
  return SetColumnText(column, CKeelString(text));
}

bool CColumnViewControlEntry::SetColumnText(int32_t column, CKeelString&& text) {
  if (column < 0) return false;
  // Rows are filled column by column: room for a typical row at once, so that growing never
  // copies the texts already set.
  if (m_texts.capacity() <= (size_t)column) m_texts.reserve(std::max<size_t>((size_t)column + 1, 2 * m_texts.capacity() + 8));
  // The usual case, filling left to right, appends without first building an empty string. A
  // column further right pads the gap; a lower one is overwritten.
  if ((int32_t)m_texts.size() == column) {
    m_texts.push_back(std::move(text));
  } else {
    if ((int32_t)m_texts.size() < column) m_texts.resize((size_t)column + 1);
    m_texts[(size_t)column] = std::move(text);
  }
  if (m_pOwner) m_pOwner->NoteContentChanged();
  // m_wrapped can be shorter than m_texts or hold nulls. Such a cell needs no flag, because the
  // row model treats a missing record as not measured.
  if (column < (int32_t)m_wrapped.size() && m_wrapped[(size_t)column])
    m_wrapped[(size_t)column]->m_bRemeasure = true;
  return true;
}

bool CColumnViewControlEntry::SetColumnText(int32_t column, char c) {
  char text[2] = {c, 0};
  CKeelString s;
  s.Assign(text);
  return SetColumnText(column, s);
}

CKeelString CColumnViewControlEntry::GetColumnText(int32_t column) const { return PeekColumnText(column); }

const CKeelString& CColumnViewControlEntry::PeekColumnText(int32_t column) const {
  if (column < 0 || column >= (int32_t)m_texts.size()) return EmptyText();
  return m_texts[(size_t)column];
}

void CColumnViewControlEntry::MarkTextsChanged() {
  for (CColumnViewControlColumnText* cell : m_wrapped)
    if (cell) cell->m_bRemeasure = true;
  if (m_pOwner) m_pOwner->NoteContentChanged();
}

bool CColumnViewControlEntry::SetColumnTextColor(int32_t column, KeelColor color) {
  if (column < 0) return false;
  // Gaps are filled with 0, which is also the answer for a column outside the vector, so a stored
  // 0 reads the same as a colour never set.
  if ((int32_t)m_textColors.size() <= column) m_textColors.resize((size_t)column + 1, 0);
  m_textColors[(size_t)column] = color;
  return true;
}

KeelColor CColumnViewControlEntry::GetColumnTextColor(int32_t column) const {
  if (column < 0 || column >= (int32_t)m_textColors.size()) return 0;
  return m_textColors[(size_t)column];
}

bool CColumnViewControlEntry::SetColumnBackgroundColor(int32_t column, KeelColor color) {
  if (column < 0) return false;
  // Replacing an existing entry keeps at most one per column, which the getter relies on when it
  // stops at the first match.
  for (auto& entry : m_backgrounds)
    if (entry.first == column) {
      entry.second = color;
      return true;
    }
  m_backgrounds.emplace_back(column, color);
  return true;
}

bool CColumnViewControlEntry::GetColumnBackgroundColor(int32_t column, KeelColor* color) const {
  for (const auto& entry : m_backgrounds)
    if (entry.first == column) {
      if (color) *color = entry.second;
      return true;
    }
  return false;
}

bool CColumnViewControlEntry::ClearColumnBackgroundColors() {
  if (m_backgrounds.empty()) return false;
  m_backgrounds.clear();
  return true;
}

bool CColumnViewControlEntry::SetColumnFont(int32_t column, int32_t fontIndex) {
  // The index is checked against the owner's list at this moment only; a font list that shrinks
  // later leaves the stored index as it was.
  if (!m_pOwner || column < 0 || fontIndex < 0 || fontIndex >= m_pOwner->GetFontCount()) return false;
  for (auto& entry : m_cellFonts)
    if (entry.first == column) {
      entry.second = fontIndex;
      return true;
    }
  m_cellFonts.emplace_back(column, fontIndex);
  return true;
}

int32_t CColumnViewControlEntry::GetColumnFont(int32_t column) const {
  for (const auto& entry : m_cellFonts)
    if (entry.first == column) return entry.second;
  return -1;
}

CColumnViewControlColumnText* CColumnViewControlEntry::GetColumnTextLines(int32_t column) {
  if (column < 0) return nullptr;
  // Growing the vector moves the pointers but not the objects they point to, so records returned
  // earlier stay valid until the row is destroyed.
  if ((int32_t)m_wrapped.size() <= column) m_wrapped.resize((size_t)column + 1, nullptr);
  CColumnViewControlColumnText*& slot = m_wrapped[(size_t)column];
  // A failed allocation leaves the slot null and returns null, so callers test the result; the
  // next call tries again.
  if (!slot) slot = new (std::nothrow) CColumnViewControlColumnText(this, column);
  return slot;
}

CKeelString CColumnViewControlEntry::GetSortColumnText() const {
  return m_pOwner ? GetColumnText(m_pOwner->m_nSortColumn) : CKeelString();
}

CKeelString CColumnViewControlEntry::GetSecondarySortColumnText() const {
  if (!m_pOwner) return CKeelString();
  int32_t secondary = m_pOwner->GetSortManager()->m_nSecondaryColumn;
  return secondary < 0 ? CKeelString() : GetColumnText(secondary);
}

void CColumnViewControlEntry::ResetSortKeys() {
  m_primaryKey.Reset();
  // The pointer must become null here: BuildSortKey may return without making a new key, and
  // Compare takes null to mean there is no secondary key.
  delete m_pSecondaryKey;
  m_pSecondaryKey = nullptr;
}

// Needs m_pOwner, which BuildSortKey has checked, to learn the column's type. The result is that
// of SetText; the date step does not affect it.
bool CColumnViewControlEntry::BuildKey(CColumnTextSortContext* key, int32_t column, bool keepSignAndPoint) {
  const CKeelString& text = PeekColumnText(column);
  int32_t type = m_pOwner->GetColumnType(column);
  bool result = type == kColumnTypeNumber ? key->SetText(NumberCharacters(text, keepSignAndPoint))
                                          : key->SetText(text);
  // An empty date cell is keyed with the current time, so in ascending order it lands after past
  // dates and before future ones.
  if (type == kColumnTypeDate) key->SetDate(text.IsEmpty() ? GetCurrentFileTime() : ParseDateTime(text));
  return result;
}

bool CColumnViewControlEntry::BuildSortKey() {
  if (!m_pOwner) return false;
  ResetSortKeys();
  bool result = BuildKey(&m_primaryKey, m_pOwner->m_nSortColumn, true);
  int32_t secondary = m_pOwner->GetSortManager()->m_nSecondaryColumn;
  // A secondary column equal to the primary one could not break a tie, so no second key is
  // allocated for it.
  if (secondary < 0 || secondary == m_pOwner->m_nSortColumn) return result;
  m_pSecondaryKey = new (std::nothrow) CColumnTextSortContext();
  if (!m_pSecondaryKey) return result;
  // The secondary key reads a number column like the primary one: keeping the sign and the
  // decimal point is what orders "-5" below "5" and 12.5 below 100.
  return BuildKey(m_pSecondaryKey, secondary, true);
}

bool CColumnViewSeparatorColumn::IsNewGroup(const CKeelString& text) {
  // The flag tells the start of a pass from a last value that is really empty. After
  // ResetLastValue the texts "A", "a", "B" give false, false, true.
  if (!m_bStarted) {
    m_bStarted = true;
    m_lastValue = text;
    return false;
  }
  if (m_lastValue.CompareNoCase(text) == 0) return false;
  m_lastValue = text;
  return true;
}
