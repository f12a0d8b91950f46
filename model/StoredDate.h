#pragma once
// The dates the model stores (service dates, schedule dates, position and watch dates): a real
// instant from 1601 to the end of the year 9999 (UTC). 0 is "no date" to the engine's readers,
// which show it as now, and the engine orders dates as unsigned FILETIME values, so a negative
// date would sort after every real one. Add and Update refuse any other date (false, nothing
// written).

#include <cstdint>

// 10000-01-01 00:00 UTC.
constexpr int64_t kFirstInvalidStoredDate = 2650467744000000000LL;

inline bool IsStorableDate(int64_t date) { return date > 0 && date < kFirstInvalidStoredDate; }
