// A dialog's date field worked as a user works it, inside a driven dialog (gui::WhileModal): a
// real click on the field's drop button, then, in the calendar that opens, a click on a day of
// the month it shows and on OK. What the field shows afterwards is read back.
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "foundation/DateTime.h"
#include "platform/framework/OleDateTime.h"
#include "platform/harness/GuiHarness.h"
#include "resources/shell_windows_resource.h"
#include "ui/TimeSelectionControl.h"

namespace datefield {

// The centre of a day's cell in the month calendar, which shows six weeks from the Sunday on
// or before the 1st under a 24-pixel title and an 18-pixel row of weekday names.
inline POINT DayCell(HWND calendar, int year, int month, int day) {
  RECT client = {};
  ::GetClientRect(calendar, &client);
  const int cellWidth = client.right / 7;
  const int cellHeight = (client.bottom - 42) / 6;
  const int left = (client.right - 7 * cellWidth) / 2;
  const int index = COleDateTime(year, month, 1, 0, 0, 0).GetDayOfWeek() - 1 + day - 1;
  return POINT{left + (index % 7) * cellWidth + cellWidth / 2, 42 + (index / 7) * cellHeight + cellHeight / 2};
}

// The visible date fields of a dialog, from the top and then from the left.
inline std::vector<CTimeSelectionControl*> FieldsOf(HWND dialog) {
  std::vector<CTimeSelectionControl*> fields;
  ::EnumChildWindows(dialog, [](HWND child, LPARAM data) -> BOOL {
    auto* field = dynamic_cast<CTimeSelectionControl*>(CWnd::FromHandlePermanent(child));
    if (field != nullptr && ::IsWindowVisible(child)) {
      reinterpret_cast<std::vector<CTimeSelectionControl*>*>(data)->push_back(field);
    }
    return TRUE;
  }, (LPARAM)&fields);
  auto place = [](CTimeSelectionControl* field) {
    RECT r = {};
    ::GetWindowRect(field->m_hWnd, &r);
    return std::make_pair(r.top, r.left);
  };
  std::sort(fields.begin(), fields.end(), [&](auto* a, auto* b) { return place(a) < place(b); });
  return fields;
}

// The calendar of a date field: a shown dialog of this thread that holds the month calendar.
inline HWND ShownCalendar() {
  HWND found = nullptr;
  ::EnumThreadWindows(::GetCurrentThreadId(), [](HWND top, LPARAM data) -> BOOL {
    if (::IsWindowVisible(top) && ::GetDlgItem(top, IDC_CALENDAR_MONTH) != nullptr) {
      *reinterpret_cast<HWND*>(data) = top;
    }
    return *reinterpret_cast<HWND*>(data) == nullptr;
  }, (LPARAM)&found);
  return found;
}

struct SPicked {
  bool buttonShown = false;    // the field has its drop button's image
  bool calendarShown = false;  // the click opened the calendar
  int64_t before = 0;          // the field's date when the calendar opened
  int64_t date = 0;            // the field's date afterwards
  std::string shown;           // the field's text afterwards
};

// The calendar runs its own modal loop inside the click's dispatch; a timer of this thread works
// it from inside that loop once it shows (and not before: the click's own pumping may run the
// timer before the click has landed).
struct SCalendarDrive {
  std::function<void(HWND)> drive;
  UINT_PTR timer = 0;
};

inline SCalendarDrive*& PendingCalendarDrive() {
  static SCalendarDrive* pending = nullptr;
  return pending;
}

inline void CALLBACK CalendarDriveTimer(HWND, UINT, UINT_PTR id, DWORD) {
  SCalendarDrive* pending = PendingCalendarDrive();
  HWND calendar = ShownCalendar();
  if (pending == nullptr || calendar == nullptr) return;
  ::KillTimer(nullptr, id);
  PendingCalendarDrive() = nullptr;
  pending->drive(calendar);
  // Input that went astray must not leave the test waiting on an open calendar.
  if (::IsWindow(calendar) && ::IsWindowVisible(calendar)) ::PostMessageA(calendar, WM_COMMAND, IDCANCEL, 0);
}

// Works the index-th date field of the dialog: picks the day of the month the calendar opens at.
inline SPicked PickDay(HWND dialog, size_t index, int day) {
  SPicked picked;
  std::vector<CTimeSelectionControl*> fields = FieldsOf(dialog);
  if (index >= fields.size()) return picked;
  CTimeSelectionControl* field = fields[index];
  picked.buttonShown = ImageList_GetImageCount(field->GetButtonImages()->m_hImageList) > 0;
  picked.before = field->GetDate();
  OsSystemTime opened = {};
  FileTimeToLocalSystemTime(picked.before, &opened);
  RECT client = {};
  ::GetClientRect(field->m_hWnd, &client);
  SCalendarDrive pending;
  pending.drive = [&](HWND calendar) {
    picked.calendarShown = true;
    HWND month = ::GetDlgItem(calendar, IDC_CALENDAR_MONTH);
    const POINT cell = DayCell(month, opened.wYear, opened.wMonth, day);
    gui::Click(month, cell.x, cell.y);
    HWND ok = ::GetDlgItem(calendar, IDOK);
    RECT r = {};
    ::GetClientRect(ok, &r);
    gui::Click(ok, r.right / 2, r.bottom / 2);
  };
  PendingCalendarDrive() = &pending;
  pending.timer = ::SetTimer(nullptr, 0, 30, CalendarDriveTimer);
  // The drop button: the image 20 pixels left of the right edge.
  gui::Click(field->m_hWnd, client.right - 12, client.bottom / 2);
  gui::PumpUntil([&] { return PendingCalendarDrive() == nullptr; }, 3000);
  if (PendingCalendarDrive() != nullptr) {
    ::KillTimer(nullptr, pending.timer);
    PendingCalendarDrive() = nullptr;
  }
  picked.date = field->GetDate();
  CKeelString shown = field->GetShownText();
  picked.shown = shown.IsEmpty() ? std::string() : std::string(shown.GetNarrowText());
  return picked;
}

// From a driver thread (modal::WhileDriving): the window that has the keyboard focus in the
// thread that runs the dialogs.
inline HWND FocusOf(DWORD thread) {
  GUITHREADINFO info = {};
  info.cbSize = sizeof info;
  return ::GetGUIThreadInfo(thread, &info) ? info.hwndFocus : nullptr;
}

// From a driver thread: key pressed with Alt held, through the system's input queue.
inline void PressWithAlt(WORD key) {
  INPUT in[4] = {};
  const WORD keys[4] = {VK_MENU, key, key, VK_MENU};
  for (int i = 0; i < 4; ++i) {
    in[i].type = INPUT_KEYBOARD;
    in[i].ki.wVk = keys[i];
    in[i].ki.wScan = (WORD)::MapVirtualKeyA(keys[i], 0);
    in[i].ki.dwFlags = i >= 2 ? KEYEVENTF_KEYUP : 0;
  }
  ::SendInput(4, in, sizeof(INPUT));
  ::Sleep(100);
}

// The local calendar day of a date, as "year-month-day".
inline std::string LocalDay(int64_t date) {
  OsSystemTime local = {};
  if (!FileTimeToLocalSystemTime(date, &local)) return "";
  char text[32];
  snprintf(text, sizeof text, "%d-%d-%d", local.wYear, local.wMonth, local.wDay);
  return text;
}

// "year-month-day" of the given day in the month of the date.
inline std::string DayOfMonth(int64_t date, int day) {
  OsSystemTime local = {};
  if (!FileTimeToLocalSystemTime(date, &local)) return "";
  char text[32];
  snprintf(text, sizeof text, "%d-%d-%d", local.wYear, local.wMonth, day);
  return text;
}

}  // namespace datefield
