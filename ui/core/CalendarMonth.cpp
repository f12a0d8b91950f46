/*
 * Does the month and day arithmetic of a calendar on plain values, with no state between calls.
 */
#include "ui/core/CalendarMonth.h"

#include "foundation/CalendarFields.h"
#include "foundation/DateTime.h"
#include "ui/core/TimeEntry.h"

SCalendarMonth ShiftCalendarMonth(SCalendarMonth from, int32_t delta) {
  // Months counted from year 0 so that a step back across January stays a floor division.
  int64_t total = (int64_t)from.year * 12 + (from.month - 1) + delta;
  // Rounds down below zero too: a total of -1 gives year -1, month 12. January 2024 less one month
  // is 24287, which gives 2023 and month 12.
  int64_t year = total >= 0 ? total / 12 : -((-total + 11) / 12);
  SCalendarMonth to;
  to.year = (int32_t)year;
  to.month = (int32_t)(total - year * 12) + 1;
  return to;
}

int32_t CalendarDayInMonth(int32_t selectedDay, SCalendarMonth month) {
  int32_t days = GetDaysInMonthOfYear(month.year, month.month);
  if (selectedDay < 1) return 1;
  return DayAfterMonthScroll(selectedDay, days);
}

OsSystemTime CalendarDayMoment(int32_t year, int32_t month, int32_t day) {
  OsSystemTime moment = {};
  moment.wYear = (uint16_t)year;
  moment.wMonth = (uint16_t)month;
  moment.wDay = (uint16_t)day;
  moment.wHour = 1;
  moment.wMinute = 1;
  moment.wSecond = 1;
  moment.wMilliseconds = 1;
  return moment;
}

bool CalendarDayToFileTime(int32_t year, int32_t month, int32_t day, int64_t* date) {
  // FILETIME counts from 1601 and SYSTEMTIME ends at 30827; checking first also keeps the 16-bit
  // casts in CalendarDayMoment from cutting a value.
  if (!date || year < 1601 || year > 30827 || month < 1 || month > 12 || day < 1 ||
      day > GetDaysInMonthOfYear(year, month))
    return false;
  return LocalSystemTimeToFileTime(CalendarDayMoment(year, month, day), date);
}
