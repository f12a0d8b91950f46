/*
 * Tables and one check that let the account commands decide without a window. A caller picks a
 * message or type entry here and shows the string it names.
 */
#include "shell/core/AccountCommandRules.h"

// The string numbers do not run in step with the type codes, so each pair is spelled out.
const SAccountTypeChoice kAccountTypeChoices[5] = {
    {6027, 0}, {6031, 1}, {6029, 2}, {6028, 3}, {6030, 4},
};

// Both conditions must hold: 0 to 2 with transactions is locked, without them accepted.
EAccountEditCheck CheckAccountEdit(int32_t oldType, int32_t newType, bool hasTransactions) {
  return oldType != newType && hasTransactions ? kAccountTypeLocked : kAccountEditAccepted;
}

const SResultMessage kAccountAddedMessage = {6044, nullptr, kIconInformation};
const SResultMessage kAccountAddFailedMessage = {6043, nullptr, kIconStop};
const SResultMessage kAccountUpdatedMessage = {6259, nullptr, kIconInformation};
const SResultMessage kAccountUpdateFailedMessage = {6258, nullptr, kIconStop};
const SResultMessage kAccountDeleteQuestion = {6237, nullptr, kIconStop};
const SResultMessage kAccountDeleteFailedMessage = {6236, nullptr, kIconStop};
// The edit's refusal of a changed type on an account that holds transactions.
const SResultMessage kAccountTypeLockedMessage = {6513, nullptr, kIconStop};
const SResultMessage kShowInactiveFailedMessage = {6402, nullptr, kIconStop};
