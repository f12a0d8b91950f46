#pragma once
// The account dialog's and the account commands' decisions without windows: the type list, the
// check on a changed type, and the commands' messages.

#include <cstdint>

#include "shell/core/DatabaseCommandRules.h"

// The types in the order the dialog lists them (each shown as its string); list position and
// type code coincide.
struct SAccountTypeChoice {
  int32_t stringId;
  int32_t type;
};
extern const SAccountTypeChoice kAccountTypeChoices[5];

// What an edit may store. A changed type on an account that holds transactions is refused: the
// other type reads the same rows differently (a deposit of a checking account has no place in a
// credit account, which knows payments and charges), so they would be dropped or misread.
enum EAccountEditCheck { kAccountEditAccepted, kAccountTypeLocked };
EAccountEditCheck CheckAccountEdit(int32_t oldType, int32_t newType, bool hasTransactions);

// The messages, by their strings (the texts live in the string table); every text but the last
// holds the account's name once (%s).
extern const SResultMessage kAccountAddedMessage;
extern const SResultMessage kAccountAddFailedMessage;
extern const SResultMessage kAccountUpdatedMessage;
extern const SResultMessage kAccountUpdateFailedMessage;
extern const SResultMessage kAccountDeleteQuestion;
extern const SResultMessage kAccountDeleteFailedMessage;
extern const SResultMessage kAccountTypeLockedMessage;
extern const SResultMessage kShowInactiveFailedMessage;
