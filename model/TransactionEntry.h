#pragma once
// CTransactionEntry: one row of table "Transaction". Amount is a magnitude; TransactionType
// gives its direction (1 is the one deposit type).

#include <cstdint>

#include "foundation/ColumnTextSortContext.h"
#include "foundation/KeelString.h"
#include "model/EntryBase.h"

class CLedgerineHost;

class CTransactionEntry : public CEntryBase {
 public:
  static const int32_t kWithdrawal = 0;
  static const int32_t kDeposit = 1;
  static const int32_t kCharge = 2;
  static const int32_t kPrincipal = 3;

  CTransactionEntry();
  // Built at a "now" read once for every record of a load: the clock's reading is a system call
  // under Wine, and a load builds 100,000 records.
  explicit CTransactionEntry(int64_t now);
  ~CTransactionEntry() override;

  // Columns and RunningBalance back to their defaults, the service date read again (or the
  // "now" given); ID, ConstructionTime, PayeeName and the sort keys stay.
  void Reset();
  void Reset(int64_t now);
  void SetElectronicPaymentType(CKeelString type) { EletronicPaymentType = type; }
  void SetMemo(CKeelString memo) { Memo = memo; }
  // Looks the payee's name up anew through the host (empty without one) and keeps the answer
  // in PayeeName.
  CKeelString& GetPayeeName(CLedgerineHost* host);

  int64_t ServiceDate;
  int32_t Check;
  CKeelString EletronicPaymentType;
  int32_t TransactionType;
  double Amount;
  // The account's balance after this transaction, kept by the ledger; not stored.
  double RunningBalance;
  int64_t PayeeID;
  CKeelString PayeeName;
  int64_t CategoryID;
  int64_t AccountID;
  // Statement line identifier of an imported transaction; 0 for none.
  int64_t FitID;
  CKeelString Memo;
  // Set by the transaction order just before it sorts.
  CColumnTextSortContext PayeeSortKey;
  CColumnTextSortContext PaymentTypeSortKey;
};
