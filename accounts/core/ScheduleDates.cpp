/*
 * Works out when a recurring transaction is next due and how near that date is. GetNextDueDate
 * picks the step by period code: plain date arithmetic for most periods, TwiceAMonth for code 3.
 * SetLastServiceDate stores the date from which the next calculation then counts. The same codes
 * index the name tables, so their order is fixed.
 */
#include "accounts/core/ScheduleDates.h"

#include "foundation/DateTime.h"
#include "model/LedgerineDatabaseInterface.h"
#include "model/MemorizedTransactionEntry.h"

namespace {

const char* const kPeriodNames[] = {"Weekly",    "Bi-Weekly",   "Monthly", "Twice Per Month",
                                    "Quarterly", "Semi-Annual", "Annual",  "Bi-Annual"};
// Parallel to kPeriodNames: entry i of both belongs to period code i, and the numbers do not
// ascend, so they cannot be computed from the code.
const uint32_t kPeriodNameIds[] = {6369, 6364, 6365, 6368, 6366, 6367, 6362, 6363};

// Moves to the next of the two days in a month and keeps the time of day, since only year, month
// and day are replaced. Type 1 goes from January 10 to January 15, then January 31, then February
// 15; type 0 goes from January 15 to February 1. If a time conversion fails, the date comes back
// unchanged.
int64_t TwiceAMonth(int32_t twiceAMonthType, int64_t last) {
  OsSystemTime local = {};
  if (!FileTimeToLocalSystemTime(last, &local)) return last;
  int year = local.wYear;
  int month = local.wMonth;
  const int day = local.wDay;
  const int length = GetDaysInMonthOfYear(year, month);
  int dueDay = 15;
  if (day >= 15) {
    // On the last day itself the test fails, so type 1 moves on to the 15th of the next month
    // instead of returning the same day.
    if (twiceAMonthType == 1 && day < length) {
      dueDay = length;
    } else {
      dueDay = twiceAMonthType == 1 ? 15 : 1;
      if (++month == 13) {
        month = 1;
        ++year;
      }
    }
  }
  local.wYear = static_cast<uint16_t>(year);
  local.wMonth = static_cast<uint16_t>(month);
  local.wDay = static_cast<uint16_t>(dueDay);
  int64_t due = last;
  return LocalSystemTimeToFileTime(local, &due) ? due : last;
}

}  // namespace

CKeelString GetPeriodName(int32_t periodType) {
  if (periodType < 0 || periodType > 7) return CKeelString();
  return CKeelString(kPeriodNames[periodType]);
}

int32_t ParsePeriodName(const CKeelString& name) {
  for (int32_t i = 0; i < 8; ++i) {
    if (name.CompareNoCase(kPeriodNames[i]) == 0) return i;
  }
  return 0;
}

uint32_t GetPeriodNameId(int32_t periodType) {
  return periodType < 0 || periodType > 7 ? 0 : kPeriodNameIds[periodType];
}

uint32_t GetTwiceAMonthNameId(int32_t twiceAMonthType) { return twiceAMonthType == 1 ? 6481 : 6482; }

CKeelString GetTwiceAMonthName(int32_t twiceAMonthType) {
  return CKeelString(twiceAMonthType == 1 ? "15th and Last Day of Month" : "1st and 15th");
}

int64_t GetNextDueDate(int32_t periodType, int32_t twiceAMonthType, int64_t last, int64_t now) {
  switch (periodType) {
    case 0:
      return AddDays(last, 7);
    case 1:
      return AddDays(last, 14);
    case 2:
      return AddMonths(last, 1);
    case 3:
      return TwiceAMonth(twiceAMonthType, last);
    case 4:
      return AddMonths(last, 3);
    case 5:
      return AddMonths(last, 6);
    case 6:
      return AddYears(last, 1);
    case 7:
      return AddYears(last, 2);
    default:
      return now;
  }
}

int64_t GetNextDueDate(const CMemorizedTransactionEntry* scheduled, int64_t now) {
  if (scheduled == nullptr) return now;
  return GetNextDueDate(scheduled->PeriodType, scheduled->TwiceAMonthType,
                        scheduled->LastServiceDate, now);
}

DueState GetDueState(int64_t dueDate, int64_t now) {
  const int64_t today = GetStartOfDay(now);
  const int64_t dueDay = GetStartOfDay(dueDate);
  if (dueDay < today) return kDueOverdue;
  // Calendar days: a day across a clock change is 23 or 25 hours long.
  const int64_t days = (dueDay - today + kFileTimeTicksPerDay / 2) / kFileTimeTicksPerDay;
  // The added half day rounds to the nearest whole day: three calendar days lasting 71 or 73 hours
  // both give 3, which still counts as soon, while four days give 4.
  return days < 4 ? kDueSoon : kDueLater;
}

bool SetLastServiceDate(CLedgerineDatabaseInterface* database,
                        CMemorizedTransactionEntry* scheduled, int64_t date) {
  if (database == nullptr || scheduled == nullptr) return false;
  if (!database->SetMemorizedTransactionLastServiceDate(scheduled->ID, date)) return false;
  scheduled->LastServiceDate = date;
  return true;
}
