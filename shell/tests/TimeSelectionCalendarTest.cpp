// The date field's calendar under Wine with real input: where it opens near the screen's
// corner, a day picked in a date-only field, a typed time in a date-and-time field, Enter
// taking the time without closing, Cancel changing nothing, a day picked with the keys; the
// field's own keys: typed
// dates, refusals, Up and Down, and the keys that open the calendar below it.
#include <gtest/gtest.h>

#include <atomic>

#include "foundation/DateFormat.h"
#include "foundation/DateTime.h"
#include "platform/harness/GuiHarness.h"
#include "resources/resource.h"
#include "resources/shell_windows_resource.h"
#include "shell/MainFrame.h"
#include "shell/TimeSelection.h"
#include "shell/tests/DateFieldCheck.h"
#include "shell/tests/ModalDriver.h"
#include "ui/tests/RealInput.h"

namespace {

class CCountingField : public CTimeSelection {
 public:
  void OnDateChanged() override { ++changes; }
  int changes = 0;
};

int64_t Local(int year, int month, int day, int hour = 0, int minute = 0) {
  OsSystemTime fields = {};
  fields.wYear = (uint16_t)year;
  fields.wMonth = (uint16_t)month;
  fields.wDay = (uint16_t)day;
  fields.wHour = (uint16_t)hour;
  fields.wMinute = (uint16_t)minute;
  int64_t date = 0;
  LocalSystemTimeToFileTime(fields, &date);
  return date;
}

std::string Text(CKeelString text) { return text.IsEmpty() ? std::string() : std::string(text.GetNarrowText()); }

class TimeSelectionCalendarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RECT desktop = {};
    ::GetClientRect(::GetDesktopWindow(), &desktop);
    m_desktop = desktop;
    // The field lies in the screen's bottom-right corner.
    ASSERT_TRUE(m_host.CreateEx(0, nullptr, "date host", WS_POPUP | WS_VISIBLE | WS_BORDER,
                                CRect(desktop.right - 240, desktop.bottom - 40, desktop.right - 10, desktop.bottom - 4),
                                nullptr, 0));
    m_field.m_pMainFrame = &m_frame;
    ASSERT_TRUE(m_field.CreateControl(&m_host, 400));
    m_field.MoveWindow(4, 4, 220, 24);
    m_field.SetDate(Local(2026, 3, 14, 12, 0));
  }
  void TearDown() override { m_host.DestroyWindow(); }

  // Clicks the field; drive() gets the calendar once it shows.
  void Open(const std::function<void(HWND)>& drive) {
    const DWORD thread = ::GetCurrentThreadId();
    modal::WhileDriving(
        [&] {
          HWND calendar = modal::WaitForDialog(thread, "");
          if (calendar != nullptr) drive(calendar);
        },
        [&] {
          realinput::ClickAt(m_field.m_hWnd, 200, 12);
          gui::PumpUntil([&] { return modal::WaitForDialog(thread, "", nullptr, 0) == nullptr; }, 10000);
          return 0;
        });
  }

  void PickDay(HWND calendar, int day) {
    HWND month = ::GetDlgItem(calendar, IDC_CALENDAR_MONTH);
    POINT cell = datefield::DayCell(month, 2026, 3, day);
    modal::Click(month, cell.x, cell.y);
  }

  RECT m_desktop = {};
  CMainFrame m_frame;
  CWnd m_host;
  CCountingField m_field;
};

TEST_F(TimeSelectionCalendarTest, NearTheCornerItOpensOnTheDesktopAndADateOnlyFieldTakesMidnight) {
  m_field.m_bDateOnly = true;
  RECT placed = {};
  POINT pointer = {};
  bool timeShown = true;
  Open([&](HWND calendar) {
    ::GetWindowRect(calendar, &placed);
    ::GetCursorPos(&pointer);
    timeShown = ::IsWindowVisible(::GetDlgItem(calendar, IDC_CALENDAR_TIME)) != FALSE;
    PickDay(calendar, 10);
    modal::ClickControl(calendar, IDOK);
  });
  EXPECT_EQ(m_desktop.bottom - 29, placed.bottom);  // moved up, clear of the taskbar's place
  EXPECT_EQ(pointer.x, placed.right);               // opens to the left of the pointer
  EXPECT_FALSE(timeShown);
  EXPECT_EQ(1, m_field.changes);
  EXPECT_EQ(Local(2026, 3, 10), m_field.GetDate());
}

TEST_F(TimeSelectionCalendarTest, ATypedTimeIsTakenOnEnterAndTheDayAndTimeOnOk) {
  bool openAfterEnter = false;
  std::string timeText;
  Open([&](HWND calendar) {
    PickDay(calendar, 20);
    modal::ClickControl(calendar, IDC_CALENDAR_TIME);
    modal::PressKey(VK_END);
    for (int i = 0; i < 10; ++i) modal::PressKey(VK_BACK);
    modal::Type("1030p");
    modal::PressKey(VK_RETURN);
    openAfterEnter = ::IsWindowVisible(calendar) != FALSE;
    timeText = modal::ControlText(calendar, IDC_CALENDAR_TIME);
    modal::ClickControl(calendar, IDOK);
  });
  EXPECT_TRUE(openAfterEnter);
  EXPECT_EQ("10:30 PM", timeText);
  EXPECT_EQ(1, m_field.changes);
  EXPECT_EQ(Local(2026, 3, 20, 22, 30), m_field.GetDate());
}

TEST_F(TimeSelectionCalendarTest, CancelChangesNothingAndTellsNobody) {
  const int64_t before = m_field.GetDate();
  Open([&](HWND calendar) {
    PickDay(calendar, 3);
    modal::ClickControl(calendar, IDCANCEL);
  });
  EXPECT_EQ(0, m_field.changes);
  EXPECT_EQ(before, m_field.GetDate());
}

// The field's keys, pressed through the system's input queue while it has the focus: a typed
// date is taken on Enter or when the focus leaves, one that is no day is refused and the date
// stays, Esc drops the typing, Down and Up step a day; each change is told once.
TEST_F(TimeSelectionCalendarTest, TheFieldTakesTypedDatesAndStepsADayByKeys) {
  struct Step {
    const char* typed;
    UINT key;  // 0: the focus moves to the host window instead
    int64_t date;
    int changes;
  };
  const Step steps[] = {
      {"12052026", VK_RETURN, Local(2026, 12, 5, 12, 0), 1},
      {"02302026", VK_RETURN, Local(2026, 12, 5, 12, 0), 1},  // no 30 February: refused
      {"99", VK_RETURN, Local(2026, 12, 5, 12, 0), 1},        // no date at all
      {"1/1/30", VK_RETURN, Local(1930, 1, 1, 12, 0), 2},     // two-digit year
      {"0704", VK_ESCAPE, Local(1930, 1, 1, 12, 0), 2},
      {"", VK_DOWN, Local(1930, 1, 2, 12, 0), 3},
      {"", VK_UP, Local(1930, 1, 1, 12, 0), 4},
      {"07042026", 0, Local(2026, 7, 4, 12, 0), 5},
  };
  for (const Step& step : steps) {
    gui::PostKey(m_field.m_hWnd, VK_SHIFT);  // gives the field the focus
    gui::SettleInput();
    ASSERT_EQ(m_field.m_hWnd, ::GetFocus());
    gui::TypeText(m_field.m_hWnd, step.typed);
    if (*step.typed != 0) {
      EXPECT_EQ(std::string(step.typed), Text(m_field.GetShownText()));
    }
    if (step.key != 0) {
      gui::PostKey(m_field.m_hWnd, step.key);
      gui::SettleInput();
    } else {
      m_host.SetFocus();
    }
    EXPECT_EQ(step.date, m_field.GetDate()) << step.typed << " " << step.key;
    EXPECT_EQ(step.changes, m_field.changes) << step.typed << " " << step.key;
    EXPECT_EQ(Text(FormatDate(step.date, true, false)), Text(m_field.GetShownText())) << step.typed;
  }
}

// Alt+Down, F4 and Space open the calendar under the field's right end (the pointer is far
// away), and Esc closes it without a change.
TEST_F(TimeSelectionCalendarTest, KeysOpenTheCalendarBelowTheFieldAndEscClosesIt) {
  const DWORD thread = ::GetCurrentThreadId();
  RECT field = {};
  ::GetWindowRect(m_field.m_hWnd, &field);
  const int64_t before = m_field.GetDate();
  struct Case {
    UINT key, modifier;
  };
  for (const Case& c : {Case{VK_DOWN, VK_MENU}, Case{VK_F4, 0}, Case{VK_SPACE, 0}}) {
    realinput::MoveTo(5, 5);
    std::atomic<bool> done{false};
    bool shown = false, closed = false;
    RECT placed = {};
    modal::WhileDriving(
        [&] {
          HWND calendar = modal::WaitForDialog(thread, "", nullptr, 3000);
          if (calendar != nullptr) {
            shown = true;
            ::GetWindowRect(calendar, &placed);
            modal::PressKey(VK_ESCAPE);
            closed = modal::WaitGone(calendar, 3000);
            if (!closed) ::PostMessageA(calendar, WM_COMMAND, IDCANCEL, 0);
          }
          done = true;
        },
        [&] {
          gui::PostKey(m_field.m_hWnd, c.key, c.modifier);
          gui::PumpUntil([&] { return done.load(); }, 10000);
          return 0;
        });
    EXPECT_TRUE(shown) << c.key;
    EXPECT_TRUE(closed) << c.key;
    EXPECT_EQ(field.right, placed.right) << c.key;
    EXPECT_EQ(0, m_field.changes) << c.key;
    EXPECT_EQ(before, m_field.GetDate()) << c.key;
  }
}

// Without the mouse: F4 opens the calendar with the focus in the time entry, where Down and Up
// step a week and Page Down a month while Left only moves the caret; after Tab, on OK, Left and
// Right step a day.
TEST_F(TimeSelectionCalendarTest, KeysPickTheDayInTheCalendar) {
  const DWORD thread = ::GetCurrentThreadId();
  std::atomic<bool> done{false};
  modal::WhileDriving(
      [&] {
        HWND calendar = modal::WaitForDialog(thread, "", nullptr, 3000);
        if (calendar != nullptr) {
          for (WORD key : {VK_DOWN, VK_DOWN, VK_NEXT, VK_UP, VK_LEFT, VK_TAB, VK_LEFT, VK_LEFT, VK_RIGHT}) {
            modal::PressKey(key);
          }
          modal::ClickControl(calendar, IDOK);
          if (!modal::WaitGone(calendar, 3000)) ::PostMessageA(calendar, WM_COMMAND, IDCANCEL, 0);
        }
        done = true;
      },
      [&] {
        gui::PostKey(m_field.m_hWnd, VK_F4);
        gui::PumpUntil([&] { return done.load(); }, 10000);
        return 0;
      });
  // March 14: 21, 28, April 28, 21, (caret), (OK) 20, 19, 20; the time of day kept.
  EXPECT_EQ(1, m_field.changes);
  EXPECT_EQ(Local(2026, 4, 20, 12, 0), m_field.GetDate());
}

}  // namespace
