#pragma once
// HMAC-SHA256 (RFC 2104), PBKDF2-HMAC-SHA256 (RFC 8018) and a comparison of secrets whose time
// does not depend on where they differ. Password digests are made and checked with these.

#include <cstddef>
#include <cstdint>

#include "foundation/Sha256.h"

class CHmacSha256 {
 public:
  static const size_t kMacSize = CSha256::kDigestSize;

  // A key longer than a SHA-256 block is hashed first, as the standard says.
  CHmacSha256(const void* key, size_t keySize);
  void Update(const void* data, size_t size);
  // Writes the 32-byte code and makes the object ready for a new message under the same key.
  void Finish(uint8_t mac[kMacSize]);

  static void Mac(const void* key, size_t keySize, const void* data, size_t size,
                  uint8_t mac[kMacSize]);

 private:
  CSha256 m_inner;
  CSha256 m_innerStart;  // the hash after the inner padded key, reused for every message
  CSha256 m_outerStart;  // the same for the outer padded key
};

// Derives outputSize bytes from the password and salt with the given number of iterations.
// False (output untouched) for a null output, an output size of 0 or an iteration count of 0.
bool Pbkdf2HmacSha256(const void* password, size_t passwordSize, const void* salt,
                      size_t saltSize, uint32_t iterations, uint8_t* output, size_t outputSize);

// True when the two byte sequences are equal, looking at every byte whatever the first difference.
bool ConstantTimeEqual(const void* a, const void* b, size_t size);
