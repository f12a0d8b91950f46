// Window-free rules of a date field's typing: which characters it takes, how it reads a typed
// date, and the day before or after a date. Dates are typed the way the program shows them,
// month first: 12/05/2026, 12-5-26, 12.05.2026, 12052026 or 120526.
#pragma once

#include <cstdint>

#include "foundation/KeelString.h"

struct SDateEntryDay {
  int32_t year;
  int32_t month;
  int32_t day;
};

// "01/01/2026" is the longest text a date field takes while being typed into.
const int32_t kDateEntryMaxLength = 10;

// Digits and the separators "/", "-" and ".".
bool IsDateEntryCharacter(uint32_t code);

// Reads a typed month, day and year. With separators: three groups of digits, month and day of
// one or two digits, the year of two or four. Without: eight digits (MMDDYYYY) or six (MMDDYY).
// A two-digit year 00-29 is 2000-2029 and 30-99 is 1930-1999, as Windows reads them. The month
// must be 1 to 12, the day lie in that month of that year, the year 1601 to 9999 (what the
// system's times can hold). False, nothing written, for anything else, an empty text included.
bool ParseDateEntry(const CKeelString& text, SDateEntryDay* out);

// The day delta days (-1 or +1) from the given day; false, nothing written, when that day lies
// outside 1601 to 9999 or the given day is no day.
bool StepDateEntryDay(const SDateEntryDay& from, int32_t delta, SDateEntryDay* out);
