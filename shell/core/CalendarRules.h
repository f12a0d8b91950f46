#pragma once
// The date field's calendar pop-up, without its window: the date that OK chooses and where the
// pop-up is laid out and placed on the desktop. Rectangles are screen pixels.

#include <cstdint>

#include "foundation/os/OsTime.h"

struct SScreenRect {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
};

// OK: a date-only field takes the selected day at local midnight; otherwise the day with the
// time entry's local hours and minutes, seconds zero. The UTC date; 0 when the fields are no
// local date.
int64_t GetCalendarChosenDate(const OsSystemTime& day, const OsSystemTime& timeOfDay,
                              bool dateOnly);

// The keys that move the calendar's selected day: a day, a week or a month back or on.
enum ECalendarMove {
  kCalendarDayBack,
  kCalendarDayOn,
  kCalendarWeekBack,
  kCalendarWeekOn,
  kCalendarMonthBack,
  kCalendarMonthOn,
};

// The day that a move reaches from the given day (year, month and day of the fields; the rest
// is ignored and left zero). A month keeps the day number, or takes the month's last day when
// it is shorter: January 31 goes on to February 28 or 29. False, nothing written, when the
// given fields are no day or the day reached lies outside the years 1601 to 9999.
bool MoveCalendarDay(const OsSystemTime& from, ECalendarMove move, OsSystemTime* out);

// The pop-up's layout from its controls as the template puts them.
struct SCalendarLayout {
  SScreenRect window;
  SScreenRect timeEntry;
  SScreenRect okButton;
  SScreenRect cancelButton;
  SScreenRect monthCalendar;
};

// Sizes the window (equal margins left and right; without the time entry in a date-only field,
// else 12 pixels below OK), puts its top-right corner at the pointer (x, y), moves it up to
// stay 29 pixels clear of the desktop's bottom and left to stay inside its right edge (never
// clamped at the top or left), and in a date-only field moves OK and Cancel up to 12 pixels
// below the month calendar. Controls other than the window keep their places otherwise.
void PlaceCalendar(SCalendarLayout* layout, bool dateOnly, int32_t x, int32_t y,
                   int32_t desktopWidth, int32_t desktopHeight);
