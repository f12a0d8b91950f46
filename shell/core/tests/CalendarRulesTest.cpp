// The calendar pop-up's chosen date and its placement on the desktop.

#include <gtest/gtest.h>

#include "foundation/DateTime.h"
#include "foundation/tests/TimeZoneScope.h"
#include "shell/core/CalendarRules.h"

namespace {

OsSystemTime Fields(int y, int mo, int d, int h, int mi, int s, int ms) {
  OsSystemTime f = {static_cast<uint16_t>(y), static_cast<uint16_t>(mo), 0,
                    static_cast<uint16_t>(d), static_cast<uint16_t>(h),  static_cast<uint16_t>(mi),
                    static_cast<uint16_t>(s), static_cast<uint16_t>(ms)};
  return f;
}

int64_t Local(int y, int mo, int d, int h = 0, int mi = 0) {
  int64_t date = 0;
  EXPECT_TRUE(LocalSystemTimeToFileTime(Fields(y, mo, d, h, mi, 0, 0), &date));
  return date;
}

TEST(CalendarRulesTest, TheChosenDateIsLocalWithSecondsZero) {
  TimeZoneScope zone(kTestTimeZone);
  const OsSystemTime day = Fields(2024, 11, 3, 4, 5, 6, 7);  // the zone leaves summer time
  const OsSystemTime time = Fields(2001, 2, 3, 22, 30, 45, 500);
  EXPECT_EQ(Local(2024, 11, 3, 22, 30), GetCalendarChosenDate(day, time, false));
  EXPECT_EQ(Local(2024, 11, 3), GetCalendarChosenDate(day, time, true));
  EXPECT_EQ(0, GetCalendarChosenDate(Fields(2024, 2, 30, 0, 0, 0, 0), time, false));
}

// The template's controls in pixels, the window at the origin.
SCalendarLayout TemplateLayout() {
  SCalendarLayout layout = {
      {0, 0, 260, 245},    // window, still wider than its controls need
      {4, 180, 246, 204},  // time entry
      {4, 212, 116, 240},  // OK
      {134, 212, 246, 240},  // Cancel
      {6, 6, 246, 170},    // month calendar
  };
  return layout;
}

TEST(CalendarRulesTest, OpensLeftOfAndBelowThePointerAndStaysOnTheDesktop) {
  struct Case {
    bool dateOnly;
    int32_t x, y;
    int32_t left, top;
  } cases[] = {
      // Width 250 (margins of 4); height 252 with the time entry (12 below OK), 221 without.
      {false, 600, 100, 350, 100},
      {true, 600, 100, 350, 100},
      {false, 1020, 760, 770, 768 - 29 - 252},  // moved up, 29 pixels clear of the bottom
      {true, 1020, 760, 770, 768 - 29 - 221},
      {false, 1100, 100, 1024 - 250, 100},  // moved left into the desktop
      {false, 100, -50, -150, -50},         // never clamped at the top or left
  };
  for (const Case& c : cases) {
    SCalendarLayout layout = TemplateLayout();
    PlaceCalendar(&layout, c.dateOnly, c.x, c.y, 1024, 768);
    EXPECT_EQ(c.left, layout.window.left) << c.x << "," << c.y;
    EXPECT_EQ(c.top, layout.window.top) << c.x << "," << c.y;
    EXPECT_EQ(250, layout.window.right - layout.window.left);
    EXPECT_EQ(c.dateOnly ? 221 : 252, layout.window.bottom - layout.window.top);
    // The month calendar travels with the window; in a date-only field the buttons sit 12
    // pixels below it, with their sizes and horizontal places kept.
    EXPECT_EQ(c.left + 6, layout.monthCalendar.left);
    const int32_t buttonTop = c.dateOnly ? layout.monthCalendar.bottom + 12 : c.top + 212;
    EXPECT_EQ(buttonTop, layout.okButton.top);
    EXPECT_EQ(buttonTop + 28, layout.okButton.bottom);
    EXPECT_EQ(buttonTop, layout.cancelButton.top);
    EXPECT_EQ(c.left + 134, layout.cancelButton.left);
  }
}

// The keys' moves across the ends of months and years, a leap day, a month that is shorter than
// the day, and the ends of the years the calendar can show.
TEST(CalendarRulesTest, KeysMoveTheDayByADayAWeekOrAMonth) {
  struct Case {
    int y, mo, d;
    ECalendarMove move;
    bool moved;
    int toY, toMo, toD;
  } cases[] = {
      {2026, 3, 14, kCalendarDayBack, true, 2026, 3, 13},
      {2026, 3, 1, kCalendarDayBack, true, 2026, 2, 28},
      {2026, 12, 31, kCalendarDayOn, true, 2027, 1, 1},
      {2024, 2, 26, kCalendarWeekOn, true, 2024, 3, 4},  // through February 29
      {2026, 1, 3, kCalendarWeekBack, true, 2025, 12, 27},
      {2026, 1, 31, kCalendarMonthOn, true, 2026, 2, 28},
      {2024, 3, 31, kCalendarMonthBack, true, 2024, 2, 29},
      {2026, 1, 15, kCalendarMonthBack, true, 2025, 12, 15},
      {2026, 12, 15, kCalendarMonthOn, true, 2027, 1, 15},
      {1601, 1, 1, kCalendarDayBack, false, 0, 0, 0},
      {1601, 1, 20, kCalendarMonthBack, false, 0, 0, 0},
      {9999, 12, 31, kCalendarDayOn, false, 0, 0, 0},
      {9999, 12, 1, kCalendarMonthOn, false, 0, 0, 0},
      {2026, 2, 30, kCalendarDayOn, false, 0, 0, 0},  // no day
  };
  for (const Case& c : cases) {
    OsSystemTime out = {7, 7, 7, 7, 7, 7, 7, 7};
    const bool moved = MoveCalendarDay(Fields(c.y, c.mo, c.d, 9, 30, 0, 0), c.move, &out);
    EXPECT_EQ(c.moved, moved) << c.y << "-" << c.mo << "-" << c.d << " " << c.move;
    if (!c.moved) {
      EXPECT_EQ(7, out.wYear);  // nothing written
      continue;
    }
    EXPECT_EQ(c.toY, out.wYear) << c.y << "-" << c.mo << "-" << c.d << " " << c.move;
    EXPECT_EQ(c.toMo, out.wMonth) << c.y << "-" << c.mo << "-" << c.d << " " << c.move;
    EXPECT_EQ(c.toD, out.wDay) << c.y << "-" << c.mo << "-" << c.d << " " << c.move;
    EXPECT_EQ(0, out.wHour);
  }
}

}  // namespace
