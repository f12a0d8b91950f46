/*
 * Lets the user pick a date in a pop-up calendar and hands it back to the field that opened it.
 * OnDropDown must give the calendar its date, date-only flag and position before DoModal, because
 * OnInitDialog lays out the window and fills the controls from them. While it is open, keys change
 * only the month calendar's selection; OnOK joins the selected day and the time entry into m_date.
 * The field takes that date over only when DoModal returns IDOK, so any other way of closing
 * leaves it as it was.
 */
#include "shell/TimeSelection.h"

#include "foundation/DateTime.h"
#include "platform/helpers/SystemHelpers.h"
#include "resources/resource.h"
#include "resources/shell_windows_resource.h"
#include "shell/MainFrame.h"
#include "shell/core/CalendarRules.h"

namespace {

const int kCalendarHelpTopic = 1036;

SScreenRect ToScreenRect(const RECT& r) { return SScreenRect{r.left, r.top, r.right, r.bottom}; }

RECT ToRect(const SScreenRect& r) { return RECT{r.left, r.top, r.right, r.bottom}; }

RECT ScreenRectOf(HWND window) {
  RECT r = {};
  ::GetWindowRect(window, &r);
  return r;
}

// Converts against the place where the dialog stands at the time of the call, so the dialog must
// have been moved to its final position first.
void MoveToScreenRect(HWND control, HWND dialog, const SScreenRect& screen) {
  RECT r = ToRect(screen);
  ScreenRectToClient(dialog, &r);
  ::MoveWindow(control, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
}

OsSystemTime ToOsTime(const SYSTEMTIME& t) {
  return OsSystemTime{t.wYear, t.wMonth, t.wDayOfWeek, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds};
}

}  // namespace

// Starting at the current time gives the controls a date to show even if SetDate is not called.
CLedgerineTimeSelectionCalendar::CLedgerineTimeSelectionCalendar(CWnd* parent)
    : CLedgerineNonResizableDialog(IDD_TIME_SELECTION_CALENDAR, parent), m_date(GetCurrentFileTime()) {}

BOOL CLedgerineTimeSelectionCalendar::OnInitDialog() {
  CLedgerineNonResizableDialog::OnInitDialog();
  m_timeEntry.SubclassDlgItem(IDC_CALENDAR_TIME, this);

  HWND time = m_timeEntry.m_hWnd;
  RECT timeRect = ScreenRectOf(time);
  ScreenRectToClient(m_hWnd, &timeRect);
  // The month calendar fills the room above the time entry. With the entry's right edge at 180 and
  // its top at 170 in client coordinates, it spans 3,3 to 180,160.
  CRect calendarRect(3, 3, timeRect.right, timeRect.top - 10);
  m_calendar.Create(WS_CHILD | WS_VISIBLE, calendarRect, this, IDC_CALENDAR_MONTH);

  // The month calendar has to exist by now, since its real window rectangle goes into the layout.
  // All rectangles are in screen coordinates, the same system as m_position.
  SCalendarLayout layout;
  layout.window = ToScreenRect(ScreenRectOf(m_hWnd));
  layout.timeEntry = ToScreenRect(ScreenRectOf(time));
  layout.okButton = ToScreenRect(ScreenRectOf(::GetDlgItem(m_hWnd, IDOK)));
  layout.cancelButton = ToScreenRect(ScreenRectOf(::GetDlgItem(m_hWnd, IDCANCEL)));
  layout.monthCalendar = ToScreenRect(ScreenRectOf(m_calendar.m_hWnd));
  RECT desktop = {};
  ::GetClientRect(::GetDesktopWindow(), &desktop);
  PlaceCalendar(&layout, m_bDateOnly, m_position.x, m_position.y, desktop.right, desktop.bottom);
  const SScreenRect& window = layout.window;
  ::MoveWindow(m_hWnd, window.left, window.top, window.right - window.left, window.bottom - window.top, TRUE);
  // The buttons follow after the window has moved: their screen rectangles are turned into client
  // coordinates of the dialog's new place.
  MoveToScreenRect(::GetDlgItem(m_hWnd, IDOK), m_hWnd, layout.okButton);
  MoveToScreenRect(::GetDlgItem(m_hWnd, IDCANCEL), m_hWnd, layout.cancelButton);

  if (m_bDateOnly) m_timeEntry.ShowWindow(SW_HIDE);
  ShowDateInControls();
  return TRUE;
}

void CLedgerineTimeSelectionCalendar::ShowDateInControls() {
  OsSystemTime local = {};
  // A date that cannot be converted leaves both controls untouched.
  if (!FileTimeToLocalSystemTime(m_date, &local)) return;
  local.wSecond = 0;
  local.wMilliseconds = 0;
  m_calendar.SelectDate(m_date);
  SYSTEMTIME shown = {local.wYear, local.wMonth, local.wDayOfWeek, local.wDay, local.wHour, local.wMinute, 0, 0};
  m_timeEntry.SetTime(&shown);
}

void CLedgerineTimeSelectionCalendar::OnOK() {
  // Takes over text still being typed, so that GetTime below reads what the user sees in the
  // entry.
  m_timeEntry.CommitText();
  SYSTEMTIME day = {};
  if (!m_calendar.GetSelectedDay(&day)) {
    // No day selected: the calendar stands at the current time.
    OsSystemTime now = {};
    FileTimeToLocalSystemTime(GetCurrentFileTime(), &now);
    day = SYSTEMTIME{now.wYear, now.wMonth, now.wDayOfWeek, now.wDay, 0, 0, 0, 0};
  }
  SYSTEMTIME timeOfDay = {};
  m_timeEntry.GetTime(&timeOfDay);
  const int64_t chosen = GetCalendarChosenDate(ToOsTime(day), ToOsTime(timeOfDay), m_bDateOnly);
  // Zero means that no date came out. The earlier m_date then stays, and the dialog still closes
  // with IDOK, so the field receives the earlier date again.
  if (chosen != 0) m_date = chosen;
  EndDialog(IDOK);
}

BOOL CLedgerineTimeSelectionCalendar::PreTranslateMessage(MSG* msg) {
  // Enter takes the typed time; only the OK button closes the calendar.
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) {
    m_timeEntry.CommitText();
    // TRUE ends the handling here, so the dialog does not treat Enter as a press of its default
    // button.
    return TRUE;
  }
  // The month calendar takes no focus: its keys come from the dialog, so that a day can be
  // picked without the mouse.
  if (msg->message == WM_KEYDOWN && MoveSelectedDayByKey((UINT)msg->wParam)) return TRUE;
  return CLedgerineNonResizableDialog::PreTranslateMessage(msg);
}

bool CLedgerineTimeSelectionCalendar::MoveSelectedDayByKey(UINT key) {
  ECalendarMove move;
  switch (key) {
    case VK_LEFT: move = kCalendarDayBack; break;
    case VK_RIGHT: move = kCalendarDayOn; break;
    case VK_UP: move = kCalendarWeekBack; break;
    case VK_DOWN: move = kCalendarWeekOn; break;
    case VK_PRIOR: move = kCalendarMonthBack; break;
    case VK_NEXT: move = kCalendarMonthOn; break;
    default: return false;
  }
  // In the time entry Left and Right move its caret.
  if ((key == VK_LEFT || key == VK_RIGHT) && m_timeEntry.m_hWnd != nullptr && ::GetFocus() == m_timeEntry.m_hWnd) {
    // False lets PreTranslateMessage pass the key on to the base class and so to the entry.
    return false;
  }
  SYSTEMTIME selected = {};
  OsSystemTime from = {};
  // The move starts from the selected day, or from today when none is selected.
  if (m_calendar.GetSelectedDay(&selected)) {
    from = ToOsTime(selected);
  } else if (!FileTimeToLocalSystemTime(GetCurrentFileTime(), &from)) {
    return true;
  }
  OsSystemTime day = {};
  if (!MoveCalendarDay(from, move, &day)) return true;
  // Noon: the local day stays the same through any change of the clocks.
  day.wHour = 12;
  int64_t date = 0;
  // Only the selection changes; m_date follows in OnOK.
  if (LocalSystemTimeToFileTime(day, &date)) m_calendar.SelectDate(date);
  return true;
}

void CLedgerineTimeSelectionCalendar::OnHelp() {
  if (CMainFrame* frame = GetMainFrame()) frame->ShowHelp(kCalendarHelpTopic);
}

bool CTimeSelection::CreateControl(CWnd* parent, UINT id) {
  bool created;
  if (IsWindowValid()) {
    m_pParent = parent;
    // For a window that exists already the result is that of loading the images; for a new one,
    // below, a failed load does not count as failure.
    created = LoadImages(IDB_DATE_DROP_BUTTON);
  } else {
    created = CTimeSelectionControl::CreateControl(parent, id);
    if (created && parent != nullptr) LoadImages(IDB_DATE_DROP_BUTTON);
  }
  if (IsWindowValid() && parent != nullptr && parent->IsWindowValid()) {
    CFont font;
    if (font.Attach((HGDIOBJ)parent->SendMessage(WM_GETFONT, 0, 0))) {
      SetFontFrom(&font);
      // The font belongs to the parent. Without Detach the local CFont would delete it on leaving
      // the block.
      font.Detach();
    }
  }
  return created;
}

void CTimeSelection::OnDropDown() {
  CLedgerineTimeSelectionCalendar calendar(this);
  POINT pointer = {};
  if (IsDropDownByKey()) {
    // Opened from the keyboard the pointer may be anywhere: the calendar hangs below the field,
    // its right edge at the field's.
    RECT field = ScreenRectOf(m_hWnd);
    pointer = POINT{field.right, field.bottom};
  } else {
    ::GetCursorPos(&pointer);
  }
  calendar.m_pMainFrame = m_pMainFrame;
  calendar.SetDate(m_date);
  calendar.m_bDateOnly = m_bDateOnly;
  calendar.SetPosition(pointer);
  if (calendar.DoModal() != IDOK) return;
  // Flag and date are both set before OnDateChanged, so an override reads the new state.
  m_bDateSet = true;
  SetDate(calendar.GetDate());
  OnDateChanged();
}

void CTimeSelection::ClearDate() {
  // m_date keeps its value, so the next drop-down opens at the date last held.
  m_bDateSet = false;
  Redraw();
}
