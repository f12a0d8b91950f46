// The row model's measuring, scroll arithmetic and input: which rows fit, which row is on top,
// how keys, clicks and the wheel move the caret, the selection and the top row.
#include <algorithm>

#include "ui/core/ColumnViewRowModel.h"

// ---- measuring --------------------------------------------------------------------------------

bool CColumnViewRowModel::TruncateWithEllipsis(CKeelString* text, int32_t width, CColumnViewTextMeasurer* measurer) {
  if (!text || !measurer || text->IsEmpty()) return false;
  // The text counts as fitting up to width - 2, while the shortened form is built to stay within
  // width - 4. When the text fits, it is left untouched.
  if (measurer->TextWidth(*text) <= width - 2) return false;
  CKeelString dots;
  dots.Assign("...");
  int32_t w = measurer->TextWidth(dots);
  int32_t sum = 0, kept = 0, n = text->GetLength();
  // Takes characters while they and the dots fit. With width 60, dots 9 wide and characters 6
  // wide, the budget is 56: seven characters make 9 + 42 = 51, and an eighth would make 57.
  while (kept < n) {
    int32_t next = measurer->CharWidth(*text, kept);
    if (w + sum + next > width - 4) break;
    sum += next;
    ++kept;
  }
  // Substring's second argument is the last index kept, hence kept - 1. When not even one
  // character fits beside the dots, the dots stand alone.
  CKeelString shortened = kept > 0 ? text->Substring(0, kept - 1) : CKeelString();
  if (text->IsWide()) {
    // Converted before the append so the wide dots join a wide string even when nothing was kept
    // and shortened is newly made.
    shortened.ConvertToWide();
    shortened.Append(u"...");
  } else {
    shortened.Append("...");
  }
  *text = shortened;
  return true;
}

namespace {

// Bytes above 127 pass through unsigned char; sign extension would turn 0xE9 into 0xFFE9.
char16_t UnitOf(const CKeelString& text, int32_t i) {
  if (text.IsWide()) return reinterpret_cast<const char16_t*>(text.GetBuffer())[i];
  return (char16_t)(unsigned char)text.GetBuffer()[i];
}

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

// A line may end after this character, which it keeps.
bool EndsAWordPart(char16_t c) { return c == u'-' || c == u'/' || c == u';'; }

}  // namespace

// Breaks greedily in one pass, remembering the latest place a line may end. With characters 10
// wide and width 50, "ab cd-ef" overflows at the hyphen, breaks at the blank and gives "ab" and
// "cd-ef".
void CColumnViewRowModel::WrapText(const CKeelString& text, int32_t width, CColumnViewTextMeasurer* measurer,
                                   std::vector<CKeelString>* lines) {
  lines->clear();
  const int32_t n = text.GetLength();
  int32_t start = 0, sum = 0;
  // The last place the line can break: its end (last character kept) and where the next line
  // starts, with the width of the characters from that start to the present one.
  int32_t breakEnd = -1, breakNext = -1, sumAfterBreak = 0;
  // Closes the line at last, inclusive, and drops its trailing blanks; a stretch of blanks alone
  // adds no line. The break point is cleared because it belonged to the line just closed.
  const auto endLine = [&](int32_t last, int32_t next) {
    while (last >= start && IsBlank(UnitOf(text, last))) --last;
    if (last >= start) lines->push_back(text.Substring(start, last));
    start = next;
    breakEnd = breakNext = -1;
  };
  for (int32_t i = 0; i < n; ++i) {
    const char16_t c = UnitOf(text, i);
    if (i == start && IsBlank(c) && !lines->empty()) {
      ++start;  // a wrapped line does not begin with the blanks it broke at
      continue;
    }
    const int32_t w = measurer->CharWidth(text, i);
    // Blanks never force a break, since endLine trims them if they hang over the edge. Requiring i
    // > start puts at least one character on a line, so the loop advances even when width is zero
    // or negative.
    if (sum + w > width && i > start && !IsBlank(c)) {
      if (breakNext > start) {
        endLine(breakEnd, breakNext);
        // The characters after the break have moved to the new line, so their width is where its
        // sum begins.
        sum = sumAfterBreak;
      }
      // Tested again because there may have been no break point, or the part carried over may
      // still leave no room for this character. After a break i can equal start, and then the
      // character stays.
      if (sum + w > width && i > start) {
        endLine(i - 1, i);  // a word wider than the column alone: broken where it overflows
        // This character's width is added just below. sumAfterBreak is out of date here, but it is
        // not read until a new break point has reset it.
        sum = 0;
      }
    }
    sum += w;
    sumAfterBreak += w;
    if (IsBlank(c)) {
      // The line may end before the blanks; the next one starts after them.
      if (breakNext != i) breakEnd = i - 1;
      // Within a run of blanks breakNext already equals i, so breakEnd stays in front of the first
      // blank while the next line's start moves past the last one.
      breakNext = i + 1;
      sumAfterBreak = 0;
    } else if (EndsAWordPart(c)) {
      breakEnd = i;
      breakNext = i + 1;
      sumAfterBreak = 0;
    }
  }
  if (start < n) endLine(n - 1, n);
  // An empty text leaves the list empty; a text of blanks is kept whole so that it still has a
  // line.
  if (lines->empty() && n > 0) lines->push_back(text);  // nothing but blanks
}

// Remakes the lines of the cells that are stale and returns whether there were any. Current cells
// are skipped, so calling it again at unchanged widths costs little.
bool CColumnViewRowModel::RemeasureRow(CColumnViewControlEntry* row, CColumnViewTextMeasurer* measurer) {
  if (!row || !measurer) return false;
  bool changed = false;
  // Only columns that both the list and the row have are measured.
  int32_t columns = std::min((int32_t)m_columns.size(), row->GetColumnCount());
  for (int32_t i = 0; i < columns; ++i) {
    CColumnViewControlColumnText* cell = row->GetColumnTextLines(i);
    if (!cell) continue;
    int32_t width = m_columns[(size_t)i]->m_rect.Width();
    // A cell is kept only if it was measured, no text change has flagged it and its column still
    // has the same width. NeedsMeasuring makes the same test, so the two must change together.
    if (cell->m_bMeasured && !cell->m_bRemeasure && cell->m_nMeasuredWidth == width) continue;
    // A column 100 wide leaves 68 for text in the first column and 90 in the others. A very narrow
    // column makes this negative, which both ways of fitting the text tolerate.
    int32_t available = width - (i == 0 ? 32 : 10);
    cell->m_nMeasuredWidth = width;
    cell->m_bRemeasure = false;
    cell->m_bMeasured = true;
    cell->m_lines.clear();
    cell->m_bFits = false;
    int32_t font = row->GetColumnFont(i);
    // The cell's own font is selected for its measurements and -1 is passed afterwards, so it does
    // not carry over to the next cell's widths.
    if (font >= 0) measurer->SelectFont(font);
    const CKeelString& text = row->PeekColumnText(i);
    // A cell whose text fits keeps no copy of it: most cells fit, and a copy each would double
    // what a long list holds.
    if (m_bMultiLine) {
      WrapText(text, available, measurer, &cell->m_lines);
      // Equal lengths mean that nothing was trimmed. A single line that lost trailing blanks is
      // shorter and keeps its own copy; an empty text yields no line, and MeasureRow still counts
      // it as one.
      if (cell->m_lines.size() == 1 && cell->m_lines[0].GetLength() == text.GetLength()) cell->m_bFits = true;
    } else {
      // TruncateWithEllipsis edits in place, so it works on a copy and the cell's real text stays
      // whole.
      CKeelString shown = text;
      if (TruncateWithEllipsis(&shown, available, measurer)) {
        cell->m_lines.push_back(std::move(shown));
      } else {
        cell->m_bFits = true;
      }
    }
    if (cell->m_bFits) cell->m_lines.clear();
    if (font >= 0) measurer->SelectFont(-1);
    changed = true;
  }
  // The height depends on the new line counts, so it is worked out after the last cell.
  if (changed) MeasureRow(row);
  return changed;
}

// Returns false when nothing was remade, which includes an empty list, measuring switched off and
// no measurer to be had.
bool CColumnViewRowModel::RemeasureAllRows() {
  Guard guard(this);
  if (m_display.empty() || m_bNoRemeasure) return false;
  CColumnViewTextMeasurer* measurer = AcquireMeasurer();
  if (!measurer) return false;
  bool any = false;
  // Single-line rows keep one height whatever their text, so only the rows in view need their
  // lines now; the others are measured when they are laid out.
  size_t first = 0, last = m_display.size();
  if (!m_bMultiLine) {
    // Limits the work to the page in view plus two rows: with top 100, bottom 120 and 20 visible
    // rows, page is 22 and rows 100 to 121 are measured.
    first = (size_t)std::max(0, std::min(m_nTopIndex, (int32_t)m_display.size() - 1));
    int32_t page = std::max(GetVisibleRowCount(), m_nBottomIndex - m_nTopIndex) + 2;
    last = std::min(m_display.size(), first + (size_t)page);
  }
  for (size_t i = first; i < last; ++i)
    if (RemeasureRow(m_display[i], measurer)) any = true;
  ReleaseMeasurer(measurer);
  return any;
}

int32_t CColumnViewRowModel::GetRowLineHeight(CColumnViewControlEntry* row) {
  int32_t height = m_nRowHeight;
  if (!row || !row->HasAnyColumnFont()) return height;
  // Runs to the larger of the two column counts, because a font can be set on a column for which
  // the row has no text yet.
  for (int32_t i = 0; i < row->GetColumnCount() || i < (int32_t)m_columns.size(); ++i) {
    int32_t font = row->GetColumnFont(i);
    // A cell font can only raise the line: with a row height of 18, a font 20 high gives 24 and
    // one 12 high leaves 18.
    if (font >= 0) height = std::max(height, GetFontHeight(font) + 4);
  }
  return height;
}

// Stores the line count and height on the row: three lines at 18 make 54. It uses the lines
// already made, so RemeasureRow comes first when they are stale.
int32_t CColumnViewRowModel::MeasureRow(CColumnViewControlEntry* row) {
  if (!row) return 0;
  int32_t lines = 1;
  if (m_bMultiLine) {
    // A cell never measured counts its one line: no lines are made for it here.
    for (int32_t i = 0; i < row->GetColumnCount() && i < (int32_t)m_columns.size(); ++i) {
      const CColumnViewControlColumnText* cell = row->PeekColumnTextLines(i);
      if (cell) lines = std::max(lines, cell->GetLineCount());
    }
  }
  row->m_nLineCount = lines;
  row->m_nHeight = GetRowLineHeight(row) * lines;
  return row->m_nHeight;
}

int32_t CColumnViewRowModel::GetRowHeightAt(int32_t index) {
  CColumnViewControlEntry* row = GetRowAt(index);
  if (!row) return m_nRowHeight;
  // Plain single-line rows ignore the stored height, so a change of m_nRowHeight reaches them at
  // once. Rows with cell fonts or several lines return the stored height until they are measured
  // again.
  if (row->m_nHeight <= 0 || (!m_bMultiLine && !row->HasAnyColumnFont())) {
    if (!m_bMultiLine && !row->HasAnyColumnFont()) return m_nRowHeight;
    return MeasureRow(row);
  }
  return row->m_nHeight;
}

// ---- scroll arithmetic ------------------------------------------------------------------------

int32_t CColumnViewRowModel::GetVisibleRowCount() {
  // An estimate for multi-line lists: with 1.5 lines a row on average, a row height of 20 and an
  // area of 300, it gives 10. Walks that need exact rows add up heights instead.
  int32_t area = GetRowsAreaHeight();
  if (area <= 0 || m_nRowHeight <= 0) return 0;
  if (!m_bMultiLine || m_display.empty()) return area / m_nRowHeight;  // an empty list has no average
  long long lines = 0;
  // A count below one is taken as one, which also keeps the average from reaching zero.
  for (CColumnViewControlEntry* row : m_display) lines += std::max(1, row->m_nLineCount);
  double average = (double)lines / (double)m_display.size();
  return (int32_t)(area / (average * m_nRowHeight));
}

// Compares neighbours in display order without regard to case, so the answer changes with sorting
// and filtering. The first row never starts a group, as there is nothing above it.
bool CColumnViewRowModel::StartsNewGroup(int32_t index) {
  if (!m_separatorColumn.m_bEnabled || index <= 0) return false;
  CColumnViewControlEntry* row = GetRowAt(index);
  CColumnViewControlEntry* above = GetRowAt(index - 1);
  if (!row || !above) return false;
  int32_t c = m_separatorColumn.m_nColumn;
  return row->PeekColumnText(c).CompareNoCase(above->PeekColumnText(c)) != 0;
}

// Looks without creating line records; a missing record counts as stale.
bool CColumnViewRowModel::NeedsMeasuring(const CColumnViewControlEntry* row) const {
  if (!row) return false;
  const int32_t columns = std::min((int32_t)m_columns.size(), row->GetColumnCount());
  for (int32_t i = 0; i < columns; ++i) {
    const CColumnViewControlColumnText* cell = row->PeekColumnTextLines(i);
    if (!cell || !cell->m_bMeasured || cell->m_bRemeasure || cell->m_nMeasuredWidth != m_columns[(size_t)i]->m_rect.Width())
      return true;
  }
  return false;
}

namespace {

int32_t Clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

}  // namespace

// The heights a walk over the rows adds up are those the rows will be painted with: a multi-line
// row not yet measured at the present column widths is measured when the walk reaches it.
// Counted one line high instead, last rows that wrap were placed inside the view and then pushed
// out of it once painting measured them (a list may measure only the page in view).
class CColumnViewRowModel::WalkHeights {
 public:
  // Takes no measurer yet: a walk that meets no stale row never acquires one.
  explicit WalkHeights(CColumnViewRowModel* model) : m_model(model) {}
  // Gives the measurer back when the walk's scope ends, including after a break out of its loop.
  ~WalkHeights() {
    if (m_measurer) m_model->ReleaseMeasurer(m_measurer);
  }
  WalkHeights(const WalkHeights&) = delete;
  WalkHeights& operator=(const WalkHeights&) = delete;
  int32_t At(int32_t index) {
    CColumnViewControlEntry* row = m_model->GetRowAt(index);
    // Before the columns are laid out there are no widths to measure at.
    if (row && m_model->m_bMultiLine && !m_model->m_bNoRemeasure && m_model->GetExtentRight() > 0 &&
        m_model->NeedsMeasuring(row)) {
      // Acquiring is attempted once per walk. If it fails, the remaining rows use the heights they
      // have instead of asking again for each one.
      if (!m_tried) {
        m_tried = true;
        m_measurer = m_model->AcquireMeasurer();
      }
      if (m_measurer) m_model->RemeasureRow(row, m_measurer);
    }
    return m_model->GetRowHeightAt(index);
  }

 private:
  CColumnViewRowModel* m_model;
  CColumnViewTextMeasurer* m_measurer = nullptr;
  bool m_tried = false;
};

// Walks up from m_nBottomIndex to find the top row that brings that row fully into view. Callers
// set m_nBottomIndex first. Like many methods here it takes the Guard while a caller may already
// hold it, so the Guard has to allow nesting.
bool CColumnViewRowModel::CalculateTopRowFromBottom() {
  Guard guard(this);
  int32_t count = (int32_t)m_display.size();
  if (count == 0) return false;
  m_nBottomIndex = Clamp(m_nBottomIndex, 0, count - 1);
  int32_t area = GetRowsAreaHeight();
  int32_t sum = 0;
  WalkHeights heights(this);
  for (int32_t i = m_nBottomIndex; i >= 0; --i) {
    sum += heights.At(i);
    // A separator takes one plain row height above its row, matching what LayoutRows adds.
    if (StartsNewGroup(i)) sum += m_nRowHeight;
    if (m_separatorLines.GetCount() > 0 && FindSeparatorLine(GetRowAt(i)->m_nRowId)) sum += m_nRowHeight;
    // The row that reaches the area's height is left out. With an area of 100, rows of 20 and
    // bottom 9, the sum reaches 100 at row 5, so the top becomes 6.
    if (i > 0 && sum >= area) {
      m_nTopIndex = i + 1;
      break;
    }
    // Row 0 is allowed to fill the area exactly; it is pushed out only when the sum exceeds it.
    if (i == 0) m_nTopIndex = sum > area ? 1 : 0;
  }
  // A bottom row taller than the whole area would put the top one past it, so the row becomes its
  // own top.
  m_nTopIndex = std::min(m_nTopIndex, m_nBottomIndex);
  return true;
}

// The counterpart walking down from m_nTopIndex. Here the row that reaches the area's height is
// included, even if partly cut off: area 100, rows of 20 and top 0 give bottom 4.
bool CColumnViewRowModel::CalculateBottomRowFromTop() {
  Guard guard(this);
  int32_t count = (int32_t)m_display.size();
  if (count == 0) return false;
  m_nTopIndex = Clamp(m_nTopIndex, 0, count - 1);
  int32_t area = GetRowsAreaHeight();
  int32_t sum = 0;
  int32_t i = m_nTopIndex;
  WalkHeights heights(this);
  for (; i < count; ++i) {
    sum += heights.At(i);
    if (StartsNewGroup(i)) sum += m_nRowHeight;
    if (m_separatorLines.GetCount() > 0 && FindSeparatorLine(GetRowAt(i)->m_nRowId)) sum += m_nRowHeight;
    if (sum >= area) break;
  }
  // If the rows end before the area is full, i equals count and the last row is the bottom.
  m_nBottomIndex = std::min(i, count - 1);
  return true;
}

int32_t CColumnViewRowModel::GetSeparatorsInView() {
  int32_t found = 0;
  int32_t bottom = m_nBottomIndex;
  // Both indexes at 0 is also the state before any layout, so the bottom is estimated from the
  // visible row count.
  if (m_nTopIndex == 0 && bottom == 0) bottom = GetVisibleRowCount();
  // For an empty list this makes bottom -1, so neither loop touches a row.
  bottom = std::min(bottom, (int32_t)m_display.size() - 1);
  if (m_separatorColumn.m_bEnabled && m_nTopIndex < bottom)
    for (int32_t i = m_nTopIndex; i <= bottom; ++i)
      if (StartsNewGroup(i)) ++found;
  if (m_separatorLines.GetCount() > 0)
    for (int32_t i = std::max(0, m_nTopIndex); i <= bottom; ++i)
      if (FindSeparatorLine(GetRowAt(i)->m_nRowId)) ++found;
  return found;
}

// Counts rows from the top through the one that reaches the area's height. Separators are not in
// the sum; each is taken off as one row afterwards.
int32_t CColumnViewRowModel::GetPageRowCount() {
  int32_t area = GetRowsAreaHeight();
  int32_t count = (int32_t)m_display.size();
  int32_t rows = 0, sum = 0;
  WalkHeights heights(this);
  for (int32_t i = std::max(0, m_nTopIndex); i < count; ++i) {
    sum += heights.At(i);
    ++rows;
    if (sum >= area) break;
  }
  return std::max(0, rows - GetSeparatorsInView());
}

// The same count taken from the last row upwards; ComputeVerticalRange uses it to size the scroll
// range.
int32_t CColumnViewRowModel::GetRowsFittingAtEnd() {
  int32_t area = GetRowsAreaHeight();
  int32_t rows = 0, sum = 0;
  WalkHeights heights(this);
  for (int32_t i = (int32_t)m_display.size() - 1; i >= 0; --i) {
    sum += heights.At(i);
    ++rows;
    if (sum >= area) break;
  }
  return std::max(0, rows - GetSeparatorsInView());
}

int32_t CColumnViewRowModel::GetScrollRowCount() {
  int32_t total = (int32_t)m_display.size();
  if (m_separatorColumn.m_bEnabled || m_separatorLines.GetCount() > 0) total += GetSeparatorsInView();
  return total;
}

// Pulls the top back after the list got shorter or the area taller. With 30 rows of 20, an area of
// 100 and an old top of 40, the last page starts at 26, so the top becomes 26 and the bottom 29.
void CColumnViewRowModel::KeepTopWithinLastPage() {
  Guard guard(this);
  const int32_t count = (int32_t)m_display.size();
  // Without a rows area there is no page to measure against: the top waits for the layout.
  if (count == 0 || GetRowsAreaHeight() <= 0) return;
  const int32_t bottom = m_nBottomIndex, top = m_nTopIndex;
  // The bottom index is borrowed to find where the last page starts; it is restored below unless
  // the top had to move.
  m_nBottomIndex = count - 1;
  CalculateTopRowFromBottom();
  const int32_t lastPageTop = m_nTopIndex;
  m_nTopIndex = std::min(top, lastPageTop);
  m_nBottomIndex = m_nTopIndex == top ? bottom : count - 1;
}

// The top is corrected first because the separators counted next depend on it. With 50 rows of 20,
// no separators and an area of 100, five rows fit at the end, so maximum is 46 and page 5.
ColumnViewVerticalRange CColumnViewRowModel::ComputeVerticalRange() {
  Guard guard(this);
  KeepTopWithinLastPage();
  ColumnViewVerticalRange range;
  int32_t total = GetExtentRowCount() + GetSeparatorsInView();
  if (total > GetVisibleRowCount()) {
    range.shown = true;
    const int32_t fitting = GetRowsFittingAtEnd();
    range.maximum = total + 1 - fitting;
    if (range.maximum > kMaxScrollUnits) {
      // Scales the range down to the limit: a maximum of two and a half times kMaxScrollUnits
      // gives divisor 3. One scroll unit then stands for that many rows.
      range.divisor = range.maximum / kMaxScrollUnits + 1;
      range.maximum /= range.divisor;
    }
    range.page = std::max(1, fitting / range.divisor);
  }
  // Kept for ApplyVerticalScroll, which multiplies thumb positions by it to get back to rows.
  m_nScrollDivisor = range.divisor;
  return range;
}

// Leaves the view alone when the row lies between top and bottom. An index outside the list
// scrolls nothing, yet the scroll bars are updated and the result is still true.
bool CColumnViewRowModel::EnsureRowVisible(int32_t index) {
  Guard guard(this);
  int32_t count = (int32_t)m_display.size();
  if (count > 0 && index >= 0 && index < count && (index < m_nTopIndex || index > m_nBottomIndex)) {
    // Places the row at the bottom first, so that GetPageRowCount counts a page from the heights
    // around it and not from the old view.
    m_nBottomIndex = index;
    CalculateTopRowFromBottom();
    int32_t page = GetPageRowCount();
    // Puts the row near the middle: index 50 with a page of 5 gives top 48. Near the end the page
    // is pulled back, so index 98 of 100 gives top 95 and not 96.
    m_nTopIndex = std::max(0, index - page / 2);
    if (m_nTopIndex + page >= count) m_nTopIndex = std::max(0, count - page);
    // The bottom follows at once, so a second call before the next paint sees the new page.
    CalculateBottomRowFromTop();
  }
  UpdateScrollBars();
  return true;
}

void CColumnViewRowModel::ShowRowsFromTopOrLast() {
  Guard guard(this);
  const int32_t count = GetDisplayRowCount();
  if (count == 0) return;
  // A list that fits every row shows them from the top; a longer one puts its last row at the
  // bottom.
  m_nTopIndex = 0;
  CalculateBottomRowFromTop();
  if (m_nBottomIndex < count - 1) {
    m_nBottomIndex = count - 1;
    CalculateTopRowFromBottom();
    if (m_nTopIndex < 0) m_nTopIndex = 0;
  }
}

bool CColumnViewRowModel::SelectLastRow() {
  Guard guard(this);
  const int32_t count = GetDisplayRowCount();
  if (count <= 1) return false;
  ShowRowsFromTopOrLast();
  m_nCaretIndex = count - 1;
  // A list of several selected rows keeps its selection; a single-row list selects the caret's.
  if (!m_bMultiSelect) SelectRowAtIndex(count - 1);
  UpdateScrollBars();
  return true;
}

// Moves the top row for a scroll bar command; position, minimum and maximum are in scroll bar
// units. LayoutRows sets the matching bottom row at the next layout.
void CColumnViewRowModel::ApplyVerticalScroll(uint32_t code, int32_t position, int32_t minimum, int32_t maximum) {
  Guard guard(this);
  int32_t count = (int32_t)m_display.size();
  int32_t visible = GetVisibleRowCount();
  int32_t divisor = std::max(1, m_nScrollDivisor);
  switch (code) {
    case kScrollLineUp:
      if (m_nTopIndex > 0) --m_nTopIndex;
      break;
    case kScrollLineDown:
      if (m_nTopIndex < count - visible) {
        ++m_nTopIndex;
      } else {
        // Near the end the visible count is no longer a good guide when rows differ in height.
        // Moving the bottom one row on and deriving the top from it still reaches the last row.
        m_nBottomIndex = std::min(m_nBottomIndex + 1, count - 1);
        CalculateTopRowFromBottom();
      }
      break;
    case kScrollPageUp:
      if (m_nTopIndex > 0) m_nTopIndex = std::max(0, m_nTopIndex - 10);
      break;
    case kScrollPageDown:
      if (m_nTopIndex < count - visible) m_nTopIndex = std::min(m_nTopIndex + 10, count - visible);
      break;
    case kScrollThumbPosition:
    case kScrollThumbTrack:
      // With divisor 3, thumb position 200 means row 600. A position beyond the last page shows
      // that page instead.
      m_nTopIndex = std::max(0, position * divisor);
      if (m_nTopIndex > count - visible) {
        m_nBottomIndex = count - 1;
        CalculateTopRowFromBottom();
      }
      break;
    case kScrollTop:
      m_nTopIndex = 0;
      break;
    case kScrollBottom:
      // May overshoot or, for a short list, be off; the clamps below bring it into range.
      m_nTopIndex = count - visible + 1;
      break;
    default:
      break;
  }
  // The maximum is scaled back to rows before clamping. A maximum below the minimum collapses the
  // range to the minimum.
  m_nTopIndex = Clamp(m_nTopIndex, minimum, std::max(minimum, maximum * divisor));
  if (count > 0) m_nTopIndex = std::min(m_nTopIndex, count - 1);
}

void CColumnViewRowModel::ApplyWheel(int32_t delta) {
  Guard guard(this);
  int32_t count = (int32_t)m_display.size();
  if (count == 0) return;
  // Zero and negative deltas scroll down, positive ones up, by ten rows a call whatever the size
  // of delta.
  if (delta <= 0) {
    int32_t visible = GetVisibleRowCount();
    int32_t total = GetScrollRowCount();
    // Either test allows the move: the top is short of the last page by the estimated count, or
    // the bottom is below the total.
    if (m_nTopIndex < total - visible || m_nBottomIndex < total) {
      m_nTopIndex += 10;
      if (m_nTopIndex > total - visible) {
        m_nBottomIndex = count - 1;
        CalculateTopRowFromBottom();
      }
    }
  } else if (m_nTopIndex > 0) {
    m_nTopIndex = std::max(0, m_nTopIndex - 10);
    CalculateBottomRowFromTop();
  }
}

// Assigns rectangles to the rows from the top index down and sets m_nBottomIndex to the last one
// that begins inside the area. Hit testing and painting depend on this having run since the last
// scroll.
void CColumnViewRowModel::LayoutRows(int32_t areaTop, int32_t areaBottom, int32_t horizontalOffset) {
  Guard guard(this);
  int32_t count = (int32_t)m_display.size();
  if (count == 0) return;
  m_nTopIndex = Clamp(m_nTopIndex, 0, count - 1);
  int32_t h = std::max(0, horizontalOffset);
  // The horizontal offset shifts both edges left, so the row keeps its full width.
  int32_t right = GetExtentRight() - h;
  int32_t y = areaTop + kTopMargin;
  m_nBottomIndex = m_nTopIndex;
  for (int32_t i = m_nTopIndex; i < count && y < areaBottom; ++i) {
    CColumnViewControlEntry* row = m_display[(size_t)i];
    // The first row in view gets no gap for a group start, even if it begins one; a line tied to
    // its row id still takes its space.
    if (i > m_nTopIndex && StartsNewGroup(i)) y += m_nRowHeight;
    if (m_separatorLines.GetCount() > 0 && FindSeparatorLine(row->m_nRowId)) y += m_nRowHeight;
    // The separator alone may have used up the space that was left, in which case the row is not
    // in view.
    if (y >= areaBottom) break;
    int32_t height = GetRowHeightAt(i);
    row->m_rect.left = -h;
    row->m_rect.top = y;
    row->m_rect.right = right;
    // One pixel short of the next row's top: a row at y 40 with height 20 gets bottom 59 and the
    // next starts at 60. As bottom is exclusive, a hit at 59 belongs to neither row.
    row->m_rect.bottom = y + height - 1;
    m_nBottomIndex = i;
    y += height;
  }
}

int32_t CColumnViewRowModel::HitTestRow(int32_t x, int32_t y) const {
  int32_t count = (int32_t)m_display.size();
  // Only rows between top and bottom are tried, because rows outside that span keep rectangles
  // from an earlier layout.
  for (int32_t i = std::max(0, m_nTopIndex); i <= m_nBottomIndex && i < count; ++i) {
    const ColumnViewRect& r = m_display[(size_t)i]->m_rect;
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return i;
  }
  return -1;
}

// ---- input ------------------------------------------------------------------------------------

void CColumnViewRowModel::FollowCaret() {
  // In a single-select list the selection moves with the caret; in a multi-select list only the
  // caret moves and the selected rows stay.
  if (!m_bMultiSelect) {
    DeselectAll();
    SelectRowAtIndex(m_nCaretIndex);
  }
  OnGoToRow();
}

ColumnViewKeyResult CColumnViewRowModel::HandleKey(uint32_t key, bool ctrl) {
  Guard guard(this);
  m_bCaretOffRows = false;
  int32_t count = (int32_t)m_display.size();
  int32_t visible = GetVisibleRowCount();
  switch (key) {
    case kKeyEnter: {
      // Enter works on the first selected row, not on the caret row, and reduces the selection to
      // it: after DeselectAll the toggle selects it. With nothing selected no row opens.
      int32_t first = GetFirstSelectedIndex();
      if (first >= 0) {
        m_nCaretIndex = first;
        DeselectAll();
        ToggleRowSelection(GetRowAt(first));
        Redraw();
        OnSelectionChanging();
        OpenCaretRow();
      }
      return kKeyHandledThenDefault;
    }
    case kKeyPageUp:
      m_bMouseTracking = false;
      if (count < 2 || m_nTopIndex <= 0) return kKeyNotHandled;
      // The old top row becomes the new bottom, so one row stays in view across the page. With
      // four rows fitting, top 20 becomes 17.
      m_nBottomIndex = m_nTopIndex;
      CalculateTopRowFromBottom();
      m_nCaretIndex = m_nTopIndex;
      DeselectAll();
      SelectRowAtIndex(m_nCaretIndex);
      OnGoToRow();
      return kKeyHandled;
    case kKeyPageDown:
      m_bMouseTracking = false;
      if (count < 2 || m_nTopIndex >= count - visible + 1) return kKeyNotHandled;
      // The bottom row may be cut off, so the new page starts one row above it and shows it in
      // full.
      m_nTopIndex = std::max(0, m_nBottomIndex - 1);
      CalculateBottomRowFromTop();
      m_nCaretIndex = m_nBottomIndex;
      FollowCaret();
      return kKeyHandled;
    case kKeyEnd:
      m_bMouseTracking = false;
      if (count < 2) return kKeyNotHandled;
      m_nBottomIndex = count - 1;
      CalculateTopRowFromBottom();
      m_nCaretIndex = count - 1;
      FollowCaret();
      return kKeyHandled;
    case kKeyHome:
      m_bMouseTracking = false;
      if (count < 2) return kKeyNotHandled;
      m_nTopIndex = 0;
      CalculateBottomRowFromTop();
      m_nCaretIndex = 0;
      FollowCaret();
      return kKeyHandled;
    case kKeyUp:
      m_bMouseTracking = false;
      if (count < 2 || m_nCaretIndex <= 0) return kKeyNotHandled;
      --m_nCaretIndex;
      if (m_nCaretIndex < m_nTopIndex) {
        // The caret has moved just above the view, so one row of scrolling brings it back; the
        // bottom is then derived again.
        --m_nTopIndex;
        CalculateBottomRowFromTop();
      }
      FollowCaret();
      return kKeyHandled;
    case kKeyDown:
      m_bMouseTracking = false;
      if (count < 2 || m_nCaretIndex >= count - 1) return kKeyNotHandled;
      ++m_nCaretIndex;
      if (m_nCaretIndex > m_nBottomIndex) {
        m_nBottomIndex = std::min(m_nBottomIndex + 1, count - 1);
        CalculateTopRowFromBottom();
      }
      FollowCaret();
      return kKeyHandled;
    case kKeyLeft:
    case kKeyRight:
      m_bMouseTracking = false;
      // With the hooks on, both arrows go to them and never toggle a selection, whatever the row
      // count.
      if (m_bArrowKeyHooks) {
        if (key == kKeyLeft) OnLeftKey(); else OnRightKey();
        return kKeyHandled;
      }
      if (count < 2 || !m_bMultiSelect) return kKeyNotHandled;
      ToggleRowAtIndex(m_nCaretIndex);
      OnGoToRow();
      return kKeyHandled;
    case kKeyDelete:
      OnDeleteKey();
      return kKeyHandled;
    case kKeyA: {
      // Ctrl+A takes the rows the user sees: a filtered ledger's hidden rows stay out of what
      // its selection totals add up.
      if (!ctrl || !m_bMultiSelect || count == 0) return kKeyNotHandled;
      for (CColumnViewControlEntry* row : m_display) SelectRow(row);
      Redraw();
      OnSelectionChanging();
      OnSelectionChanged();
      return kKeyHandled;
    }
    // Ctrl+G returns to the first selected row after the view or the caret has moved away from it.
    case kKeyG: {
      if (!ctrl) return kKeyNotHandled;
      int32_t first = GetFirstSelectedIndex();
      if (first < 0) return kKeyNotHandled;
      m_nCaretIndex = first;
      EnsureRowVisible(first);
      SelectRowAtIndex(first);
      OnGoToRow();
      return kKeyHandled;
    }
    default:
      return kKeyNotHandled;
  }
}

bool CColumnViewRowModel::TypeAhead(char16_t c) {
  Guard guard(this);
  if (m_display.empty()) return false;
  int32_t index = FindTypeAheadRow(c);
  if (index < 0) return false;
  m_bCaretOffRows = false;
  m_nCaretIndex = index;
  DeselectAll();
  EnsureRowVisible(index);
  SelectRowAtIndex(index);
  OnGoToRow();
  return true;
}

void CColumnViewRowModel::ClickRow(int32_t index, bool ctrl, bool shift) {
  Guard guard(this);
  // Set even when the click misses the rows: any click lets the pointer move the caret again after
  // a key had stopped it.
  m_bMouseTracking = true;
  CColumnViewControlEntry* row = GetRowAt(index);
  if (!row) return;
  m_bCaretOffRows = false;
  m_nCaretIndex = index;
  if (!m_bMultiSelect) {
    // With everything deselected first, the toggle can only select, so clicking a selected row
    // does not clear it.
    DeselectAll();
    ToggleRowSelection(row);
  } else if (ctrl) {
    ToggleRowSelection(row);
  } else if (shift) {
    ExtendSelectionTo(index);
  } else {
    DeselectAll();
    ToggleRowSelection(row);
  }
  Redraw();
  OnSelectionChanging();
  OnSelectionChanged();
}

void CColumnViewRowModel::RightClickRow(int32_t index) {
  Guard guard(this);
  m_bMouseTracking = true;
  CColumnViewControlEntry* row = GetRowAt(index);
  if (row) {
    // A right click inside a multiple selection keeps it, so the menu applies to all those rows.
    // Anywhere else the clicked row becomes the selection.
    if (!(m_bMultiSelect && row->m_bSelected)) DeselectAll();
    m_bCaretOffRows = false;
    m_nCaretIndex = index;
    SelectRow(row);
    Redraw();
    OnSelectionChanging();
  }
  // Runs without a row too, so the empty part of the list also has a menu.
  OnContextMenu();
}

void CColumnViewRowModel::DoubleClickRow(int32_t index) {
  Guard guard(this);
  m_bMouseTracking = true;
  CColumnViewControlEntry* row = GetRowAt(index);
  if (!row) return;
  m_bCaretOffRows = false;
  m_nCaretIndex = index;
  DeselectAll();
  SelectRowById(row->m_nRowId);
  Redraw();
  OnRowOpened();
}

void CColumnViewRowModel::HoverRow(int32_t index) {
  // After a key has moved the caret, pointer movement is ignored until the next click.
  if (!m_bMouseTracking) return;
  if (!GetRowAt(index)) {
    // Redraws once on leaving the rows, not for each further move. The caret index is kept, so
    // keys continue from the last row.
    if (m_bCaretOffRows) return;
    m_bCaretOffRows = true;
    Redraw();
    return;
  }
  const bool wasOff = m_bCaretOffRows;
  m_bCaretOffRows = false;
  if (m_nCaretIndex == index) {
    if (wasOff) Redraw();
    return;
  }
  m_nCaretIndex = index;
  OnHotRowChanged();
  Redraw();
}

void CColumnViewRowModel::SelectRowAndShowContextMenu(int32_t index) {
  Guard guard(this);
  if (!PointAtRowForMenu(index)) return;
  OnSelectionChanging();
  OnContextMenu();
}

// Adds the row to the selection without clearing the others; callers wanting a single row deselect
// first. It sends no selection notice, which is also left to them.
bool CColumnViewRowModel::PointAtRowForMenu(int32_t index) {
  CColumnViewControlEntry* row = GetRowAt(index);
  if (!row) return false;
  m_nCaretIndex = index;
  SelectRow(row);
  Redraw();
  PointAtRow(row);
  return true;
}

int32_t CColumnViewRowModel::GetRowRequestIndex(uint32_t message, int32_t index) {
  Guard guard(this);
  bool byIndex = message == kRowMessageSelectIndex || message == kRowMessageSelectIndexKeep ||
                 message == kRowMessageOpenIndex || message == kRowMessageMenuIndex;
  // Requests that do not carry an index ignore the argument and look for m_findText in the first
  // column.
  if (!byIndex) index = FindRowByFirstColumn(m_findText);
  return GetRowAt(index) ? index : -1;
}

// Carries out a request in three steps: find the row, select and scroll to it, then notify. It
// returns 1 if the row ended up selected, and 0 for no such row or an unknown message.
int32_t CColumnViewRowModel::HandleRowRequest(uint32_t message, int32_t lParam, bool modifiers) {
  Guard guard(this);
  int32_t index = GetRowRequestIndex(message, lParam);
  CColumnViewControlEntry* row = GetRowAt(index);
  if (!row) return 0;
  // The switch only records which notice is due, so that it can be sent after the last use of the
  // row pointer.
  enum { kChanged, kOpened, kMenu } notification;
  switch (message) {
    case kRowMessageSelectIndex:
      if (!modifiers) DeselectAll();
      EnsureRowVisible(index);
      SelectRowAtIndex(index);
      notification = kChanged;
      break;
    case kRowMessageSelectIndexKeep:
      EnsureRowVisible(index);
      SelectRowAtIndex(index);
      notification = kChanged;
      break;
    case kRowMessageSelectFoundKeep:
      EnsureRowVisible(index);
      SelectRowById(row->m_nRowId);
      notification = kChanged;
      break;
    case kRowMessageSelectFound:
      if (!modifiers) DeselectAll();
      EnsureRowVisible(index);
      SelectRowById(row->m_nRowId);
      notification = kChanged;
      break;
    case kRowMessageOpenIndex:
      DeselectAll();
      EnsureRowVisible(index);
      SelectRowAtIndex(index);
      notification = kOpened;
      break;
    case kRowMessageOpenFound:
      DeselectAll();
      m_nCaretIndex = index;
      SelectRowById(row->m_nRowId);
      EnsureRowVisible(index);
      notification = kOpened;
      break;
    case kRowMessageMenuIndex:
      EnsureRowVisible(index);
      // A row already selected keeps the rest of the selection, so the menu covers the whole
      // group.
      if (!row->m_bSelected) DeselectAll();
      PointAtRowForMenu(index);
      notification = kMenu;
      break;
    case kRowMessageMenuFound:
      if (!row->m_bSelected) DeselectAll();
      EnsureRowVisible(index);
      PointAtRowForMenu(index);
      notification = kMenu;
      break;
    default:
      // Leaving here also means notification is never read without a value.
      return 0;
  }
  // The answer is taken before the list's own handler runs: opening a row or its menu may
  // refill the list (a dialog changed the account), which deletes the row found here.
  const int32_t selected = row->m_bSelected ? 1 : 0;
  // Cleared so that later code cannot reach a row the handlers below may have deleted.
  row = nullptr;
  switch (notification) {
    case kChanged:
      OnSelectionChanged();
      break;
    case kOpened:
      OnRowOpened();
      break;
    case kMenu:
      OnSelectionChanging();
      OnContextMenu();
      break;
  }
  // Done after the handlers, since they may have changed how many rows there are.
  UpdateScrollPositions();
  Redraw();
  return selected;
}
