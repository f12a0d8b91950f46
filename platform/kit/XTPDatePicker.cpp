/*
 * Runs and paints a month calendar window. The control turns its first month and grid size into
 * month items of 42 days each, and a new window size, grid or first month throws them all away and
 * builds new ones. Painting walks the items through the replaceable paint manager, which asks the
 * control for a day's colours and whether it is selected. Clicks are tested against the same
 * rectangles that painting uses, so both depend on the last layout. Selection and focus are kept
 * in the control as dates, not in the items, and so outlast a rebuild.
 */
#include "platform/kit/XTPDatePicker.h"

#include <cmath>
#include <cstdio>
#include <cstring>

IMPLEMENT_DYNAMIC(CXTPDatePickerControl, CWnd)

BEGIN_MESSAGE_MAP(CXTPDatePickerControl, CWnd)
  ON_WM_PAINT()
  ON_WM_SIZE()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONDBLCLK()  // void OnLButtonDblClk(UINT nFlags, CPoint point)
  ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

namespace {

const int kHeaderHeight = 24;
const int kWeekHeight = 18;

// Cuts off the time of day so that dates compare by day: 45000.75 becomes 45000.
double WholeDay(const COleDateTime& d) { return std::floor(d.m_dt); }

void MakeFont(CFont* font, int weight) {
  LOGFONTA lf = {};
  // A positive height asks GDI for the height of the whole character cell; a negative one would
  // mean the characters alone.
  lf.lfHeight = 14;
  lf.lfWeight = weight;
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfQuality = CLEARTYPE_QUALITY;
  strcpy(lf.lfFaceName, "MS Shell Dlg");
  font->CreateFontIndirect(&lf);
}

void FrameOnePixel(CDC* dc, const CRect& r, COLORREF color) {
  CBrush brush(color);
  dc->FrameRect(&r, brush);
}

}  // namespace

CXTPDatePickerControl* CXTPDatePickerItemDay::GetControl() const { return m_pMonth->GetControl(); }

// Comparing the month number without the year is enough, because the 42 cells reach only into the
// two neighbouring months.
bool CXTPDatePickerItemDay::IsOtherMonth() const { return m_date.GetMonth() != m_pMonth->GetMonth(); }

bool CXTPDatePickerItemDay::IsToday() const {
  return WholeDay(m_date) == WholeDay(COleDateTime::GetCurrentTime());
}

bool CXTPDatePickerItemDay::IsSelected() const { return GetControl()->IsSelected(m_date); }

bool CXTPDatePickerItemDay::IsFocused() const {
  return WholeDay(m_date) == WholeDay(GetControl()->GetFocusedDay());
}

CXTPDatePickerItemMonth::CXTPDatePickerItemMonth(CXTPDatePickerControl* control, int year, int month, int, int)
    : m_pControl(control), m_nYear(year), m_nMonth(month) {
  COleDateTime first(year, month, 1, 0, 0, 0);
  // GetDayOfWeek counts from 1 for Sunday. A month that starts on a Wednesday (4) goes back three
  // days, so cells 0 to 2 belong to the previous month. At most 6 leading days plus 31 make 37, so
  // six weeks hold every month.
  double start = first.m_dt - (first.GetDayOfWeek() - 1);  // back to the Sunday
  for (int i = 0; i < 42; ++i) m_days.emplace_back(new CXTPDatePickerItemDay(this, COleDateTime(start + i)));
}

// Places the header, the weekday row and the 6 by 7 day cells in rect. The first and last flags
// also decide which neighbouring days and which scroll triangle the month shows.
void CXTPDatePickerItemMonth::Layout(const CRect& rect, bool first, bool last, int headerHeight, int weekHeight) {
  m_rect = rect;
  m_bShowPrevious = first;
  m_bShowNext = last;
  m_rectHeader = CRect(rect.left, rect.top, rect.right, rect.top + headerHeight);
  m_rectDaysOfWeek = CRect(rect.left, m_rectHeader.bottom, rect.right, m_rectHeader.bottom + weekHeight);
  // With a header 24 high, each triangle area is 16 by 16 pixels, set 4 pixels in from the
  // header's edges.
  m_rectLeft = CRect(rect.left + 4, rect.top + 4, rect.left + 4 + 16, rect.top + headerHeight - 4);
  m_rectRight = CRect(rect.right - 4 - 16, rect.top + 4, rect.right - 4, rect.top + headerHeight - 4);
  int cellWidth = rect.Width() / 7;
  int cellHeight = (rect.bottom - m_rectDaysOfWeek.bottom) / 6;
  // Whole-pixel cells rarely fill the width, so the rest is split between both sides: a width of
  // 200 gives cells of 28, 196 in all, and a left margin of 2. Spare height stays below the last
  // row.
  int left = rect.left + (rect.Width() - 7 * cellWidth) / 2;
  for (int i = 0; i < 42; ++i) {
    int row = i / 7, column = i % 7;
    m_days[(size_t)i]->SetRect(CRect(left + column * cellWidth, m_rectDaysOfWeek.bottom + row * cellHeight,
                                     left + (column + 1) * cellWidth, m_rectDaysOfWeek.bottom + (row + 1) * cellHeight));
  }
}

CXTPDatePickerPaintManager::CXTPDatePickerPaintManager() {
  m_clrDayBack = RGB(255, 255, 255);
  m_clrDayText = RGB(30, 34, 40);
  m_clrNonMonthBack = RGB(255, 255, 255);
  m_clrNonMonthText = RGB(160, 164, 170);
  m_clrSelectedDayBack = RGB(214, 230, 248);
  m_clrSelectedDayText = RGB(0, 0, 0);
  m_clrHeaderBack = RGB(231, 234, 238);
  m_clrHeaderText = RGB(30, 34, 40);
  m_clrTriangle = RGB(70, 76, 84);
  m_clrTodayFrame = RGB(190, 60, 40);
  MakeFont(&m_fontDay, FW_NORMAL);
  MakeFont(&m_fontHeader, FW_BOLD);
}

const char* CXTPDatePickerPaintManager::MonthName(int month) {
  static const char* const kNames[] = {"January", "February", "March", "April", "May", "June", "July",
                                       "August", "September", "October", "November", "December"};
  return month >= 1 && month <= 12 ? kNames[month - 1] : "";
}

void CXTPDatePickerPaintManager::DrawDay(CDC* pDC, CXTPDatePickerItemDay* pDay) {
  CXTPDatePickerItemMonth* month = pDay->GetMonth();
  bool other = pDay->IsOtherMonth();
  // A neighbouring month's day is drawn only before the first month shown or after the last.
  // Between two months in the grid its cell stays blank, as the month it belongs to draws that day
  // itself.
  if (other && ((pDay->GetDate().m_dt < COleDateTime(month->GetYear(), month->GetMonth(), 1, 0, 0, 0).m_dt)
                    ? !month->ShowsPreviousMonthDays()
                    : !month->ShowsNextMonthDays()))
    return;
  XTP_DAYITEM_METRICS metrics = {other ? m_clrNonMonthBack : m_clrDayBack, other ? m_clrNonMonthText : m_clrDayText,
                                 other ? GetDayFont() : GetDayFont()};
  // The control may change the prepared colours and font here, so this has to come before anything
  // is drawn with them.
  pDay->GetControl()->GetDayMetrics(pDay->GetDate(), &metrics);
  CRect r = pDay->GetRect();
  bool selected = pDay->IsSelected();
  // Selection wins over the background and text colours set by GetDayMetrics, but the font from
  // there still applies.
  pDC->FillSolidRect(&r, selected ? GetSelectedDayBackColor() : metrics.clrBackground);
  char text[8];
  snprintf(text, sizeof text, "%i", pDay->GetDate().GetDay());
  HGDIOBJ oldFont = pDC->SelectObject(metrics.hFont);
  pDC->SetBkMode(TRANSPARENT);
  pDC->SetTextColor(selected ? m_clrSelectedDayText : metrics.clrForeground);
  pDC->DrawText(text, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP);
  pDC->SelectObject(oldFont);
  // Drawn last, so that neither the fill nor the number covers the frame.
  if (pDay->GetControl()->GetHighlightToday() && pDay->IsToday()) FrameOnePixel(pDC, r, GetHighlightTodayColor());
}

void CXTPDatePickerPaintManager::DrawHeaderBackground(CDC* pDC, CXTPDatePickerItemMonth* pMonth) {
  pDC->FillSolidRect(&pMonth->GetHeaderRect(), GetHeaderBackColor());
}

void CXTPDatePickerPaintManager::DrawHeader(CDC* pDC, CXTPDatePickerItemMonth* pMonth) {
  if (pMonth->GetHeaderRect().IsRectEmpty()) return;
  DrawHeaderBackground(pDC, pMonth);
  char title[64];
  snprintf(title, sizeof title, "%s %d", MonthName(pMonth->GetMonth()), pMonth->GetYear());
  HGDIOBJ oldFont = pDC->SelectObject(GetHeaderFont());
  pDC->SetBkMode(TRANSPARENT);
  pDC->SetTextColor(m_clrHeaderText);
  CRect r = pMonth->GetHeaderRect();
  pDC->DrawText(title, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  pDC->SelectObject(oldFont);
  if (pMonth->ShowsLeftTriangle()) DrawScrollTriangle(pDC, pMonth->GetLeftTriangleRect(), true, m_clrTriangle);
  if (pMonth->ShowsRightTriangle()) DrawScrollTriangle(pDC, pMonth->GetRightTriangleRect(), false, m_clrTriangle);
}

// Draws an arrow around the centre of rect. For a centre of (12, 12) the left arrow has its tip at
// (9, 12) and its base from (14, 7) to (14, 17); the right one is its mirror image.
void CXTPDatePickerPaintManager::DrawScrollTriangle(CDC* pDC, const CRect& rect, bool left, COLORREF color) {
  CPoint c = rect.CenterPoint();
  POINT points[3];
  if (left) {
    points[0] = {c.x - 3, c.y};
    points[1] = {c.x + 2, c.y - 5};
    points[2] = {c.x + 2, c.y + 5};
  } else {
    points[0] = {c.x + 3, c.y};
    points[1] = {c.x - 2, c.y - 5};
    points[2] = {c.x - 2, c.y + 5};
  }
  CBrush brush(color);
  CPen pen(PS_SOLID, 1, color);
  HGDIOBJ oldBrush = pDC->SelectObject(&brush);
  HGDIOBJ oldPen = pDC->SelectObject(&pen);
  pDC->Polygon(points, 3);
  // The old objects go back before the local brush and pen are destroyed, since GDI does not
  // delete an object that is still selected into a device context.
  pDC->SelectObject(oldBrush);
  pDC->SelectObject(oldPen);
}

void CXTPDatePickerPaintManager::DrawDaysOfWeek(CDC* pDC, CXTPDatePickerItemMonth* pMonth) {
  static const char* const kDays[] = {"Su", "Mo", "Tu", "We", "Th", "Fr", "Sa"};
  HGDIOBJ oldFont = pDC->SelectObject(GetDayFont());
  pDC->SetBkMode(TRANSPARENT);
  pDC->SetTextColor(m_clrNonMonthText);
  for (int i = 0; i < 7; ++i) {
    // Takes the columns from the first week's cells, so the names line up with the days below.
    // This relies on cell 0 being a Sunday.
    CRect cell = pMonth->GetDay(i)->GetRect();
    CRect r(cell.left, pMonth->GetDaysOfWeekRect().top, cell.right, pMonth->GetDaysOfWeekRect().bottom);
    pDC->DrawText(kDays[i], -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  CRect line = pMonth->GetDaysOfWeekRect();
  pDC->FillSolidRect(line.left + 4, line.bottom - 1, line.Width() - 8, 1, RGB(214, 218, 224));
  pDC->SelectObject(oldFont);
}

CXTPDatePickerControl::CXTPDatePickerControl() : m_pPaintManager(new CXTPDatePickerPaintManager) {
  COleDateTime today = COleDateTime::GetCurrentTime();
  // The first year and month have no default value, so they must be set before RebuildMonths reads
  // them.
  m_nFirstYear = today.GetYear();
  m_nFirstMonth = today.GetMonth();
  m_focus = today;
  RebuildMonths();
}

CXTPDatePickerControl::~CXTPDatePickerControl() = default;

BOOL CXTPDatePickerControl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create(nullptr, "", dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

void CXTPDatePickerControl::SetPaintManager(CXTPDatePickerPaintManager* manager) {
  // A null manager is ignored because OnPaint uses the current one without a check.
  if (!manager) return;
  m_pPaintManager.reset(manager);
  if (m_hWnd) Invalidate(FALSE);
}

void CXTPDatePickerControl::SetGridSize(int rows, int columns) {
  // At least one row and one column, as RebuildMonths divides the client area by both.
  m_nRows = rows < 1 ? 1 : rows;
  m_nColumns = columns < 1 ? 1 : columns;
  RebuildMonths();
}

// Recreates every month and day item, so no item pointer from before the call may be used after
// it. Three columns starting at November 2023 give November, December and January 2024.
void CXTPDatePickerControl::RebuildMonths() {
  m_months.clear();
  int year = m_nFirstYear, month = m_nFirstMonth;
  for (int r = 0; r < m_nRows; ++r)
    for (int c = 0; c < m_nColumns; ++c) {
      m_months.emplace_back(new CXTPDatePickerItemMonth(this, year, month, r, c));
      if (++month > 12) {
        month = 1;
        ++year;
      }
    }
  CRect client(0, 0, 0, 0);
  // Without a window the rectangle stays empty: the items exist, but no point can hit their cells
  // until OnSize lays them out again.
  if (m_hWnd) GetClientRect(&client);
  int width = client.Width() / m_nColumns, height = client.Height() / m_nRows;
  for (size_t i = 0; i < m_months.size(); ++i) {
    int r = (int)i / m_nColumns, c = (int)i % m_nColumns;
    m_months[i]->Layout(CRect(c * width, r * height, (c + 1) * width, (r + 1) * height), i == 0,
                        i + 1 == m_months.size(), kHeaderHeight, kWeekHeight);
  }
  if (m_hWnd) Invalidate(FALSE);
}

// Takes the two ends in either order and refuses an invalid date without touching the current
// selection. Selecting from the 10th to the 5th stores the 5th to the 10th, yet the focus goes to
// the 10th, the end passed first. It does not scroll to the selection.
bool CXTPDatePickerControl::Select(const COleDateTime& first, const COleDateTime& last) {
  if (first.GetStatus() != COleDateTime::valid || last.GetStatus() != COleDateTime::valid) return false;
  m_selFirst = WholeDay(first);
  m_selLast = WholeDay(last);
  if (m_selLast < m_selFirst) std::swap(m_selFirst, m_selLast);
  m_bHasSelection = true;
  m_focus = first;
  if (m_hWnd) Invalidate(FALSE);
  return true;
}

// Either pointer may be null. The dates come back without a time of day, and both ends belong to
// the range.
bool CXTPDatePickerControl::GetSelRange(COleDateTime* first, COleDateTime* last) const {
  if (!m_bHasSelection) return false;
  if (first) *first = COleDateTime(m_selFirst);
  if (last) *last = COleDateTime(m_selLast);
  return true;
}

bool CXTPDatePickerControl::IsSelected(const COleDateTime& day) const {
  double d = WholeDay(day);
  return m_bHasSelection && d >= m_selFirst && d <= m_selLast;
}

void CXTPDatePickerControl::ClearSelection() {
  // Only the flag is dropped; the focused day stays where it was.
  m_bHasSelection = false;
  if (m_hWnd) Invalidate(FALSE);
}

void CXTPDatePickerControl::EnsureVisible(const COleDateTime& day) {
  if (day.GetStatus() != COleDateTime::valid) return;
  // Counts months from the first one shown. With November 2023 and December shown, January 2024
  // gives 12 + 1 - 11 = 2, which is past the end, so January becomes the first month. A month
  // already on view causes no scrolling.
  int index = (day.GetYear() - m_nFirstYear) * 12 + day.GetMonth() - m_nFirstMonth;
  if (index >= 0 && index < (int)m_months.size()) return;
  m_nFirstYear = day.GetYear();
  m_nFirstMonth = day.GetMonth();
  RebuildMonths();
}

COleDateTime CXTPDatePickerControl::GetFirstMonthDate() const {
  return COleDateTime(m_nFirstYear, m_nFirstMonth, 1, 0, 0, 0);
}

void CXTPDatePickerControl::ScrollLeft(int months) {
  // Counts months from year 0 so that steps cross year ends. One month back from January 2024 is
  // 24288 - 1 = 24287, which gives year 2023 and remainder 11, so December.
  int total = m_nFirstYear * 12 + (m_nFirstMonth - 1) - months;
  m_nFirstYear = total / 12;
  m_nFirstMonth = total % 12 + 1;
  RebuildMonths();
}

// Goes through the virtual ScrollLeft, so an override of that one also sees scrolls to the right,
// with a negative count.
void CXTPDatePickerControl::ScrollRight(int months) { ScrollLeft(-months); }

CXTPDatePickerItemDay* CXTPDatePickerControl::HitTestDay(CPoint point) const {
  for (const auto& month : m_months)
    for (int i = 0; i < month->GetDayCount(); ++i) {
      CXTPDatePickerItemDay* day = month->GetDay(i);
      if (!day->GetRect().PtInRect(point)) continue;
      if (day->IsOtherMonth()) {
        bool before = day->GetDate().m_dt < COleDateTime(month->GetYear(), month->GetMonth(), 1, 0, 0, 0).m_dt;
        // A cell that DrawDay leaves blank must not react to a click either.
        if (before ? !month->ShowsPreviousMonthDays() : !month->ShowsNextMonthDays()) return nullptr;
      }
      return day;
    }
  return nullptr;
}

// The items are made anew along with their rectangles, not just moved.
void CXTPDatePickerControl::OnSize(UINT, int, int) { RebuildMonths(); }

// A quick second click arrives as a double click; it pages or picks like any other click.
void CXTPDatePickerControl::OnLButtonDblClk(UINT nFlags, CPoint point) { OnLButtonDown(nFlags, point); }

void CXTPDatePickerControl::OnLButtonDown(UINT, CPoint point) {
  for (const auto& month : m_months) {
    if (month->ShowsLeftTriangle() && month->GetLeftTriangleRect().PtInRect(point)) {
      ScrollLeft(1);
      // Has to leave at once: scrolling has rebuilt m_months, and the loop's iterator and month no
      // longer exist.
      return;
    }
    if (month->ShowsRightTriangle() && month->GetRightTriangleRect().PtInRect(point)) {
      ScrollRight(1);
      return;
    }
  }
  if (CXTPDatePickerItemDay* day = HitTestDay(point)) {
    // A copy, because EnsureVisible may rebuild the months and destroy the day item. That happens
    // when a click on a neighbouring month's day brings that month into view.
    COleDateTime date = day->GetDate();
    Select(date, date);
    EnsureVisible(date);
  }
}

void CXTPDatePickerControl::OnPaint() {
  PAINTSTRUCT ps;
  HDC target = ::BeginPaint(m_hWnd, &ps);
  CRect client;
  GetClientRect(&client);
  CDC screen, memory;
  screen.m_hDC = target;
  memory.CreateCompatibleDC(&screen);
  CBitmap bitmap;
  // Made compatible with the screen, since a new memory context starts with a monochrome bitmap
  // and would yield another one. The size is kept at 1 or more for an empty client area.
  bitmap.CreateCompatibleBitmap(&screen, client.Width() > 0 ? client.Width() : 1, client.Height() > 0 ? client.Height() : 1);
  HGDIOBJ old = memory.SelectObject(&bitmap);
  // Covers what no cell paints: blank days and the pixels left over from the division into cells.
  // OnEraseBkgnd clears nothing, so the whole picture arrives in the single copy below.
  memory.FillSolidRect(&client, m_pPaintManager->GetDayBackColor());
  for (const auto& month : m_months) {
    m_pPaintManager->DrawHeader(&memory, month.get());
    m_pPaintManager->DrawDaysOfWeek(&memory, month.get());
    for (int i = 0; i < month->GetDayCount(); ++i) m_pPaintManager->DrawDay(&memory, month->GetDay(i));
  }
  screen.BitBlt(0, 0, client.Width(), client.Height(), &memory, 0, 0, SRCCOPY);
  // Frees the bitmap from the memory context before both are destroyed.
  memory.SelectObject(old);
  // The handle belongs to BeginPaint and EndPaint, so the CDC object must let go of it before it
  // is destroyed.
  screen.m_hDC = nullptr;
  ::EndPaint(m_hWnd, &ps);
}
