#pragma once
// CMemorizedTransactionEntry: one row of table "MemorizedTransaction", a transaction that
// recurs by period (PeriodType 0 weekly to 7 bi-annual; TwiceAMonthType for period 3 only).

#include <cstdint>

#include "foundation/KeelString.h"
#include "model/EntryBase.h"

class CLedgerineHost;

class CMemorizedTransactionEntry : public CEntryBase {
 public:
  CMemorizedTransactionEntry();
  ~CMemorizedTransactionEntry() override;

  void SetNotes(CKeelString notes) { Notes = notes; }
  // As CTransactionEntry::GetPayeeName.
  CKeelString& GetPayeeName(CLedgerineHost* host);

  int64_t LastServiceDate;
  int32_t TransactionType;
  int32_t PeriodType;
  int32_t TwiceAMonthType;
  int64_t PayeeID;
  CKeelString PayeeName;
  CKeelString Notes;
  int64_t CategoryID;
  int64_t AccountID;
};
