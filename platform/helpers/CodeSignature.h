// Authenticode signatures of executable files: the software update starts an installer only
// when its signature verifies and names the expected publisher. Windows only.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

enum ECodeSignatureResult {
  kSignatureVerified = 0,
  kSignatureMissing = 1,      // the file carries no signature
  kSignatureInvalid = 2,      // the file was changed after signing, or the signature is damaged
  kSignatureUntrusted = 3,    // the signer's chain does not lead to a trusted root, or a
                              // certificate of it is not valid now (expired, not yet valid)
  kSignatureWrongPublisher = 4,  // a valid signature, but by someone else
  kSignatureNotChecked = 5,   // the file could not be read
  kSignatureRevoked = 6,      // a certificate of the signer's chain was revoked
};

// Verifies the signature of the file at path, read through the given open handle (so that what
// is verified is the file the caller holds). The signer's chain must lead to a trusted root,
// every certificate of it must be valid now and none revoked, and it must hold one of the
// publisher's own certificates, named by the SHA-256 digests of their encoded bytes (64 hex
// digits each, any case): a certificate that only carries the publisher's name, from whichever
// authority, is someone else's. The signer's name must also be expectedPublisher exactly.
// Revocation is asked of the certificates' distribution points; when none can be reached the
// check does not fail for that alone, but a certificate found revoked always does.
ECodeSignatureResult VerifyCodeSignature(HANDLE file, const std::wstring& path,
                                         const std::string& expectedPublisher,
                                         const std::vector<std::string>& publisherCertificates,
                                         std::string* signerName);
