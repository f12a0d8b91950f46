/*
 * Computes the calendar pop-up's result, its geometry and its keyboard moves from plain values.
 * The layout is changed in place: the window is sized first, then moved with its controls, and
 * only then are the buttons of a date-only field put under the calendar. Day moves check their
 * input by converting it to a file time, which also serves as the base for day and week steps.
 */
#include "shell/core/CalendarRules.h"

#include <initializer_list>

#include "foundation/CalendarFields.h"
#include "foundation/DateTime.h"

namespace {

const int32_t kGapBelowButtons = 12;
const int32_t kTaskbarClearance = 29;

// Right and bottom are shifted first because they need the old left and top; the size stays the
// same.
void MoveRectTo(SScreenRect* rect, int32_t left, int32_t top) {
  rect->right += left - rect->left;
  rect->bottom += top - rect->top;
  rect->left = left;
  rect->top = top;
}

}  // namespace

int64_t GetCalendarChosenDate(const OsSystemTime& day, const OsSystemTime& timeOfDay,
                              bool dateOnly) {
  // The zeroed fields are what makes a date-only choice midnight and the seconds zero.
  OsSystemTime time = {};
  if (!dateOnly) {
    time.wHour = timeOfDay.wHour;
    time.wMinute = timeOfDay.wMinute;
  }
  return CombineCalendarDateAndTime(day, time);
}

void PlaceCalendar(SCalendarLayout* layout, bool dateOnly, int32_t x, int32_t y,
                   int32_t desktopWidth, int32_t desktopHeight) {
  SScreenRect& window = layout->window;
  // The left margin is repeated on the right: a window at 0 with an entry from 10 to 200 ends at
  // 210.
  window.right = layout->timeEntry.right + (layout->timeEntry.left - window.left);
  if (dateOnly) {
    window.bottom -= layout->timeEntry.bottom - layout->timeEntry.top;
  } else {
    window.bottom = layout->okButton.bottom + kGapBelowButtons;
  }

  const int32_t width = window.right - window.left;
  int32_t left = x - width;
  int32_t top = y;
  const int32_t height = window.bottom - window.top;
  const int32_t lowest = desktopHeight - kTaskbarClearance;
  // On a desktop 1080 high the limit is 1051, so a window 300 high asked for at 900 goes to 751.
  if (top + height > lowest) top = lowest - height;
  if (left + width > desktopWidth) left = desktopWidth - width;
  // Taken before the window moves; afterwards both differences would be 0 and the controls would
  // stay behind.
  const int32_t dx = left - window.left;
  const int32_t dy = top - window.top;
  MoveRectTo(&window, left, top);
  // The controls travel with the window.
  for (SScreenRect* control : {&layout->timeEntry, &layout->okButton, &layout->cancelButton,
                               &layout->monthCalendar}) {
    MoveRectTo(control, control->left + dx, control->top + dy);
  }

  if (dateOnly) {
    const int32_t buttonTop = layout->monthCalendar.bottom + kGapBelowButtons;
    MoveRectTo(&layout->okButton, layout->okButton.left, buttonTop);
    MoveRectTo(&layout->cancelButton, layout->cancelButton.left, buttonTop);
  }
}

bool MoveCalendarDay(const OsSystemTime& from, ECalendarMove move, OsSystemTime* out) {
  const int32_t kFirstYear = 1601, kLastYear = 9999;
  if (out == nullptr || from.wYear < kFirstYear || from.wYear > kLastYear) return false;
  OsSystemTime day = {from.wYear, from.wMonth, 0, from.wDay, 0, 0, 0, 0};
  int64_t start = 0;
  // Refuses fields that are no day, such as February 30, before any move is tried.
  if (!UtcFieldsToFileTime(day, &start)) return false;
  if (move == kCalendarMonthBack || move == kCalendarMonthOn) {
    int32_t year = day.wYear, month = day.wMonth + (move == kCalendarMonthOn ? 1 : -1);
    if (month < 1) {
      month = 12;
      --year;
    } else if (month > 12) {
      month = 1;
      ++year;
    }
    if (year < kFirstYear || year > kLastYear) return false;
    const int32_t last = GetDaysInMonthOfYear(year, month);
    day.wYear = (uint16_t)year;
    day.wMonth = (uint16_t)month;
    if (day.wDay > last) day.wDay = (uint16_t)last;
  } else {
    const int32_t days = move == kCalendarDayBack    ? -1
                         : move == kCalendarDayOn    ? 1
                         : move == kCalendarWeekBack ? -7
                                                     : 7;
    OsSystemTime reached = {};
    // Counting in ticks carries over month and year ends: March 3, 2023 less a week is February
    // 24.
    if (!FileTimeToUtcFields(start + days * kFileTimeTicksPerDay, &reached)) return false;
    if (reached.wYear < kFirstYear || reached.wYear > kLastYear) return false;
    day = OsSystemTime{reached.wYear, reached.wMonth, 0, reached.wDay, 0, 0, 0, 0};
  }
  *out = day;
  return true;
}
