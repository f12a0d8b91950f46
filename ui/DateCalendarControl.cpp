/*
 * Draws the day cells and header band of a month calendar, and converts between the base control's
 * COleDateTime days and 64-bit file times. The constructor installs the paint manager that does
 * the drawing. A scroll goes to the base class first; FollowSelection then reads the month now
 * shown and reselects through SelectDayInFirstMonth and SelectDate. CombineCalendarDateAndTime
 * joins the selected day with the time held by a separate time entry.
 */
#include "ui/DateCalendarControl.h"

#include <cstdio>

#include "foundation/DateTime.h"
#include "platform/helpers/SystemHelpers.h"
#include "ui/TimeSelectionControl.h"
#include "ui/core/CalendarMonth.h"

namespace {

const COLORREF kWeekendBack = RGB(236, 245, 255);
const COLORREF kTodayBack = RGB(205, 255, 205);
const COLORREF kSelectedFrame = RGB(224, 160, 0);

void FrameOnePixel(CDC* dc, const CRect& r, COLORREF color) {
  CBrush brush(color);
  dc->FrameRect(&r, brush);
}

// An invalid day returns false before its fields are read; GetSelectedDate and GetFirstMonthDate
// then write the current time instead.
bool DayToFileTime(const COleDateTime& day, int64_t* out) {
  if (day.GetStatus() != COleDateTime::valid) return false;
  return CalendarDayToFileTime(day.GetYear(), day.GetMonth(), day.GetDay(), out);
}

}  // namespace

void CDateCalendarControlPaintManager::DrawDay(CDC* pDC, CXTPDatePickerItemDay* pDay) {
  CXTPDatePickerItemMonth* month = pDay->GetMonth();
  CXTPDatePickerControl* control = pDay->GetControl();
  bool other = pDay->IsOtherMonth();
  if (other) {
    // A day outside the month is a leading day when it lies before the 1st, otherwise a trailing
    // one. Each side has its own switch, and a hidden day returns with its cell left unpainted.
    bool before = pDay->GetDate().m_dt < COleDateTime(month->GetYear(), month->GetMonth(), 1, 0, 0, 0).m_dt;
    if (before ? !month->ShowsPreviousMonthDays() : !month->ShowsNextMonthDays()) return;
  }
  XTP_DAYITEM_METRICS metrics = {other ? GetNonMonthBackColor() : GetDayBackColor(),
                                 other ? GetNonMonthTextColor() : GetDayTextColor(), GetDayFont()};
  // Colours are settled in layers, later ones winning: month defaults, the control's metrics,
  // weekend, selection. A selected Saturday therefore shows the selection colours, and reordering
  // these steps would change that.
  control->GetDayMetrics(pDay->GetDate(), &metrics);
  int weekday = GetOleDateDayOfWeek(pDay->GetDate());
  // OLE weekday numbers run from 1 for Sunday to 7 for Saturday.
  if (weekday == 7 || weekday == 1) {
    metrics.clrBackground = kWeekendBack;
    metrics.clrForeground = GetSelectedDayTextColor();
  }
  bool selected = pDay->IsSelected();
  if (selected) {
    metrics.clrBackground = GetSelectedDayBackColor();
    metrics.clrForeground = GetSelectedDayTextColor();
  }
  CRect r = pDay->GetRect();
  // Selection outranks today: when today is selected it gets neither the green fill nor today's
  // frame, and its focus mark takes the plain branch below.
  bool today = control->GetHighlightToday() && pDay->IsToday() && !selected;
  pDC->FillSolidRect(&r, today ? kTodayBack : metrics.clrBackground);
  if (selected) FrameOnePixel(pDC, r, kSelectedFrame);
  char text[8];
  snprintf(text, sizeof text, "%i", pDay->GetDate().GetDay());
  HGDIOBJ oldFont = pDC->SelectObject(metrics.hFont);
  pDC->SetBkMode(TRANSPARENT);
  pDC->SetTextColor(metrics.clrForeground);
  pDC->DrawText(text, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP);
  pDC->SelectObject(oldFont);
  if (today) FrameOnePixel(pDC, r, GetHighlightTodayColor());
  if (pDay->IsFocused() && control->m_hWnd && ::GetFocus() == control->m_hWnd) {
    if (today) {
      // The XOR gives a dotted colour that stands out from today's frame: RGB(0, 140, 0) is
      // 0x008C00, and with 0x8080FF it becomes 0x800CFF, which is RGB(255, 12, 128).
      CPen pen(PS_DOT, 1, GetHighlightTodayColor() ^ 0x8080FF);
      HGDIOBJ oldPen = pDC->SelectObject(&pen);
      HGDIOBJ oldBrush = pDC->SelectObject(::GetStockObject(HOLLOW_BRUSH));
      pDC->Rectangle(r.left, r.top, r.right - 1, r.bottom - 1);
      pDC->SelectObject(oldBrush);
      pDC->SelectObject(oldPen);
    } else {
      // DrawFocusRect depends on the DC's text and background colours, so the day's own text
      // colour is replaced first.
      pDC->SetTextColor(RGB(0, 0, 0));
      pDC->SetBkColor(RGB(255, 255, 255));
      pDC->DrawFocusRect(&r);
    }
  }
}

void CDateCalendarControlPaintManager::DrawHeader(CDC* pDC, CXTPDatePickerItemMonth* pMonth) {
  const CRect& header = pMonth->GetHeaderRect();
  if (header.IsRectEmpty()) return;
  DrawHeaderBackground(pDC, pMonth);
  const CRect& whole = pMonth->GetRect();
  // The band spans the whole month width, not just the header rectangle, and covers what
  // DrawHeaderBackground painted there. Its last pixel row becomes the black rule.
  CRect band(whole.left, whole.top, whole.right, header.bottom);
  pDC->FillSolidRect(&band, RGB(255, 255, 255));
  pDC->FillSolidRect(band.left, band.bottom - 1, band.Width(), 1, RGB(0, 0, 0));
  char title[96];
  // A custom title is passed as an argument, not as the format, so a percent sign in it is printed
  // as it stands. Titles longer than 95 bytes are cut.
  if (!GetCustomTitleFormat().empty())
    snprintf(title, sizeof title, "%s", GetCustomTitleFormat().c_str());
  else
    snprintf(title, sizeof title, "%s %d", MonthName(pMonth->GetMonth()), pMonth->GetYear());
  HGDIOBJ oldFont = pDC->SelectObject(GetHeaderFont());
  pDC->SetBkMode(OPAQUE);
  pDC->SetBkColor(RGB(255, 255, 255));
  pDC->SetTextColor(GetHeaderTextColor());
  CRect r = header;
  pDC->DrawText(title, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  pDC->SelectObject(oldFont);
  if (pMonth->ShowsLeftTriangle()) DrawScrollTriangle(pDC, pMonth->GetLeftTriangleRect(), true, GetTriangleColor());
  if (pMonth->ShowsRightTriangle()) DrawScrollTriangle(pDC, pMonth->GetRightTriangleRect(), false, GetTriangleColor());
}

CDateCalendarControl::CDateCalendarControl() {
  SetShowTodayButton(false);
  SetShowNoneButton(false);
  SetGridSize(1, 1);
  SetHighlightToday(true);
  SetPaintManager(new CDateCalendarControlPaintManager);
  // Set last, so that a scroll during the set-up above would make FollowSelection return at once.
  m_bInitialised = true;
}

void CDateCalendarControl::ScrollLeft(int months) {
  CXTPDatePickerControl::ScrollLeft(months);
  FollowSelection();
}

void CDateCalendarControl::ScrollRight(int months) {
  CXTPDatePickerControl::ScrollRight(months);
  FollowSelection();
}

void CDateCalendarControl::FollowSelection() {
  COleDateTime selected;
  // Nothing to follow before a day was chosen.
  if (!m_bInitialised || !GetSelRange(&selected, nullptr)) return;
  // The class name is needed because this class's own GetFirstMonthDate, which takes a pointer,
  // hides the base one.
  COleDateTime first = CXTPDatePickerControl::GetFirstMonthDate();
  SCalendarMonth shown = {first.GetYear(), first.GetMonth()};
  // With 31 January selected, scrolling to February 2023 selects the 28th. A further scroll to
  // March keeps 28, because the day is read from the current selection and the earlier 31 is not
  // remembered.
  SelectDayInFirstMonth(CalendarDayInMonth(selected.GetDay(), shown));
}

bool CDateCalendarControl::GetSelectedDate(int64_t* out) const {
  if (!out) return false;
  COleDateTime selected;
  // On failure the output still receives a usable time, so callers must check the result to tell a
  // chosen day from the fallback.
  if (GetSelRange(&selected, nullptr) && DayToFileTime(selected, out)) return true;
  *out = GetCurrentFileTime();
  return false;
}

bool CDateCalendarControl::GetFirstMonthDate(int64_t* out) const {
  if (!out) return false;
  if (DayToFileTime(CXTPDatePickerControl::GetFirstMonthDate(), out)) return true;
  *out = GetCurrentFileTime();
  return false;
}

bool CDateCalendarControl::SelectDayInFirstMonth(int day) {
  COleDateTime first = CXTPDatePickerControl::GetFirstMonthDate();
  int64_t date = 0;
  if (!CalendarDayToFileTime(first.GetYear(), first.GetMonth(), day, &date)) return false;
  return SelectDate(date);
}

bool CDateCalendarControl::SelectDate(int64_t date) {
  OsSystemTime local = {};
  if (!FileTimeToLocalSystemTime(date, &local)) return false;
  // The hour and minute stay in the value given to Select, while seconds are dropped.
  COleDateTime day(local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute, 0);
  if (!Select(day, day)) return false;
  EnsureVisible(day);
  // A selection can be made before the window exists; the redraw is then skipped and the call
  // still succeeds.
  if (m_hWnd) RedrawWindow();
  return true;
}

bool CDateCalendarControl::GetSelectedDay(SYSTEMTIME* day) const {
  COleDateTime first;
  if (!day || !GetSelRange(&first, nullptr) || !first.GetAsSystemTime(*day)) return false;
  // SelectDate may have put an hour and minute into the selection, so they are cleared to leave a
  // plain day.
  day->wHour = day->wMinute = day->wSecond = day->wMilliseconds = 0;
  return true;
}

int64_t CombineCalendarDateAndTime(const CDateCalendarControl* calendar, const CTimeSelectionTimePick* timeField) {
  SYSTEMTIME day = {}, time = {};
  if (!calendar || !timeField || !calendar->GetSelectedDay(&day) || !timeField->GetTime(&time)) return 0;
  // One structure carries just the date and the other just the time: 5 March 2024 at 14:30 gives
  // {2024, 3, 0, 5, 0, 0, 0, 0} and {0, 0, 0, 0, 14, 30, 0, 0}. The overload taking these two does
  // the conversion.
  OsSystemTime d = {day.wYear, day.wMonth, 0, day.wDay, 0, 0, 0, 0};
  OsSystemTime t = {0, 0, 0, 0, time.wHour, time.wMinute, time.wSecond, time.wMilliseconds};
  return CombineCalendarDateAndTime(d, t);
}
