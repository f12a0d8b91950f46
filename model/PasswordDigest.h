#pragma once
// The stored form of the login password in column "PasswordHash" of table "Security".
//
// New and changed passwords are stored as a salted, slow digest:
//   "pbkdf2-sha256$<iterations>$<salt: 32 hex digits>$<key: 64 hex digits>"
// PBKDF2-HMAC-SHA256 over the password's 8-bit bytes with a 16-byte salt from the OS's secure
// random source. Databases written before hold the unsalted MD5 digest as 32 lower-case hex
// digits; those still verify (exactly, letter case counts), and the caller rewrites them in the
// new form after a successful login. The empty text means that no password was ever set.

#include <cstdint>

#include "foundation/KeelString.h"

class CPasswordDigest {
 public:
  static const char kMarker[];
  static const uint32_t kDefaultIterations = 310000;
  // A stored count above this is refused, so that a damaged row cannot stall the login.
  static const uint32_t kMaxIterations = 10000000;
  static const int32_t kSaltSize = 16;
  static const int32_t kKeySize = 32;

  // The new form for the password; false for an empty password, an iteration count of 0 or
  // above kMaxIterations, or when the OS gives no random salt.
  static bool Make(const CKeelString& password, uint32_t iterations, CKeelString* digest);
  // True when the password matches the stored digest of either form. Empty password or empty
  // digest: false.
  static bool Verify(const CKeelString& password, const CKeelString& stored);
  // 32 hex digits: the old unsalted MD5 form.
  static bool IsLegacyDigest(const CKeelString& stored);
  static bool IsCurrentDigest(const CKeelString& stored);
};
