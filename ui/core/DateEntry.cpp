/*
 * Turns a typed date into a checked calendar day and steps such a day by one. Parsing trims the
 * text, splits it into month, day and year, either by separators or by fixed positions, and widens
 * a two-digit year. Parsing and stepping share one range check and write the result only on
 * success, so a failed call leaves the caller's day as it was.
 */
#include "ui/core/DateEntry.h"

#include "foundation/CalendarFields.h"

namespace {

const int32_t kFirstYear = 1601;
const int32_t kLastYear = 9999;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsSeparator(char c) { return c == '/' || c == '-' || c == '.'; }

int32_t Number(const char* digits, int32_t count) {
  int32_t value = 0;
  for (int32_t i = 0; i < count; ++i) value = value * 10 + (digits[i] - '0');
  return value;
}

int32_t FullYear(int32_t year, int32_t digits) {
  if (digits != 2) return year;
  // Two-digit years pivot at 29: 29 gives 2029, 30 gives 1930.
  return year <= 29 ? 2000 + year : 1900 + year;
}

bool IsDay(const SDateEntryDay& d) {
  // The month is checked first, so the month-length lookup never gets a month outside 1 to 12.
  return d.year >= kFirstYear && d.year <= kLastYear && d.month >= 1 && d.month <= 12 && d.day >= 1 &&
         d.day <= GetDaysInMonthOfYear(d.year, d.month);
}

// Splits "m/d/y" into its three groups of digits; false for any other shape.
bool SplitGroups(const char* text, int32_t length, int32_t start[3], int32_t count[3]) {
  int32_t group = 0;
  start[0] = 0;
  count[0] = 0;
  for (int32_t i = 0; i < length; ++i) {
    // A separator needs digits before it, so "1//2024" fails; separators may be mixed, as in
    // "1/2-2024".
    if (IsDigit(text[i])) {
      ++count[group];
    } else if (IsSeparator(text[i]) && group < 2 && count[group] > 0) {
      ++group;
      start[group] = i + 1;
      count[group] = 0;
    } else {
      return false;
    }
  }
  return group == 2 && count[2] > 0;
}

}  // namespace

bool IsDateEntryCharacter(uint32_t code) {
  // The range test precedes the cast, which could otherwise narrow 0x131 to '1'.
  return code < 0x80 && (IsDigit((char)code) || IsSeparator((char)code));
}

bool ParseDateEntry(const CKeelString& typed, SDateEntryDay* out) {
  CKeelString text = typed;
  text.TrimLeft();
  text.TrimRight();
  text.ConvertToNarrow();
  const char* s = text.GetNarrowText();
  const int32_t length = s == nullptr ? 0 : (int32_t)text.GetLength();
  if (length == 0 || length > kDateEntryMaxLength) return false;
  SDateEntryDay day = {};
  bool allDigits = true;
  for (int32_t i = 0; i < length; ++i) allDigits = allDigits && IsDigit(s[i]);
  if (allDigits) {
    // Month and day need both digits here: "010224" is January 2, 2024.
    if (length != 8 && length != 6) return false;
    day.month = Number(s, 2);
    day.day = Number(s + 2, 2);
    day.year = FullYear(Number(s + 4, length - 4), length - 4);
  } else {
    int32_t start[3], count[3];
    if (!SplitGroups(s, length, start, count)) return false;
    if (count[0] > 2 || count[1] > 2 || (count[2] != 2 && count[2] != 4)) return false;
    day.month = Number(s + start[0], count[0]);
    day.day = Number(s + start[1], count[1]);
    day.year = FullYear(Number(s + start[2], count[2]), count[2]);
  }
  if (!IsDay(day)) return false;
  *out = day;
  return true;
}

bool StepDateEntryDay(const SDateEntryDay& from, int32_t delta, SDateEntryDay* out) {
  if (!IsDay(from) || (delta != 1 && delta != -1)) return false;
  SDateEntryDay day = from;
  day.day += delta;
  if (day.day < 1) {
    if (--day.month < 1) {
      day.month = 12;
      --day.year;
    }
    // Runs after the month has moved back: March 1, 2024 becomes February 29. Before 1601 the day
    // stays 0 and the final check rejects it.
    if (day.year >= kFirstYear) day.day = GetDaysInMonthOfYear(day.year, day.month);
  } else if (day.day > GetDaysInMonthOfYear(day.year, day.month)) {
    day.day = 1;
    if (++day.month > 12) {
      day.month = 1;
      ++day.year;
    }
  }
  if (!IsDay(day)) return false;
  *out = day;
  return true;
}
