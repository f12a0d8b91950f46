/*
 * Converts between UTC calendar fields and ticks counted from January 1, 1601. Both directions go
 * through a whole day number: the civil-date helpers count days from 1970, and kDaysFrom1601To1970
 * moves between the two starting points. The time of day is peeled off, or added up, from the
 * largest unit to the smallest.
 */
#include "foundation/CalendarFields.h"

namespace {

// Days from 1970-01-01 to y-m-d (H. Hinnant's days_from_civil); valid far beyond 1601..30828.
int64_t DaysFromCivil(int64_t y, int m, int d) {
  // From here the year begins in March, so the leap day is its last day and does not shift the
  // other months.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  // Five months from March have 153 days, and the division spreads them as 31, 30, 31, 30, 31.
  // April 1 gives (153 * 1 + 2) / 5 + 1 - 1 = 31.
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int64_t* y, int* m, int* d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // The corrections take out leap days before dividing by 365. For day 1460, the leap day ending
  // year 3, (1460 - 1) / 365 gives 3, where a plain division would give 4.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  *d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  *m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  *y = yoe + era * 400 + (*m <= 2);
}

const int64_t kDaysFrom1601To1970 = kFileTimeUnixEpochSeconds / 86400;

}  // namespace

bool IsGregorianLeapYear(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int GetDaysInMonthOfYear(int year, int month) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  if (month == 2 && IsGregorianLeapYear(year)) return 29;
  return kDays[month - 1];
}

bool FileTimeToUtcFields(int64_t fileTime, OsSystemTime* fields) {
  if (fileTime < 0 || fields == nullptr) return false;
  const int64_t days = fileTime / kFileTimeTicksPerDay;
  int64_t rest = fileTime % kFileTimeTicksPerDay;
  int64_t year = 0;
  int month = 0, day = 0;
  CivilFromDays(days - kDaysFrom1601To1970, &year, &month, &day);
  fields->wYear = static_cast<uint16_t>(year);
  fields->wMonth = static_cast<uint16_t>(month);
  fields->wDay = static_cast<uint16_t>(day);
  // January 1, 1601 was a Monday.
  fields->wDayOfWeek = static_cast<uint16_t>((days + 1) % 7);
  fields->wHour = static_cast<uint16_t>(rest / kFileTimeTicksPerHour);
  rest %= kFileTimeTicksPerHour;
  fields->wMinute = static_cast<uint16_t>(rest / kFileTimeTicksPerMinute);
  rest %= kFileTimeTicksPerMinute;
  fields->wSecond = static_cast<uint16_t>(rest / kFileTimeTicksPerSecond);
  rest %= kFileTimeTicksPerSecond;
  fields->wMilliseconds = static_cast<uint16_t>(rest / kFileTimeTicksPerMillisecond);
  return true;
}

bool UtcFieldsToFileTime(const OsSystemTime& f, int64_t* fileTime) {
  if (fileTime == nullptr) return false;
  // A signed 64-bit tick count reaches into the year 30828, so every date accepted here fits.
  if (f.wYear < 1601 || f.wYear > 30827 || f.wMonth < 1 || f.wMonth > 12) return false;
  // The year decides February's length: February 29 is accepted for 2000 and refused for 1900.
  if (f.wDay < 1 || f.wDay > GetDaysInMonthOfYear(f.wYear, f.wMonth)) return false;
  if (f.wHour > 23 || f.wMinute > 59 || f.wSecond > 59 || f.wMilliseconds > 999) return false;
  const int64_t days = DaysFromCivil(f.wYear, f.wMonth, f.wDay) + kDaysFrom1601To1970;
  *fileTime = days * kFileTimeTicksPerDay + f.wHour * kFileTimeTicksPerHour +
              f.wMinute * kFileTimeTicksPerMinute + f.wSecond * kFileTimeTicksPerSecond +
              f.wMilliseconds * kFileTimeTicksPerMillisecond;
  return true;
}
