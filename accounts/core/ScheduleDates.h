#pragma once
// Due dates of scheduled transactions. A scheduled transaction recurs by period from the date
// it last occurred (LastServiceDate); recording or skipping it stores the due date as the new
// LastServiceDate, so the time of day it was entered with carries on.
//
// PeriodType: 0 weekly (exactly 7 x 24 hours), 1 bi-weekly (14 x 24 hours), 2 monthly,
// 3 twice a month, 4 quarterly, 5 semi-annual, 6 annual, 7 bi-annual. Months and years keep
// the local day and time, the day cut to the target month's length (January 31 + 1 month is
// February 28 or 29). Twice a month, TwiceAMonthType 0 is "1st and 15th" and 1 is "15th and
// Last Day of Month".

#include <cstdint>

#include "foundation/KeelString.h"

class CMemorizedTransactionEntry;
class CLedgerineDatabaseInterface;

// "Weekly", "Bi-Weekly", "Monthly", "Twice Per Month", "Quarterly", "Semi-Annual", "Annual",
// "Bi-Annual"; empty for another value.
CKeelString GetPeriodName(int32_t periodType);
// The number of the period's name in the string table, which the dialog shows; 0 for another value.
uint32_t GetPeriodNameId(int32_t periodType);
// The period of a name (case ignored); 0 for any other text.
int32_t ParsePeriodName(const CKeelString& name);
// "1st and 15th" (0) and "15th and Last Day of Month" (1).
CKeelString GetTwiceAMonthName(int32_t twiceAMonthType);
// The number of that name in the string table.
uint32_t GetTwiceAMonthNameId(int32_t twiceAMonthType);

// The next due date after lastServiceDate; now for an unknown period. A twice-a-month type
// other than 1 counts as "1st and 15th", so that recording always moves the date on.
int64_t GetNextDueDate(int32_t periodType, int32_t twiceAMonthType, int64_t lastServiceDate,
                       int64_t now);
int64_t GetNextDueDate(const CMemorizedTransactionEntry* scheduled, int64_t now);

enum DueState { kDueLater = 1, kDueSoon = 2, kDueOverdue = 3 };
// Overdue when the due day lies before today, due soon when it is today or one of the next
// three days (local calendar days), later otherwise.
DueState GetDueState(int64_t dueDate, int64_t now);

// Stores the date as the scheduled transaction's LastServiceDate (Record after a stored
// transaction, and Skip). The entry in memory changes only when the database took the date.
bool SetLastServiceDate(CLedgerineDatabaseInterface* database,
                        CMemorizedTransactionEntry* scheduled, int64_t date);
