// Window-free rules of the date and time controls: which keys the time entry lets through, how
// it reads a typed time of day, and which day the calendar selects after it scrolls by months.
#pragma once

#include <cstdint>

#include "foundation/KeelString.h"

enum TimeEntryKey { kTimeKeyPass, kTimeKeySwallow, kTimeKeyCommit };

// The same filter for key-downs and characters, by code: editing and caret keys pass, Enter
// commits, and otherwise only "0123456789:amp" (any case), with at most one "a" or "p" in all.
TimeEntryKey FilterTimeEntryKey(uint32_t code, const CKeelString& currentText);

// Reads a typed time: non-digits dropped, three digits are h:mm, four hh:mm; the hour must be
// 1 to 24 and the minutes 0 to 59; a "p" anywhere makes it afternoon (hour below 12 + 12), and a
// morning 12 is 0. False, nothing written, when the text holds no such time.
bool ParseTimeEntry(CKeelString text, int32_t* hour, int32_t* minute);

// The day a calendar selects in the month it scrolled to: the selected day of month, or the
// month's last day when that month is shorter.
int32_t DayAfterMonthScroll(int32_t selectedDay, int32_t daysInNewMonth);
