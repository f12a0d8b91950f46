/*
 * Pure functions that decide on their arguments alone and keep no state between calls. The key
 * filter limits single characters but not their order, so the parser checks the finished text
 * again.
 */
#include "ui/core/TimeEntry.h"

namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? (char)(c + 32) : c; }

bool Holds(CKeelString text, char c) { return text.FindNoCase(c) >= 0; }

}  // namespace

TimeEntryKey FilterTimeEntryKey(uint32_t code, const CKeelString& currentText) {
  // Decided before the character set is consulted. Code 38 is left out and ends up swallowed.
  if (code == 8 || (code >= 32 && code <= 37) || code == 39 || code == 46) return kTimeKeyPass;
  if (code == 13) return kTimeKeyCommit;
  // Must precede the cast to char, which could turn 0x130 into 0x30, the digit 0.
  if (code > 0x7F) return kTimeKeySwallow;
  char c = Lower((char)code);
  static const char kAccepted[] = "0123456789:amp";
  bool accepted = false;
  for (const char* p = kAccepted; *p; ++p) accepted = accepted || *p == c;
  if (!accepted) return kTimeKeySwallow;
  if (c == 'a' || c == 'p') {
    if (Holds(currentText, 'a') || Holds(currentText, 'p')) return kTimeKeySwallow;
  }
  return kTimeKeyPass;
}

bool ParseTimeEntry(CKeelString text, int32_t* hour, int32_t* minute) {
  if (text.IsEmpty()) return false;
  text.ConvertToNarrow();
  bool afternoon = text.FindNoCase('p') >= 0;
  char digits[8];
  int count = 0;
  for (const char* p = text.GetNarrowText(); *p; ++p) {
    if (*p < '0' || *p > '9') continue;
    // A sixth digit fails here, before the buffer can overflow; five digits fail below.
    if (count >= 5) return false;
    digits[count++] = *p;
  }
  // "9:30p" leaves 930, so hour 9 and minute 30, then 21:30.
  int h, m;
  if (count == 3) {
    h = digits[0] - '0';
    m = (digits[1] - '0') * 10 + (digits[2] - '0');
  } else if (count == 4) {
    h = (digits[0] - '0') * 10 + (digits[1] - '0');
    m = (digits[2] - '0') * 10 + (digits[3] - '0');
  } else {
    return false;
  }
  if (h < 1 || h > 24 || m < 0 || m > 59) return false;
  // Noon with a "p" stays 12, while "12:30" without one becomes 0:30.
  if (afternoon && h < 12) h += 12;
  else if (!afternoon && h == 12) h = 0;
  *hour = h;
  *minute = m;
  return true;
}

// Day 31 in a 30-day month gives 30; day 15 stays 15.
int32_t DayAfterMonthScroll(int32_t selectedDay, int32_t daysInNewMonth) {
  return selectedDay < daysInNewMonth ? selectedDay : daysInNewMonth;
}
