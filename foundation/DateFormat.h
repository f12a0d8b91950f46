#pragma once
// Dates as text: display, file-name stamps and the parsing of dates typed by the user or read
// from statement files. Formatting is done by hand with English names, so both builds give the
// same bytes whatever the C library's locale.

#include <cstdint>

#include "foundation/KeelString.h"
#include "foundation/os/OsTime.h"

// Local "%m/%d/%Y", with withTime " %I:%M %p", or " %I:%M:%S %p" with withSeconds too. A local
// year of 10,000 or more shows as 9999. Empty for the date 0 or one that does not convert.
CKeelString FormatDate(int64_t date, bool withTime, bool withSeconds);
// The "%m/%d/%Y" of local fields already converted, as FormatDate writes the day.
CKeelString FormatLocalDay(const OsSystemTime& local);
// Local "%Y-%m-%d", with withTime " %H:%M" and with withSeconds too ":%S".
CKeelString FormatDateIso(int64_t date, bool withTime, bool withSeconds);
// Local "%m_%d_%Y_%I_%M_%S_%p".
CKeelString FormatFileNameTimeStamp(int64_t date);
// The UTC fields, not converted: "%A %B %d %Y (%m_%d_%Y) %H:%M:%S" and ":" with the
// milliseconds without leading zeros.
CKeelString FormatLongDateTime(int64_t date);
// Local "%I:%M %p".
CKeelString FormatTimeOfDay(int64_t date);

// Every slash, backslash and period becomes a hyphen; true when anything changed.
bool ReplaceDateSeparators(CKeelString* text);

// Reads year-month-day [hour:minute[:second]] or, when the day comes out above 31,
// month-day-year; with AM or PM, month-day-year hour:minute[:second] on a 12-hour clock. Slashes,
// backslashes and periods count as hyphens (the text is changed so). Fields not read stay 0.
// False when the fields read are no valid date and time of day, so callers can refuse the text.
bool ParseDateTimeText(CKeelString* text, OsSystemTime* result);

// The text as a local date and time, converted to UTC. An empty text gives the current time.
// False (date unchanged) for text that is no date.
bool ParseDateTime(CKeelString text, int64_t* date);
// The same, with 0 (no date) for text that is no date.
int64_t ParseDateTime(CKeelString text);
