/*
 * Decides what the transaction dialog allows and what OK does, from a plain copy of its fields.
 * IsCheckPayment is the shared test behind the OK button, the enabled fields and the void rule.
 * EvaluateOk ties the amount text to these rules and reports type, validity and whether to close.
 */
#include "accounts/core/TransactionForm.h"

#include <cstdint>
#include <limits>

#include "foundation/DateTime.h"
#include "model/AmountBounds.h"

bool IsCheckPayment(const STransactionForm& form) {
  return form.accountType == 0 && form.type == 0 && IsCheckKind(form.kind);
}

bool IsOkEnabled(const STransactionForm& form) {
  if (form.payeeName.IsEmpty()) return false;
  return !IsCheckPayment(form) || form.check > 0;
}

int32_t GetNextCheckNumber(const STransactionForm& form, int32_t latestCheckNumber) {
  // The form's own number is returned before the latest one is looked at, so a number typed for a
  // specified check survives.
  if (form.accountType != 0 || form.type != 0 || form.kind != kKindNextCheck) return form.check;
  if (latestCheckNumber < 0) latestCheckNumber = 0;
  // Adding 1 here would overflow; the 0 returned instead keeps OK disabled for a check payment.
  if (latestCheckNumber == std::numeric_limits<int32_t>::max()) return 0;
  return latestCheckNumber + 1;
}

SKindFields GetKindFields(const STransactionForm& form) {
  SKindFields f;
  if (form.type != 0) {
    f.clearCheck = true;
    return f;
  }
  f.kindEnabled = true;
  if (IsCheckPayment(form)) {
    f.checkEnabled = true;
  } else {
    f.clearCheck = true;
  }
  return f;
}

bool IsVoidCheck(const STransactionForm& form) {
  return IsCheckPayment(form) && form.payeeName.CompareNoCase("void") == 0;
}

bool IsAmountValid(const STransactionForm& form, int64_t cents) {
  // Must come before the general rule, which rejects zero.
  if (IsVoidCheck(form)) return cents == 0;
  return cents > 0 && IsPlausibleAmount(static_cast<double>(cents) / 100.0);
}

SOkResult EvaluateOk(const STransactionForm& form, const CKeelString& amountText,
                     int64_t baseCents) {
  SOkResult r;
  r.amount = EvaluateAmountText(amountText, form.accountType, baseCents);
  r.type = r.amount.typeChosen ? r.amount.type : form.type;
  // The amount is checked against the type being stored: if the text turns a void check into
  // another type, the amount must be above zero.
  STransactionForm after = form;
  after.type = r.type;
  r.valid = IsAmountValid(after, r.amount.cents);
  // A valid amount can still leave the dialog open when the evaluation asks for it through
  // keepOpen.
  r.close = r.valid && !r.amount.keepOpen;
  return r;
}

int64_t MoveToTransactionTime(int64_t date) {
  OsSystemTime local = {};
  if (!FileTimeToLocalSystemTime(date, &local)) return date;
  // Only the time of day changes, in local time: 17:45 becomes 02:00 on the same local day.
  local.wHour = 2;
  local.wMinute = 0;
  local.wSecond = 0;
  local.wMilliseconds = 0;
  int64_t result = date;
  return LocalSystemTimeToFileTime(local, &result) ? result : date;
}
