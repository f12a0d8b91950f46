/*
 * Holds the transaction dialog's values and the ways they get filled. Type and payment kind are
 * stored as indexes into lists that depend on the account type, and GetType and GetKind translate
 * them back. The fill functions set the indexes first and the check number after them, because the
 * next number is worked out from the type and kind that Form() reports.
 */
#include "accounts/core/TransactionDialogModel.h"

#include <cstddef>
#include <vector>

#include "model/MemorizedTransactionEntry.h"
#include "model/TransactionEntry.h"

namespace {

// A kind that the account type's list lacks leaves the selection unchanged.
void SelectKind(STransactionDialogState* state, PaymentKind kind) {
  const std::vector<SPaymentKindItem> items = GetPaymentKindItems(state->accountType);
  for (size_t i = 0; i < items.size(); ++i) {
    if (items[i].kind == kind) state->kindIndex = static_cast<int32_t>(i);
  }
}

void SelectKindFromText(STransactionDialogState* state, const CKeelString& text) {
  const int32_t item = FindPaymentKindItem(state->accountType, text);
  if (item >= 0) state->kindIndex = item;
}

void SelectType(STransactionDialogState* state, int32_t type) {
  const int32_t item = FindTransactionTypeItem(state->accountType, type);
  if (item >= 0) state->typeIndex = item;
}

// Reads the state through Form(), so type and kind must already be set. For kinds other than
// kKindNextCheck the present number comes back unchanged.
void ApplyNextCheck(STransactionDialogState* state, int32_t latestCheck) {
  state->check = GetNextCheckNumber(state->Form(), latestCheck);
}

}  // namespace

int32_t STransactionDialogState::GetType() const {
  const std::vector<STransactionTypeItem> items = GetTransactionTypeItems(accountType);
  // An index outside the list, such as -1 for no selection, counts as type 0.
  if (typeIndex < 0 || static_cast<size_t>(typeIndex) >= items.size()) return 0;
  return items[typeIndex].type;
}

PaymentKind STransactionDialogState::GetKind() const {
  const std::vector<SPaymentKindItem> items = GetPaymentKindItems(accountType);
  if (kindIndex < 0 || static_cast<size_t>(kindIndex) >= items.size()) return kKindNone;
  return items[kindIndex].kind;
}

CKeelString STransactionDialogState::GetPaymentTypeText() const {
  return GetStoredPaymentType(GetKind());
}

STransactionForm STransactionDialogState::Form() const {
  STransactionForm form;
  form.accountType = accountType;
  form.type = GetType();
  form.kind = GetKind();
  form.check = check;
  form.payeeName = payeeName;
  return form;
}

STransactionDialogState MakeDialogState(int32_t accountType, int64_t now, int32_t latestCheck) {
  STransactionDialogState state;
  state.accountType = accountType;
  state.date = now;
  state.typeIndex = 0;
  // The kind must be chosen before ApplyNextCheck, which fills in a number only for
  // kKindNextCheck.
  state.kindIndex = 1;
  ApplyNextCheck(&state, latestCheck);
  return state;
}

void FillFromTransaction(STransactionDialogState* state, const CTransactionEntry& t,
                         const CKeelString& payeeName) {
  state->payeeName = payeeName;
  state->memo = t.Memo;
  state->date = t.ServiceDate;
  if (t.CategoryID != -1) state->categoryId = t.CategoryID;
  SelectKindFromText(state, t.EletronicPaymentType);
  // Runs after the stored text has been applied, so the check number has the last word on the
  // kind.
  if (state->accountType == 0 && t.TransactionType == 0 && t.Check > 0) {
    SelectKind(state, kKindSpecifiedCheck);
  }
  SelectType(state, t.TransactionType);
  // The transaction's own number is taken over as stored; no next number is worked out here, so
  // editing does not renumber a check.
  state->check = t.Check;
  state->amount = t.Amount;
}

void FillFromScheduled(STransactionDialogState* state, const CMemorizedTransactionEntry& s,
                       const CKeelString& payeeName, const CTransactionEntry* latestOfPayee) {
  state->payeeName = payeeName;
  state->date = s.LastServiceDate;
  if (s.CategoryID != -1) state->categoryId = s.CategoryID;
  SelectType(state, s.TransactionType);
  // Without a matching entry for the payee's stored kind text, the kind selected before stays.
  if (latestOfPayee != nullptr) SelectKindFromText(state, latestOfPayee->EletronicPaymentType);
  state->amount = 0;
  state->memo = CKeelString();
}

void ApplyPickedPayee(STransactionDialogState* state, TransactionDialogMode mode,
                      const CTransactionEntry& picked, const CKeelString& payeeName,
                      int32_t latestCheck) {
  if (mode == kDialogRecord) return;
  state->payeeName = payeeName;
  if (picked.CategoryID != -1) state->categoryId = picked.CategoryID;
  if (mode != kDialogAdd) return;
  SelectKindFromText(state, picked.EletronicPaymentType);
  SelectType(state, picked.TransactionType);
  // A picked check passes on only its kind, not its number, so the new payment gets a number of
  // its own.
  if (picked.Check > 0) SelectKind(state, kKindNextCheck);
  // Cleared first because ApplyNextCheck keeps the present number for other kinds. With
  // latestCheck 1041, a checking payment of kind kKindNextCheck gets 1042 and anything else ends
  // with 0.
  state->check = 0;
  ApplyNextCheck(state, latestCheck);
}

void ApplyTypeChange(STransactionDialogState* state, int32_t typeIndex, int32_t latestCheck) {
  state->typeIndex = typeIndex;
  // GetType already sees the new index here. Changing back to type 0 does not bring back the kind
  // selected earlier.
  if (state->GetType() != 0) state->kindIndex = 0;
  ApplyNextCheck(state, latestCheck);
}
