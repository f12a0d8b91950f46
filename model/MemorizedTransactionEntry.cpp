/*
 * Builds a recurring-transaction record with its defaults and looks its payee's name up through a
 * host on request, keeping the answer in the record.
 */
#include "model/MemorizedTransactionEntry.h"

#include "foundation/DateTime.h"
#include "model/LedgerineHost.h"

CMemorizedTransactionEntry::CMemorizedTransactionEntry()
    : LastServiceDate(GetCurrentFileTime()),
      TransactionType(0),
      PeriodType(2),
      TwiceAMonthType(0),
      PayeeID(-1),
      CategoryID(-1),
      AccountID(-1) {}

CMemorizedTransactionEntry::~CMemorizedTransactionEntry() {}

CKeelString& CMemorizedTransactionEntry::GetPayeeName(CLedgerineHost* host) {
  // Cleared first, so that without a host an earlier name is not returned.
  PayeeName = "";
  if (host != nullptr) PayeeName = host->GetPayeeName(PayeeID);
  return PayeeName;
}
