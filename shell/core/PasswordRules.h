#pragma once
// The decisions of the login and set-password dialogs, without their windows.
//
// Passwords reach the data model as the UTF-8 bytes of what was typed, so characters beyond
// ASCII count in the digest instead of being dropped.

#include <cstdint>
#include <string>

#include "foundation/KeelString.h"

class CLedgerineDatabaseInterface;

// The 8-bit text holding the UTF-8 form of a typed password.
CKeelString PasswordFromTyped(const std::u16string& typed);

enum ELoginOutcome {
  kLoginAccepted,  // close with OK
  kLoginRefused,   // wrong password: message 6307, the dialog stays open
  kLoginEmpty,     // nothing typed: the dialog stays open, no message
  kLoginCancel,    // no database to check against: the dialog ends with Cancel
};
ELoginOutcome CheckLogin(CLedgerineDatabaseInterface* database, const CKeelString& password);

// OK of the login dialog is enabled while a password is typed.
bool IsLoginOkEnabled(const CKeelString& password);
// OK of the set-password dialog: with protection off at once; with it on, when both entries are
// non-empty and equal (letter case counts).
bool IsSetPasswordOkEnabled(const CKeelString& password, const CKeelString& reentered,
                            bool protection);

enum ESetPasswordOutcome {
  kSetPasswordUpdated,     // message 6400, close with OK
  kSetPasswordDisabled,    // message 6398, close with OK
  kSetPasswordIncomplete,  // an entry is empty: stay open, no message
  kSetPasswordMismatch,    // message 6399, stay open
  kSetPasswordFailed,      // the database was not changed as asked: a message, stay open
  kSetPasswordCancel,      // no database: the dialog ends with Cancel
};
// Applies the dialog's OK. Switching protection off clears the switch first and the stored
// digest after it, so that a failure between the two never leaves the login on with no
// password that matches; either failure is reported.
ESetPasswordOutcome ApplySetPassword(CLedgerineDatabaseInterface* database,
                                     const CKeelString& password, const CKeelString& reentered,
                                     bool protection);

// The string-table identifiers of the messages.
const uint32_t kWrongPasswordMessage = 6307;
const uint32_t kPasswordMismatchMessage = 6399;
const uint32_t kPasswordUpdatedMessage = 6400;
const uint32_t kPasswordDisabledMessage = 6398;
const uint32_t kPasswordNotSavedMessage = 6501;
