// Month arithmetic of the drop-down calendar, without a window: stepping a month by whole
// months, the day the selection keeps after a scroll, and the local moment that stands for a
// calendar day when it is turned into a UTC value.
#pragma once

#include <cstdint>

#include "foundation/os/OsTime.h"

struct SCalendarMonth {
  int32_t year;
  int32_t month;  // 1..12
};

// The month delta months after (before, when negative) the given one.
SCalendarMonth ShiftCalendarMonth(SCalendarMonth from, int32_t delta);

// The day of a month that a selection on selectedDay lands on when the calendar shows that
// month: the same day, or the month's last day when the month is shorter.
int32_t CalendarDayInMonth(int32_t selectedDay, SCalendarMonth month);

// A calendar day as the local time 01:01:01.001 of that day; the hour and the rest are set so
// that a day never falls onto the edge of a clock change when it is converted.
OsSystemTime CalendarDayMoment(int32_t year, int32_t month, int32_t day);

// Turns a calendar day into UTC through its local moment; false when the day does not exist or
// the moment cannot be converted.
bool CalendarDayToFileTime(int32_t year, int32_t month, int32_t day, int64_t* date);
