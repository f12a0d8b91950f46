#include "model/TransactionEntry.h"

#include "foundation/DateTime.h"
#include "model/LedgerineHost.h"

CTransactionEntry::CTransactionEntry() : CTransactionEntry(GetCurrentFileTime()) {}

// The defaults Reset sets; the texts are empty as built, and are not written a second time.
CTransactionEntry::CTransactionEntry(int64_t now)
    : CEntryBase(now),
      ServiceDate(now),
      Check(0),
      TransactionType(kWithdrawal),
      Amount(0.0),
      RunningBalance(0.0),
      PayeeID(-1),
      CategoryID(-1),
      AccountID(-1),
      FitID(0),
      PayeeSortKey(now),
      PaymentTypeSortKey(now) {}

CTransactionEntry::~CTransactionEntry() {}

void CTransactionEntry::Reset() { Reset(GetCurrentFileTime()); }

void CTransactionEntry::Reset(int64_t now) {
  ServiceDate = now;
  Check = 0;
  EletronicPaymentType = "";
  TransactionType = kWithdrawal;
  Amount = 0.0;
  RunningBalance = 0.0;
  PayeeID = -1;
  CategoryID = -1;
  AccountID = -1;
  FitID = 0;
  Memo = "";
}

CKeelString& CTransactionEntry::GetPayeeName(CLedgerineHost* host) {
  // The host's answer is taken over, not copied once more (every load asks for every row).
  PayeeName = host != nullptr ? host->GetPayeeName(PayeeID) : CKeelString();
  return PayeeName;
}
