#pragma once
// The rules of the transaction dialog that need no window: when OK is enabled, the next check
// number, which fields the payment kind enables, void checks, and what OK does with the amount
// text. The dialog reads its controls into STransactionForm and applies the answers.

#include <cstdint>

#include "accounts/core/AccountLayout.h"
#include "accounts/core/AmountExpression.h"
#include "foundation/KeelString.h"

struct STransactionForm {
  int32_t accountType = 0;
  int32_t type = 0;
  PaymentKind kind = kKindNone;
  int32_t check = 0;
  CKeelString payeeName;  // trimmed
};

// A checking payment written as a check: type 0 with one of the two check kinds.
bool IsCheckPayment(const STransactionForm& form);
// OK needs a payee name, and a check payment needs a check number above 0.
bool IsOkEnabled(const STransactionForm& form);
// The check number "Next Check Number" fills in: the account's latest check number + 1 for a
// check payment of that kind; otherwise the form's own number. A latest number at the top of
// the range gives 0 rather than wrapping.
int32_t GetNextCheckNumber(const STransactionForm& form, int32_t latestCheckNumber);

struct SKindFields {
  bool kindEnabled = false;
  bool checkEnabled = false;
  bool clearCheck = false;  // the dialog empties the check number field
};
// Types other than 0 disable the kind list and empty the check number; a check payment enables
// both; any other payment enables the kind list and empties the check number.
SKindFields GetKindFields(const STransactionForm& form);
// A check payment to the payee "void" (any case): a voided check, whose amount must be zero.
bool IsVoidCheck(const STransactionForm& form);
// Zero for a void check, above zero (at least one cent) and below any implausible amount
// (IsPlausibleAmount) for everything else.
bool IsAmountValid(const STransactionForm& form, int64_t cents);

struct SOkResult {
  SAmountResult amount;
  int32_t type = 0;        // the type to store (chosen by the text or the form's)
  bool valid = false;      // false: message "Please enter a valid amount." and stay open
  bool close = false;      // the dialog ends with IDOK
};
// OK: evaluates the amount text against the base balance and checks it.
SOkResult EvaluateOk(const STransactionForm& form, const CKeelString& amountText, int64_t baseCents);

// The date moved to 02:00 local time of its local day, the time every entered transaction
// carries (so that it sorts with the day however the clock changes); unchanged when the
// conversion fails.
int64_t MoveToTransactionTime(int64_t date);
