#include "model/TransactionEntry.h"

#include "foundation/DateTime.h"
#include "model/LedgerineHost.h"

CTransactionEntry::CTransactionEntry() : CTransactionEntry(GetCurrentFileTime()) {}

CTransactionEntry::CTransactionEntry(int64_t now) : CEntryBase(now), PayeeSortKey(now), PaymentTypeSortKey(now) {
  Reset(now);
}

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
  PayeeName = "";
  if (host != nullptr) PayeeName = host->GetPayeeName(PayeeID);
  return PayeeName;
}
