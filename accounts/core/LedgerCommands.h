#pragma once
// When the ledger's commands are enabled, and the keys the ledger panel stores under, without
// the windows: the list and panel ask these with what they show.

#include <cstdint>

#include "foundation/KeelString.h"

// Add is always enabled; Edit and Quick Report need exactly one selected row; Delete, Assign
// Category, Assign Payee and Show Total at least one.
bool CanEditSelection(int32_t selectedRows);
bool CanActOnSelection(int32_t selectedRows);
// Print Check: a checking account, one selected row, and its transaction a payment (type 0)
// with a check number above 0.
bool CanPrintCheck(int32_t accountType, int32_t selectedRows, int32_t check, int32_t type);
// Bank reconciliation is offered in checking accounts.
bool CanBankReconcile(int32_t accountType);
// Transfer Funds: the ledger's account is an asset account and the program has more than one
// active asset account.
bool CanTransferFunds(int32_t accountType, int32_t activeAssetAccounts);
// Importing statements: an account is current and it is not an investment account.
bool CanImportInto(int32_t accountType);
// "AccountLedgerSplitter_" + the type's prefix ("CH_", "SA_", ...) + the account's name; empty
// without a name. Two accounts of one name but different types keep separate positions.
CKeelString BuildSplitterKey(int32_t accountType, const CKeelString& accountName);
