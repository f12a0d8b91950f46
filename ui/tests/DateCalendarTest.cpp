// The date field's drop-down calendar under Wine: a real click on the field drops it down on the
// field's date, real clicks on its arrows scroll it with the selection following, a click on a
// day picks that day, and days and the month header are painted in the program's colours.
#include <gtest/gtest.h>

#include <memory>

#include "foundation/DateTime.h"
#include "ui/DateCalendarControl.h"
#include "ui/TimeSelectionControl.h"
#include "ui/core/CalendarMonth.h"
#include "ui/tests/RealInput.h"

namespace {

// A date field that drops its calendar down below itself, as the program's date fields do.
class CalendarField : public CTimeSelectionControl {
 public:
  CWnd popup;
  std::unique_ptr<CDateCalendarControl> calendar;
  void OnDropDown() override {
    CRect r;
    GetWindowRect(&r);
    if (!popup.m_hWnd)
      popup.CreateEx(WS_EX_TOOLWINDOW, nullptr, "", WS_POPUP | WS_BORDER, r.left, r.bottom, 210, 180, GetParent()->m_hWnd, nullptr);
    calendar.reset(new CDateCalendarControl);
    calendar->Create(WS_VISIBLE, CRect(0, 0, 208, 178), &popup, 1);
    calendar->SelectDate(GetDate());
    popup.ShowWindow(SW_SHOWNOACTIVATE);
    popup.UpdateWindow();
  }
};

int64_t LocalDay(int year, int month, int day) {
  int64_t date = 0;
  CalendarDayToFileTime(year, month, day, &date);
  return date + 10 * 3600 * 10000000LL;  // ten hours later on the same day
}

OsSystemTime Local(int64_t date) {
  OsSystemTime t = {};
  FileTimeToLocalSystemTime(date, &t);
  return t;
}

CRect DayRect(CDateCalendarControl* calendar, int month, int day) {
  CXTPDatePickerItemMonth* shown = calendar->GetMonth(0);
  for (int i = 0; i < shown->GetDayCount(); ++i) {
    const COleDateTime& d = shown->GetDay(i)->GetDate();
    if (d.GetMonth() == month && d.GetDay() == day) return shown->GetDay(i)->GetRect();
  }
  return CRect();
}

class DateCalendarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host.CreateEx(0, nullptr, "calendar", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 60, 60, 400, 320, nullptr, nullptr));
    ASSERT_TRUE(field.Create(&host, 70, 0));
    field.MoveWindow(10, 10, 200, 22);
  }
  void TearDown() override {
    field.calendar.reset();
    if (field.popup.m_hWnd) field.popup.DestroyWindow();
    host.DestroyWindow();
  }
  CWnd host;
  CalendarField field;
};

TEST_F(DateCalendarTest, DropsDownOnTheFieldsDateAndTheSelectionFollowsTheMonths) {
  field.SetDate(LocalDay(2024, 1, 31));
  realinput::ClickAt(field.m_hWnd, 60, 10);
  ASSERT_TRUE(gui::PumpUntil([&] { return field.popup.m_hWnd && field.popup.IsWindowVisible(); }));
  CDateCalendarControl* calendar = field.calendar.get();
  int64_t selected = 0;
  ASSERT_TRUE(calendar->GetSelectedDate(&selected));
  EXPECT_EQ(31, Local(selected).wDay);
  EXPECT_EQ(1, Local(selected).wMonth);

  // The right arrow, clicked as a person would: January 31 becomes February 29 of a leap year,
  // then March keeps the 29th; the left arrow goes back to February.
  struct Step { bool right; int month, day; };
  const Step steps[] = {{true, 2, 29}, {true, 3, 29}, {false, 2, 29}};
  for (const Step& s : steps) {
    CXTPDatePickerItemMonth* month = calendar->GetMonth(0);
    CPoint arrow = (s.right ? month->GetRightTriangleRect() : month->GetLeftTriangleRect()).CenterPoint();
    realinput::ClickAt(calendar->m_hWnd, arrow.x, arrow.y);
    ASSERT_TRUE(gui::PumpUntil([&] {
      int64_t first = 0;
      calendar->GetFirstMonthDate(&first);
      return Local(first).wMonth == s.month;
    }));
    ASSERT_TRUE(calendar->GetSelectedDate(&selected));
    EXPECT_EQ(s.month, Local(selected).wMonth);
    EXPECT_EQ(s.day, Local(selected).wDay);
  }

  // A click on a day picks it; the day stands for its local 01:01:01.001.
  CPoint tenth = DayRect(calendar, 2, 10).CenterPoint();
  realinput::ClickAt(calendar->m_hWnd, tenth.x, tenth.y);
  ASSERT_TRUE(gui::PumpUntil([&] {
    calendar->GetSelectedDate(&selected);
    return Local(selected).wDay == 10;
  }));
  EXPECT_EQ(1, Local(selected).wHour);
  EXPECT_EQ(1, Local(selected).wMinute);
  EXPECT_TRUE(calendar->SelectDayInFirstMonth(31) == false);  // February has no 31st
  EXPECT_TRUE(calendar->SelectDayInFirstMonth(3));
  calendar->GetSelectedDate(&selected);
  EXPECT_EQ(3, Local(selected).wDay);

  // The picked day at the time of day that the time entry holds.
  CTimeSelectionTimePick time;
  ASSERT_TRUE(time.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(10, 40, 110, 62), &host, 71));
  SYSTEMTIME local = {};
  local.wYear = 2020;
  local.wMonth = 6;
  local.wDay = 1;
  local.wHour = 14;
  local.wMinute = 30;
  ASSERT_TRUE(time.SetTime(&local));
  OsSystemTime combined = Local(CombineCalendarDateAndTime(calendar, &time));
  EXPECT_EQ(2024, combined.wYear);
  EXPECT_EQ(2, combined.wMonth);
  EXPECT_EQ(3, combined.wDay);
  EXPECT_EQ(14, combined.wHour);
  EXPECT_EQ(30, combined.wMinute);
  EXPECT_EQ(0, CombineCalendarDateAndTime(nullptr, &time));
}

TEST_F(DateCalendarTest, DaysAndHeaderInTheProgramsColours) {
  field.SetDate(LocalDay(2024, 2, 14));  // a Wednesday; February 2024 starts on a Thursday
  realinput::ClickAt(field.m_hWnd, 60, 10);
  ASSERT_TRUE(gui::PumpUntil([&] { return field.popup.m_hWnd && field.popup.IsWindowVisible(); }));
  CDateCalendarControl* calendar = field.calendar.get();
  calendar->RedrawWindow();
  gui::Picture picture = gui::Capture(calendar->m_hWnd, true);
  ASSERT_FALSE(picture.Empty());
  struct Case { int day; COLORREF inside; };
  const Case cases[] = {
      {14, RGB(255, 239, 196)},  // the selected day
      {17, RGB(236, 245, 255)},  // a Saturday
      {18, RGB(236, 245, 255)},  // a Sunday
      {15, RGB(255, 255, 255)},  // a weekday
  };
  for (const Case& c : cases) {
    CRect cell = DayRect(calendar, 2, c.day);
    EXPECT_EQ(c.inside, picture.ColorAt(cell.left + 2, cell.top + 2)) << c.day;
  }
  CRect selectedCell = DayRect(calendar, 2, 14);
  EXPECT_EQ(RGB(224, 160, 0), picture.ColorAt(selectedCell.left, selectedCell.top + 3));
  // The header band is white with a black rule along its bottom.
  const CRect& header = calendar->GetMonth(0)->GetHeaderRect();
  EXPECT_EQ(RGB(255, 255, 255), picture.ColorAt(header.left + 30, header.top + 2));
  EXPECT_EQ(RGB(0, 0, 0), picture.ColorAt(header.left + 30, header.bottom - 1));
}

}  // namespace
