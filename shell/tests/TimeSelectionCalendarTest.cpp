// The date field's calendar under Wine with real input: where it opens near the screen's
// corner, a day picked in a date-only field, a typed time in a date-and-time field, Enter
// taking the time without closing, and Cancel changing nothing.
#include <gtest/gtest.h>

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

}  // namespace
