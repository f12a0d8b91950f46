/*
 * Implements a painted date field and a native edit for a time of day. In the date field, typed
 * characters gather in m_typed until CommitTyping parses them and passes the day to TakeLocalDay,
 * which converts it, stores it through SetDate and calls OnDateChanged. Clicks, arrow keys and the
 * drop-down keys commit pending typing first and go no further if it is refused. The time field
 * sends its key and character messages through one filter, and a commit updates the stored time
 * and then rewrites the text from it.
 */
#include "ui/TimeSelectionControl.h"

#include "foundation/DateFormat.h"
#include "foundation/DateTime.h"
#include "platform/framework/WideText.h"
#include "platform/helpers/SystemHelpers.h"
#include "ui/core/TimeEntry.h"

BEGIN_MESSAGE_MAP(CTimeSelectionControl, CNativeDisplayControl)
  ON_WM_PAINT()
  ON_WM_LBUTTONDOWN()
  ON_WM_SETFOCUS()
  ON_WM_KILLFOCUS()
  ON_WM_KEYDOWN()
  ON_WM_CHAR()
  ON_MESSAGE(WM_GETDLGCODE, OnGetDlgCodeMessage)
  ON_MESSAGE(WM_SYSKEYDOWN, OnSysKeyDownMessage)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CTimeSelectionTimePick, CEdit)
  ON_WM_KEYDOWN()
  ON_WM_CHAR()
END_MESSAGE_MAP()

namespace {


// Joins the two halves into one signed count of 100-nanosecond units; on failure *out keeps its
// old value.
bool ToFileTime(const SYSTEMTIME& utc, int64_t* out) {
  FILETIME ft;
  if (!::SystemTimeToFileTime(&utc, &ft)) return false;
  *out = (int64_t)(((uint64_t)ft.dwHighDateTime << 32) | ft.dwLowDateTime);
  return true;
}

// The null zone argument means the system's current time zone. SYSTEMTIME fields that form no real
// date or time make the conversion fail, which the setters rely on to keep their old value.
bool LocalToUtc(const SYSTEMTIME& local, int64_t* out) {
  SYSTEMTIME utc;
  if (!::TzSpecificLocalTimeToSystemTime(nullptr, &local, &utc)) return false;
  return ToFileTime(utc, out);
}

// A negative count has its top bit set, which FileTimeToSystemTime refuses, so it yields false
// rather than a date.
bool UtcToLocal(int64_t date, SYSTEMTIME* local) {
  FILETIME ft;
  ft.dwLowDateTime = (DWORD)date;
  ft.dwHighDateTime = (DWORD)((uint64_t)date >> 32);
  SYSTEMTIME utc;
  return ::FileTimeToSystemTime(&ft, &utc) && ::SystemTimeToTzSpecificLocalTime(nullptr, &utc, local);
}

}  // namespace

CTimeSelectionControl::CTimeSelectionControl() : m_date(GetCurrentFileTime()) { SetBorder(true); }

bool CTimeSelectionControl::Create(CWnd* parent, UINT id, UINT bitmapId) {
  // A bitmap that does not load does not fail the creation: the field works without its button
  // picture, which DrawButtonImage then skips.
  bool created = CreateControl(parent, id);
  if (created && parent) LoadImages(bitmapId);
  return created;
}

bool CTimeSelectionControl::LoadImages(UINT bitmapId) {
  CreateImageListFromBitmap(bitmapId, &m_images, 16);
  return m_images.m_hImageList != nullptr;
}

bool CTimeSelectionControl::PlaceAtDialogItem(UINT id) {
  if (!m_pParent || !m_pParent->IsWindowValid()) return false;
  HWND placeholder = ::GetDlgItem(m_pParent->m_hWnd, (int)id);
  if (!placeholder) return false;
  // The window rectangle comes in screen coordinates; mapping it as two points turns both corners
  // into the parent's client coordinates, which MoveWindow expects for a child.
  RECT r;
  ::GetWindowRect(placeholder, &r);
  ::MapWindowPoints(nullptr, m_pParent->m_hWnd, (POINT*)&r, 2);
  MoveWindow(r.left, r.top, r.right - r.left, r.bottom - r.top, FALSE);
  ::EnableWindow(placeholder, FALSE);
  ::ShowWindow(placeholder, SW_HIDE);
  SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  ::SetWindowPos(m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  return true;
}

// Does not call OnDateChanged, so a date set by the program is not reported as a user's change;
// TakeLocalDay makes that call itself. Typing under way stays on show until it is committed or
// dropped.
bool CTimeSelectionControl::SetDate(int64_t date) {
  m_date = date;
  m_bDateSet = true;
  Redraw();
  return true;
}

void CTimeSelectionControl::OnLButtonDown(UINT, CPoint point) {
  if (!IsWindowValid()) return;
  CRect client;
  GetClientRect(&client);
  if (!client.PtInRect(point)) return;
  if (::GetFocus() != m_hWnd) SetFocus();
  // Refused text stops the click here, so the drop-down does not open on top of a rejected entry.
  if (!CommitTyping()) return;
  OnDropDown();
}

// Until a date is set the field is blank, although m_date already holds the time of construction.
CKeelString CTimeSelectionControl::GetShownText() const {
  if (m_bTyping) return m_typed;
  return m_bDateSet ? FormatDate(m_date, !m_bDateOnly, false) : CKeelString("");
}

void CTimeSelectionControl::OnSetFocus(CWnd*) { Redraw(); }

void CTimeSelectionControl::OnKillFocus(CWnd*) {
  CommitTyping();
  Redraw();
}

LRESULT CTimeSelectionControl::OnGetDlgCodeMessage(WPARAM, LPARAM lParam) {
  // Claiming the arrows brings Up and Down to OnKeyDown instead of moving the focus between
  // controls. Tab is not claimed, so it leaves the field and OnKillFocus commits the text.
  LRESULT code = DLGC_WANTARROWS | DLGC_WANTCHARS;
  // While a date is being typed, Enter takes it (and then presses the default button) and Esc
  // drops it; the dialog gets them only afterwards.
  const MSG* msg = reinterpret_cast<const MSG*>(lParam);
  if (m_bTyping && msg != nullptr && msg->message == WM_KEYDOWN &&
      (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE)) {
    code |= DLGC_WANTMESSAGE;
  }
  return code;
}

// Keys pressed with Alt arrive as WM_SYSKEYDOWN, not WM_KEYDOWN. The rest must reach Default, or
// system keys such as Alt+F4 would stop working here.
LRESULT CTimeSelectionControl::OnSysKeyDownMessage(WPARAM wParam, LPARAM) {
  if (wParam == VK_DOWN || wParam == VK_UP) {
    DropDownByKey();
    return 0;
  }
  return Default();
}

void CTimeSelectionControl::OnKeyDown(UINT key, UINT, UINT) {
  switch (key) {
    case VK_F4:
    case VK_SPACE:
      DropDownByKey();
      return;
    case VK_UP:
    case VK_DOWN:
      // Committing first makes the step count from the day just typed, not from the one before it.
      if (CommitTyping()) StepDay(key == VK_DOWN ? 1 : -1);
      return;
    case VK_RETURN:
      // CommitTyping also returns true when nothing was typed, hence the separate test of
      // m_bTyping. A refused date does not press the button, so the user can try again.
      if (m_bTyping && CommitTyping()) PressDefaultButton();
      return;
    case VK_ESCAPE:
      // Clearing the flag is enough to bring the stored date back; the stale m_typed is emptied
      // when the next entry starts.
      m_bTyping = false;
      Redraw();
      return;
    default:
      Default();
  }
}

void CTimeSelectionControl::OnChar(UINT ch, UINT, UINT) {
  if (ch == VK_BACK) {
    // Deleting the last character leaves typing on with an empty text, so the field shows blank
    // rather than the old date.
    if (m_bTyping && !m_typed.IsEmpty()) m_typed.Truncate(m_typed.GetLength() - 1);
  } else if (IsDateEntryCharacter(ch)) {
    // The first character replaces the shown date instead of adding to it. Characters beyond the
    // length limit are dropped without ending the entry.
    if (!m_bTyping) m_typed = "";
    m_bTyping = true;
    if (m_typed.GetLength() < kDateEntryMaxLength) {
      const char typed[2] = {(char)ch, 0};
      m_typed += typed;
    }
  } else {
    return;
  }
  Redraw();
}

bool CTimeSelectionControl::CommitTyping() {
  if (!m_bTyping) return true;
  // Cleared before the date is taken: the redraw in SetDate would otherwise still show the typed
  // text, and a focus loss caused by OnDateChanged would commit the same text again.
  m_bTyping = false;
  SDateEntryDay day = {};
  const bool taken = ParseDateEntry(m_typed, &day) && TakeLocalDay(day);
  if (!taken) {
    ::MessageBeep(MB_OK);
    Redraw();
  }
  return taken;
}

bool CTimeSelectionControl::TakeLocalDay(const SDateEntryDay& day) {
  SYSTEMTIME local = {};
  // A date-only field starts from the zeroed structure, giving midnight; otherwise hour and minute
  // come from m_date. With 14:35:20 stored, a newly typed day is kept as 14:35:00 local time on
  // that day.
  if (!m_bDateOnly && !UtcToLocal(m_date, &local)) return false;
  local.wYear = (WORD)day.year;
  local.wMonth = (WORD)day.month;
  local.wDay = (WORD)day.day;
  local.wDayOfWeek = 0;
  local.wSecond = 0;
  local.wMilliseconds = 0;
  int64_t date = 0;
  if (!LocalToUtc(local, &date)) return false;
  SetDate(date);
  OnDateChanged();
  return true;
}

bool CTimeSelectionControl::StepDay(int32_t delta) {
  SYSTEMTIME local = {};
  // With no date set, the step starts from today, so Down gives tomorrow. TakeLocalDay still takes
  // the time of day from m_date.
  if (!UtcToLocal(m_bDateSet ? m_date : GetCurrentFileTime(), &local)) return false;
  SDateEntryDay day = {};
  if (!StepDateEntryDay(SDateEntryDay{local.wYear, local.wMonth, local.wDay}, delta, &day)) return false;
  return TakeLocalDay(day);
}

// The flag holds only while OnDropDown runs, so a subclass must read it inside that call. The
// object must outlive the call, because the flag is reset afterwards.
void CTimeSelectionControl::DropDownByKey() {
  if (!CommitTyping()) return;
  m_bDropDownByKey = true;
  OnDropDown();
  m_bDropDownByKey = false;
  // OnDropDown may have destroyed or hidden the window, so both are checked before the focus
  // returns to the field.
  if (IsWindowValid() && ::IsWindowVisible(m_hWnd)) SetFocus();
}

void CTimeSelectionControl::PressDefaultButton() {
  HWND dialog = ::GetParent(m_hWnd);
  if (dialog == nullptr) return;
  // The reply carries DC_HASDEFID in its high word only when the dialog has a default button,
  // whose id is then in the low word.
  const LRESULT defId = ::SendMessageA(dialog, DM_GETDEFID, 0, 0);
  if (HIWORD(defId) != DC_HASDEFID) return;
  HWND button = ::GetDlgItem(dialog, LOWORD(defId));
  if (button != nullptr && ::IsWindowEnabled(button)) {
    ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(LOWORD(defId), BN_CLICKED), (LPARAM)button);
  }
}

bool CTimeSelectionControl::DrawFrame(int left, int top, int right, int bottom, COLORREF colour, bool filled) {
  if (!m_surface.IsCreated()) return false;
  HDC dc = m_surface.GetDC();
  HPEN pen = ::CreatePen(PS_SOLID, 1, colour);
  HBRUSH brush = filled ? ::CreateSolidBrush(colour) : (HBRUSH)::GetStockObject(NULL_BRUSH);
  HGDIOBJ oldPen = ::SelectObject(dc, pen), oldBrush = ::SelectObject(dc, brush);
  bool drawn = ::RoundRect(dc, left, top, right, bottom, 8, 8) != FALSE;
  ::SelectObject(dc, oldPen);
  ::SelectObject(dc, oldBrush);
  ::DeleteObject(pen);
  // Only a brush created here is deleted; the stock one belongs to the system. Both old objects
  // are selected back first, because GDI does not delete a pen or brush still in use by a device
  // context.
  if (filled) ::DeleteObject(brush);
  return drawn;
}

bool CTimeSelectionControl::DrawButtonImage(int x, int y, int imageIndex) {
  if (!m_surface.IsCreated() || !m_images.m_hImageList) return false;
  return ImageList_DrawEx(m_images.m_hImageList, imageIndex, m_surface.GetDC(), x, y, 16, 16, CLR_DEFAULT,
                          CLR_DEFAULT, ILD_NORMAL) != FALSE;
}

bool CTimeSelectionControl::PaintDateText() {
  CKeelString text = GetShownText();
  if (text.IsEmpty() || !m_surface.IsCreated()) return false;
  CRect client;
  GetClientRect(&client);
  HDC dc = m_surface.GetDC();
  SIZE size = KeelGetTextExtentW(dc, text);
  // Centres the text: 13 pixels of text in a height of 22 start at 4. Text taller than the field
  // starts at the top.
  int y = size.cy < client.Height() ? (client.Height() - size.cy) / 2 : 0;
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, RGB(0, 0, 0));
  return KeelTextOutW(dc, 5, y, text);
}

bool CTimeSelectionControl::PaintButton() {
  CRect client;
  GetClientRect(&client);
  // The image is 16 pixels square and starts 20 from the right edge, leaving a gap of 4. A field
  // 22 high puts it at y 3.
  int y = client.Height() < 17 ? 0 : (client.Height() - 16) / 2;
  return DrawButtonImage(client.right - 20, y, 0);
}

void CTimeSelectionControl::OnPaint() {
  PaintField([this] {
    PaintDateText();
    PaintButton();
    if (::GetFocus() == m_hWnd && m_surface.IsCreated()) {
      // The focus mark surrounds the text, clear of the drop button.
      CRect client;
      GetClientRect(&client);
      // Ends 2 pixels short of the button image, which starts at right - 20. In a field too small
      // for it, the mark is left out.
      RECT mark = {2, 2, client.right - 22, client.bottom - 2};
      if (mark.right > mark.left && mark.bottom > mark.top) ::DrawFocusRect(m_surface.GetDC(), &mark);
    }
  });
}

CTimeSelectionTimePick::CTimeSelectionTimePick() : m_time(GetCurrentFileTime()) {}

// The time is taken even before the window exists, since the result of RefreshText is not passed
// on.
bool CTimeSelectionTimePick::SetTime(const SYSTEMTIME* localTime) {
  if (!localTime) return false;
  int64_t utc = 0;
  if (!LocalToUtc(*localTime, &utc)) return false;
  m_time = utc;
  RefreshText();
  return true;
}

bool CTimeSelectionTimePick::GetTime(SYSTEMTIME* out) const {
  if (!out || !UtcToLocal(m_time, out)) return false;
  out->wSecond = 0;
  out->wMilliseconds = 0;
  return true;
}

bool CTimeSelectionTimePick::RefreshText() {
  if (!IsWindowValid()) return false;
  CKeelString text = FormatTimeOfDay(m_time);
  SetWindowText(text.GetNarrowText());
  return true;
}

CKeelString CTimeSelectionTimePick::GetText() const { return CKeelString(GetWindowText().c_str()); }

bool CTimeSelectionTimePick::CommitText() {
  if (!IsWindowValid()) return false;
  int32_t hour = 0, minute = 0;
  SYSTEMTIME local;
  // Starting from the stored time keeps its local day; only the time of day is replaced.
  if (ParseTimeEntry(GetText(), &hour, &minute) && UtcToLocal(m_time, &local)) {
    local.wHour = (WORD)hour;
    local.wMinute = (WORD)minute;
    local.wSecond = 0;
    local.wMilliseconds = 0;
    SetTime(&local);  // an hour of 24 does not convert and leaves the time as it was
  }
  bool shown = RefreshText();
  // Runs for refused text too, so a subclass cannot take the call as proof that the time changed.
  OnTimeChanged();
  return shown;
}

// Receives virtual keys from OnKeyDown and characters from OnChar, whose codes overlap: 0x70 is
// both F1 and 'p'. GetText still returns the text as it was before this key. A committing key is
// not passed on to the edit.
bool CTimeSelectionTimePick::Filter(UINT code) {
  switch (FilterTimeEntryKey(code, GetText())) {
    case kTimeKeyPass: return true;
    case kTimeKeyCommit: CommitText(); return false;
    case kTimeKeySwallow: return false;
  }
  return false;
}

void CTimeSelectionTimePick::OnKeyDown(UINT key, UINT, UINT) {
  if (Filter(key)) Default();
}

void CTimeSelectionTimePick::OnChar(UINT ch, UINT, UINT) {
  if (Filter(ch)) Default();
}
