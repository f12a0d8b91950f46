/*
 * Turns 64-bit UTC dates into text and typed text back into such dates. The formatters that take a
 * date convert it to calendar fields and print these into a stack buffer; a date of 0 or one that
 * does not convert gives an empty string. Parsing goes the other way: the separators are unified,
 * the numbers scanned and given their roles as year, month and day, and the fields checked before
 * they are read as local time. FormatLongDateTime alone shows UTC instead of local time.
 */
#include "foundation/DateFormat.h"

#include "foundation/CalendarFields.h"
#include "foundation/DateTime.h"
#include "foundation/KeelFormat.h"

namespace {

const char* const kDayNames[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                  "Thursday", "Friday", "Saturday"};
const char* const kMonthNames[12] = {"January", "February", "March",     "April",
                                     "May",     "June",     "July",      "August",
                                     "September", "October", "November", "December"};

// Every formatter works in an area of the platform's path length.
const size_t kWorkArea = 260;

// Midnight and noon both show as 12: hours 0 and 12 give 12, hour 13 gives 1. AmPm tells the two
// halves of the day apart.
int Hour12(int hour) { return hour % 12 == 0 ? 12 : hour % 12; }
const char* AmPm(int hour) { return hour < 12 ? "AM" : "PM"; }

// Zero means "no date" here, so it is refused before the conversion could turn it into a day
// around the start of 1601.
bool LocalFields(int64_t date, OsSystemTime* local) {
  return date != 0 && FileTimeToLocalSystemTime(date, local);
}

CKeelString FromArea(const char* text) { return CKeelString(text); }

// Returns what KeelFormat returns, which FormatDate uses as the offset for the time.
int WriteDay(char* text, size_t size, const OsSystemTime& t) {
  const int year = t.wYear >= 10000 ? 9999 : t.wYear;
  return KeelFormat(text, size, "%02d/%02d/%04d", t.wMonth, t.wDay, year);
}

}  // namespace

CKeelString FormatLocalDay(const OsSystemTime& local) {
  char text[kWorkArea];
  WriteDay(text, sizeof(text), local);
  return FromArea(text);
}

CKeelString FormatDate(int64_t date, bool withTime, bool withSeconds) {
  OsSystemTime t;
  if (!LocalFields(date, &t)) return CKeelString();
  char text[kWorkArea];
  int n = WriteDay(text, sizeof(text), t);
  // The time is appended at offset n, with n taken off the room left. Without withTime,
  // withSeconds has no effect. 13:05:09 on 7 March 2024 gives "03/07/2024 01:05:09 PM".
  if (withTime && n > 0) {
    if (withSeconds) {
      KeelFormat(text + n, sizeof(text) - n, " %02d:%02d:%02d %s", Hour12(t.wHour), t.wMinute,
                 t.wSecond, AmPm(t.wHour));
    } else {
      KeelFormat(text + n, sizeof(text) - n, " %02d:%02d %s", Hour12(t.wHour), t.wMinute,
                 AmPm(t.wHour));
    }
  }
  return FromArea(text);
}

CKeelString FormatDateIso(int64_t date, bool withTime, bool withSeconds) {
  OsSystemTime t;
  if (!LocalFields(date, &t)) return CKeelString();
  char text[kWorkArea];
  int n = KeelFormat(text, sizeof(text), "%04d-%02d-%02d", t.wYear, t.wMonth, t.wDay);
  if (withTime && n > 0) {
    n += KeelFormat(text + n, sizeof(text) - n, " %02d:%02d", t.wHour, t.wMinute);
    if (withSeconds) KeelFormat(text + n, sizeof(text) - n, ":%02d", t.wSecond);
  }
  return FromArea(text);
}

CKeelString FormatFileNameTimeStamp(int64_t date) {
  OsSystemTime t;
  if (!LocalFields(date, &t)) return CKeelString();
  char text[kWorkArea];
  // Underscores stand where slashes and colons would be, which Windows does not allow in file
  // names. With the month first and a 12-hour clock, these names do not sort by time.
  KeelFormat(text, sizeof(text), "%02d_%02d_%04d_%02d_%02d_%02d_%s", t.wMonth, t.wDay, t.wYear,
             Hour12(t.wHour), t.wMinute, t.wSecond, AmPm(t.wHour));
  return FromArea(text);
}

CKeelString FormatLongDateTime(int64_t date) {
  OsSystemTime t;
  if (date == 0 || !FileTimeToUtcFields(date, &t)) return CKeelString();
  char text[kWorkArea];
  // The remainders keep both indexes inside the tables: month 1 gives index 0 and month 12 gives
  // 11.
  KeelFormat(text, sizeof(text), "%s %s %02d %04d (%02d_%02d_%04d) %02d:%02d:%02d:%d",
             kDayNames[t.wDayOfWeek % 7], kMonthNames[(t.wMonth + 11) % 12], t.wDay, t.wYear,
             t.wMonth, t.wDay, t.wYear, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds);
  return FromArea(text);
}

CKeelString FormatTimeOfDay(int64_t date) {
  OsSystemTime t;
  if (!LocalFields(date, &t)) return CKeelString();
  char text[kWorkArea];
  KeelFormat(text, sizeof(text), "%02d:%02d %s", Hour12(t.wHour), t.wMinute, AmPm(t.wHour));
  return FromArea(text);
}

bool ReplaceDateSeparators(CKeelString* text) {
  if (text == nullptr) return false;
  bool changed = text->Replace("/", "-");
  // Replace stands left of the || so that it runs even when an earlier separator was already
  // found.
  changed = text->Replace("\\", "-") || changed;
  changed = text->Replace(".", "-") || changed;
  return changed;
}

namespace {

uint16_t ToField(int32_t value) {
  // Out-of-range numbers become 0, which no validation accepts.
  return value >= 0 && value <= 0xFFFF ? static_cast<uint16_t>(value) : 0;
}

}  // namespace

bool ParseDateTimeText(CKeelString* text, OsSystemTime* result) {
  if (text == nullptr || result == nullptr) return false;
  *result = OsSystemTime();
  ReplaceDateSeparators(text);
  // Fetched after the separators were replaced, since the scans below expect hyphens.
  const char* chars = text->GetNarrowText();
  if (chars == nullptr) return false;
  // first, second, third: the three date numbers in the order they stand.
  int32_t first = 0, second = 0, third = 0, hour = 0, minute = 0, secondOfMinute = 0;
  const bool pm = text->FindNoCase("PM") >= 0;
  const bool am = text->FindNoCase("AM") >= 0;
  int32_t year = 0, month = 0, day = 0;
  if (!am && !pm) {
    if (text->Find(':') < 0) {
      KeelScan(chars, "%ld-%ld-%ld", &first, &second, &third);
    } else {
      KeelScan(chars, "%ld-%ld-%ld %ld:%ld:%ld", &first, &second, &third, &hour, &minute,
               &secondOfMinute);
    }
    year = first;
    month = second;
    day = third;
  } else {
    // The colons decide whether seconds are scanned. With no colon nothing is scanned, so the date
    // fields stay 0 and the text is refused.
    const int32_t colons = text->CountOccurrencesNoCase(CKeelString(":"));
    if (colons == 1) {
      KeelScan(chars, "%ld-%ld-%ld %ld:%ld", &first, &second, &third, &hour, &minute);
    } else if (colons == 2) {
      KeelScan(chars, "%ld-%ld-%ld %ld:%ld:%ld", &first, &second, &third, &hour, &minute,
               &secondOfMinute);
    }
    month = first;
    day = second;
    year = third;
    // 1 PM becomes 13 while 12 PM stays 12; 12 AM becomes 0.
    if (pm && hour < 12) hour += 12;
    if (am && hour == 12) hour = 0;
  }
  // No day exceeds 31, so such a number must be the year. "12/31/2024" is first taken as year 12,
  // month 31, day 2024 and then turned into year 2024, month 12, day 31.
  if (day > 31) {
    const int32_t readAsYear = year, readAsMonth = month, readAsDay = day;
    year = readAsDay;
    month = readAsYear;
    day = readAsMonth;
  }
  result->wYear = ToField(year);
  result->wMonth = ToField(month);
  result->wDay = ToField(day);
  result->wHour = ToField(hour);
  result->wMinute = ToField(minute);
  result->wSecond = ToField(secondOfMinute);
  int64_t check = 0;
  // The conversion serves only as a check and its value is dropped. The result keeps the fields
  // read even when this returns false.
  return UtcFieldsToFileTime(*result, &check);
}

bool ParseDateTime(CKeelString text, int64_t* date) {
  if (date == nullptr) return false;
  if (text.GetLength() == 0) {
    *date = GetCurrentFileTime();
    return true;
  }
  OsSystemTime fields;
  if (!ParseDateTimeText(&text, &fields)) return false;
  return LocalSystemTimeToFileTime(fields, date);
}

int64_t ParseDateTime(CKeelString text) {
  // A return of 0 does not tell a failed parse from text whose date is itself 0.
  int64_t date = 0;
  return ParseDateTime(text, &date) ? date : 0;
}
