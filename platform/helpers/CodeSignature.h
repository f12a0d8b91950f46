// Authenticode signatures of executable files: the software update starts an installer only
// when its signature verifies and names the expected publisher. Windows only.
#pragma once

#include <windows.h>

#include <string>

enum ECodeSignatureResult {
  kSignatureVerified = 0,
  kSignatureMissing = 1,      // the file carries no signature
  kSignatureInvalid = 2,      // the file was changed after signing, or the signature is damaged
  kSignatureUntrusted = 3,    // the signer's certificate does not lead to a trusted root
  kSignatureWrongPublisher = 4,  // a valid signature, but by someone else
  kSignatureNotChecked = 5,   // the file could not be read
};

// Verifies the signature of the file at path, read through the given open handle (so that what
// is verified is the file the caller holds), and compares the signer's name with
// expectedPublisher exactly. Revocation is not checked: the update runs without a revocation
// server, and a trusted chain plus the name is what is required.
ECodeSignatureResult VerifyCodeSignature(HANDLE file, const std::wstring& path,
                                         const std::string& expectedPublisher,
                                         std::string* signerName);
