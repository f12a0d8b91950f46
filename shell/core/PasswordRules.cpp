/*
 * Encodes a typed password as UTF-8 and turns the entries of the login and set-password dialogs
 * into outcomes. The two functions for enabling OK look at the entries alone. CheckLogin and
 * ApplySetPassword test the entries again before they act on the database, so they do not rely on
 * the OK button having been disabled.
 */
#include "shell/core/PasswordRules.h"

#include "model/LedgerineDatabaseInterface.h"

CKeelString PasswordFromTyped(const std::u16string& typed) {
  std::string bytes;
  for (size_t i = 0; i < typed.size(); ++i) {
    uint32_t code = typed[i];
    // A surrogate pair is joined into one code point: D83D DE00 gives 1F600, which becomes the
    // four bytes F0 9F 98 80.
    if (code >= 0xD800 && code <= 0xDBFF && i + 1 < typed.size() && typed[i + 1] >= 0xDC00 &&
        typed[i + 1] <= 0xDFFF) {
      code = 0x10000 + ((code - 0xD800) << 10) + (typed[i + 1] - 0xDC00);
      ++i;
    }
    if (code < 0x80) {
      bytes += static_cast<char>(code);
    } else if (code < 0x800) {
      // U+00E9 gives the two bytes C3 A9.
      bytes += static_cast<char>(0xC0 | (code >> 6));
      bytes += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      bytes += static_cast<char>(0xE0 | (code >> 12));
      bytes += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      bytes += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      bytes += static_cast<char>(0xF0 | (code >> 18));
      bytes += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
      bytes += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      bytes += static_cast<char>(0x80 | (code & 0x3F));
    }
  }
  return CKeelString(bytes.c_str());
}

ELoginOutcome CheckLogin(CLedgerineDatabaseInterface* database, const CKeelString& password) {
  if (database == nullptr) return kLoginCancel;
  if (password.IsEmpty()) return kLoginEmpty;
  return database->VerifyPassword(password) ? kLoginAccepted : kLoginRefused;
}

bool IsLoginOkEnabled(const CKeelString& password) { return !password.IsEmpty(); }

bool IsSetPasswordOkEnabled(const CKeelString& password, const CKeelString& reentered,
                            bool protection) {
  // Turning protection off needs no password, so the entries are not looked at.
  if (!protection) return true;
  return !password.IsEmpty() && !reentered.IsEmpty() && password == reentered;
}

ESetPasswordOutcome ApplySetPassword(CLedgerineDatabaseInterface* database,
                                     const CKeelString& password, const CKeelString& reentered,
                                     bool protection) {
  if (database == nullptr) return kSetPasswordCancel;
  if (!protection) {
    if (!database->SetSecurityEnabled(false)) return kSetPasswordFailed;
    if (!database->ClearPasswordHash()) return kSetPasswordFailed;
    return kSetPasswordDisabled;
  }
  if (password.IsEmpty() || reentered.IsEmpty()) return kSetPasswordIncomplete;
  if (!(password == reentered)) return kSetPasswordMismatch;
  // The password is stored before the switch goes on, so when storing fails the login is not
  // switched on without it.
  if (!database->SetPassword(password)) return kSetPasswordFailed;
  if (!database->SetSecurityEnabled(true)) return kSetPasswordFailed;
  return kSetPasswordUpdated;
}
