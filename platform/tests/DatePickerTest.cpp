// The month calendar: its days from a Sunday, selection by click, scrolling by months, and a
// paint manager whose colours and drawing a program replaces.
#include <gtest/gtest.h>

#include "platform/harness/GuiHarness.h"
#include "platform/kit/XTPDatePicker.h"

namespace {

// Drives a month calendar with real clicks inside a popup host window and checks both its state
// and its pixels. The fixture builds the host, puts the calendar in it as a child, installs the
// replacement paint manager and pins the view to December 2026. The tests then ask the month for
// day and triangle rectangles, click their centres, and read back the selection, captured colours
// or first visible month.
const COLORREF kSelected = RGB(255, 239, 196);
const COLORREF kWeekend = RGB(236, 245, 255);

// Paints weekend days and the selected day in colours of its own, as a program would.
class WeekendPaintManager : public CXTPDatePickerPaintManager {
 public:
  COLORREF GetSelectedDayBackColor() const override { return kSelected; }
  void DrawDay(CDC* dc, CXTPDatePickerItemDay* day) override {
    int dow = day->GetDate().GetDayOfWeek();
    // Day of week runs from 1 for Sunday to 7 for Saturday. The selected day is left to the base
    // drawing, so a selected Sunday does not get the weekend fill.
    if (!day->IsSelected() && !day->IsOtherMonth() && (dow == 1 || dow == 7)) {
      dc->FillSolidRect(&day->GetRect(), kWeekend);
      return;
    }
    CXTPDatePickerPaintManager::DrawDay(dc, day);
  }
};

class DatePickerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host.CreateEx(0, nullptr, "calendar", WS_POPUP | WS_VISIBLE, CRect(50, 50, 290, 250), nullptr, 0));
    ASSERT_TRUE(calendar.Create(WS_VISIBLE, CRect(0, 0, 240, 200), &host, 1));
    calendar.SetPaintManager(new WeekendPaintManager);
    calendar.SetHighlightToday(false);
    // A fixed month keeps the expected dates independent of the day the test runs.
    calendar.EnsureVisible(COleDateTime(2026, 12, 1, 0, 0, 0));
  }
  // Skips days of neighbouring months, because the grid also holds those: for December 2026 it
  // begins at November 29, so day 29 would otherwise match too early. Returns null when the month
  // has no such day.
  CXTPDatePickerItemDay* DayOf(int d) {
    CXTPDatePickerItemMonth* month = calendar.GetMonth(0);
    for (int i = 0; i < month->GetDayCount(); ++i)
      if (!month->GetDay(i)->IsOtherMonth() && month->GetDay(i)->GetDate().GetDay() == d) return month->GetDay(i);
    return nullptr;
  }
  CWnd host;
  CXTPDatePickerControl calendar;
};

TEST_F(DatePickerTest, DaysStartOnASundayAndClicksSelect) {
  CXTPDatePickerItemMonth* month = calendar.GetMonth(0);
  EXPECT_EQ(1, month->GetDay(0)->GetDate().GetDayOfWeek());
  EXPECT_EQ(COleDateTime(2026, 11, 29, 0, 0, 0).m_dt, month->GetDay(0)->GetDate().m_dt);
  CPoint p = DayOf(15)->GetRect().CenterPoint();
  gui::Click(calendar.m_hWnd, p.x, p.y);
  COleDateTime first, last;
  ASSERT_TRUE(calendar.GetSelRange(&first, &last));
  EXPECT_EQ(15, first.GetDay());
  EXPECT_EQ(first.m_dt, last.m_dt);
  gui::Picture picture = gui::Capture(calendar.m_hWnd, true);
  struct Case { int day; COLORREF color; };
  // In December 2026 the 15th is a Tuesday, the 13th a Sunday and the 19th a Saturday.
  const Case cases[] = {{15, kSelected}, {13, kWeekend}, {19, kWeekend}};
  for (const Case& c : cases) EXPECT_EQ(c.color, picture.ColorAt(DayOf(c.day)->GetRect().left + 2, DayOf(c.day)->GetRect().top + 2)) << c.day;
}

TEST_F(DatePickerTest, TrianglesScrollByMonths) {
  struct Case { bool right; int year; int month; };
  // The steps build on each other from December 2026 and cross the year boundary in both
  // directions.
  const Case cases[] = {{true, 2027, 1}, {true, 2027, 2}, {false, 2027, 1}, {false, 2026, 12}, {false, 2026, 11}};
  for (const Case& c : cases) {
    CXTPDatePickerItemMonth* month = calendar.GetMonth(0);
    CPoint p = (c.right ? month->GetRightTriangleRect() : month->GetLeftTriangleRect()).CenterPoint();
    gui::Click(calendar.m_hWnd, p.x, p.y);
    EXPECT_EQ(c.year, calendar.GetFirstMonthDate().GetYear());
    EXPECT_EQ(c.month, calendar.GetFirstMonthDate().GetMonth());
  }
}

}  // namespace
