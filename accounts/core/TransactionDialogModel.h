#pragma once
// What the transaction dialog shows, without its window: the selected type and payment kind
// (as indexes into the account type's lists), the check number, payee, category, date, memo and
// amount, and how each way of filling it changes them: a new transaction, an edited one, a
// scheduled one being recorded, a payee picked from the picker, a type chosen.

#include <cstdint>

#include "accounts/core/TransactionForm.h"
#include "foundation/KeelString.h"

class CMemorizedTransactionEntry;
class CTransactionEntry;

enum TransactionDialogMode { kDialogAdd, kDialogEdit, kDialogRecord };

struct STransactionDialogState {
  int32_t accountType = 0;
  CKeelString payeeName;
  CKeelString memo;
  int64_t date = 0;
  int64_t categoryId = -1;  // -1: leave the category list's selection
  int32_t typeIndex = 0;    // into GetTransactionTypeItems(accountType)
  int32_t kindIndex = 0;    // into GetPaymentKindItems(accountType)
  int32_t check = 0;
  double amount = 0;

  int32_t GetType() const;
  PaymentKind GetKind() const;
  // The stored payment type text: empty for the check kinds.
  CKeelString GetPaymentTypeText() const;
  STransactionForm Form() const;
};

// A new dialog: the first type, the second payment kind ("Next Check Number" in checking,
// "EFT" elsewhere) and the next check number where it applies.
STransactionDialogState MakeDialogState(int32_t accountType, int64_t now, int32_t latestCheck);
// Edit: everything from the transaction; a checking payment with a check number shows
// "Specified Check Number" whatever its stored kind text.
void FillFromTransaction(STransactionDialogState* state, const CTransactionEntry& transaction,
                         const CKeelString& payeeName);
// Record: payee, date (the due date), category and type from the schedule; the payment kind
// from the payee's latest transaction in the ledger (null: unchanged); amount and memo empty.
void FillFromScheduled(STransactionDialogState* state, const CMemorizedTransactionEntry& scheduled,
                       const CKeelString& payeeName, const CTransactionEntry* latestOfPayee);
// A payee picked in the picker: ignored while recording; otherwise its name and category, and
// when adding also its kind and type, "Next Check Number" when it was a check, and the check
// number refilled.
void ApplyPickedPayee(STransactionDialogState* state, TransactionDialogMode mode,
                      const CTransactionEntry& picked, const CKeelString& payeeName,
                      int32_t latestCheck);
// The type list changed: the next check number where it applies; a type other than 0 selects
// the empty payment kind.
void ApplyTypeChange(STransactionDialogState* state, int32_t typeIndex, int32_t latestCheck);
