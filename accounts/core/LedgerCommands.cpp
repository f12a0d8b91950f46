/*
 * Decides from plain values which ledger commands are available, and builds the key for a splitter
 * position; no state is kept here, so callers pass the current selection and account on each call.
 */
#include "accounts/core/LedgerCommands.h"

#include "accounts/core/AccountLayout.h"

bool CanEditSelection(int32_t selectedRows) { return selectedRows == 1; }

bool CanActOnSelection(int32_t selectedRows) { return selectedRows >= 1; }

bool CanPrintCheck(int32_t accountType, int32_t selectedRows, int32_t check, int32_t type) {
  return accountType == 0 && selectedRows == 1 && check > 0 && type == 0;
}

bool CanBankReconcile(int32_t accountType) { return accountType == 0; }

bool CanTransferFunds(int32_t accountType, int32_t activeAssetAccounts) {
  return IsAssetAccountType(accountType) && activeAssetAccounts > 1;
}

bool CanImportInto(int32_t accountType) {
  // Type 2 is excluded by name, so the known-type test is what turns unknown types away.
  return IsKnownAccountType(accountType) && accountType != 2;
}

CKeelString BuildSplitterKey(int32_t accountType, const CKeelString& accountName) {
  if (accountName.IsEmpty()) return CKeelString();
  CKeelString key("AccountLedgerSplitter_");
  key += GetSplitterPrefix(accountType);
  key += accountName;
  return key;
}
