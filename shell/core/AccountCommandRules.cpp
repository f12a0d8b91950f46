#include "shell/core/AccountCommandRules.h"

const SAccountTypeChoice kAccountTypeChoices[5] = {
    {6027, "Checking", 0}, {6031, "Savings", 1}, {6029, "Investment", 2}, {6028, "Credit", 3}, {6030, "Loan", 4},
};

EAccountEditCheck CheckAccountEdit(int32_t oldType, int32_t newType, bool hasTransactions) {
  return oldType != newType && hasTransactions ? kAccountTypeLocked : kAccountEditAccepted;
}

const SResultMessage kAccountAddedMessage = {6044, "The account '%s' was added successfully.", kIconInformation};
const SResultMessage kAccountAddFailedMessage = {6043, "An error occurred adding the account '%s'.", kIconStop};
const SResultMessage kAccountUpdatedMessage = {6259, "The account '%s' was updated successfully.", kIconInformation};
const SResultMessage kAccountUpdateFailedMessage = {6258, "An error occurred updating the account '%s'.", kIconStop};
const SResultMessage kAccountDeleteQuestion = {6237, "Are you sure you want to delete the account '%s'?", kIconStop};
const SResultMessage kAccountDeleteFailedMessage = {6236, "An error occurred deleting the account '%s'.", kIconStop};
const SResultMessage kAccountTypeLockedMessage = {
    6503,
    "The account '%s' has transactions, so its type cannot be changed.\nCreate a new account of the other type "
    "for them instead.",
    kIconStop};
const SResultMessage kShowInactiveFailedMessage = {6402, "An error occurred showing the inactive accounts.",
                                                   kIconStop};
