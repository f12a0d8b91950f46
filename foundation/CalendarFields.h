#pragma once
// Proleptic Gregorian calendar arithmetic on UTC fields, done by hand so both builds produce the
// same values and accept the same ranges as Win32's FileTimeToSystemTime/SystemTimeToFileTime.

#include <cstdint>

#include "foundation/os/OsTime.h"

static const int64_t kFileTimeTicksPerMillisecond = 10000;
static const int64_t kFileTimeTicksPerSecond = 10000000;
static const int64_t kFileTimeTicksPerMinute = 600000000;
static const int64_t kFileTimeTicksPerHour = 36000000000LL;
static const int64_t kFileTimeTicksPerDay = 864000000000LL;
static const int64_t kFileTimeTicksPerWeek = 6048000000000LL;
// Seconds from January 1, 1601 to January 1, 1970.
static const int64_t kFileTimeUnixEpochSeconds = 11644473600LL;

bool IsGregorianLeapYear(int year);
// 28 to 31 for months 1 to 12 of the year, 0 for any other month.
int GetDaysInMonthOfYear(int year, int month);

// False for a negative value. Fills every field, day of week included.
bool FileTimeToUtcFields(int64_t fileTime, OsSystemTime* fields);
// False unless year 1601..30827, month 1..12, day 1..length of the month, hour 0..23,
// minute 0..59, second 0..59, millisecond 0..999. The day of week is ignored.
bool UtcFieldsToFileTime(const OsSystemTime& fields, int64_t* fileTime);
