/*
 * Keys two SHA-256 states once, an inner and an outer one, and runs messages through them. Update
 * feeds the inner state; Finish hashes its digest into a copy of the outer state and then restores
 * the inner one for the next message. The password derivation leans on that reset: it keys one
 * object and sends the salt and its iteration rounds through it.
 */
#include "foundation/HmacSha256.h"

#include <cstring>

CHmacSha256::CHmacSha256(const void* key, size_t keySize) {
  // The zero fill pads a short key to a full block; a key that was hashed fills the first 32 bytes
  // and leaves the rest zero.
  uint8_t block[CSha256::kBlockSize] = {};
  if (keySize > CSha256::kBlockSize) {
    CSha256::Digest(key, keySize, block);
  } else if (keySize > 0 && key != nullptr) {
    memcpy(block, key, keySize);
  }
  uint8_t pad[CSha256::kBlockSize];
  for (size_t i = 0; i < sizeof(pad); ++i) pad[i] = block[i] ^ 0x36;
  m_innerStart.Update(pad, sizeof(pad));
  for (size_t i = 0; i < sizeof(pad); ++i) pad[i] = block[i] ^ 0x5c;
  m_outerStart.Update(pad, sizeof(pad));
  memset(block, 0, sizeof(block));
  memset(pad, 0, sizeof(pad));
  m_inner = m_innerStart;
}

void CHmacSha256::Update(const void* data, size_t size) { m_inner.Update(data, size); }

void CHmacSha256::Finish(uint8_t mac[kMacSize]) {
  uint8_t innerDigest[CSha256::kDigestSize];
  m_inner.Finish(innerDigest);
  CSha256 outer = m_outerStart;
  outer.Update(innerDigest, sizeof(innerDigest));
  outer.Finish(mac);
  m_inner = m_innerStart;
}

void CHmacSha256::Mac(const void* key, size_t keySize, const void* data, size_t size,
                      uint8_t mac[kMacSize]) {
  CHmacSha256 hmac(key, keySize);
  hmac.Update(data, size);
  hmac.Finish(mac);
}

bool Pbkdf2HmacSha256(const void* password, size_t passwordSize, const void* salt,
                      size_t saltSize, uint32_t iterations, uint8_t* output, size_t outputSize) {
  if (output == nullptr || outputSize == 0 || iterations == 0) return false;
  // The key schedule of the password is the same for every iteration: compute it once.
  CHmacSha256 prf(password, passwordSize);
  uint32_t blockIndex = 1;
  for (size_t done = 0; done < outputSize; ++blockIndex) {
    // The block number follows the salt in big-endian order and starts at 1. For 40 output bytes,
    // block 1 gives 32 and block 2 the last 8.
    const uint8_t index[4] = {static_cast<uint8_t>(blockIndex >> 24),
                              static_cast<uint8_t>(blockIndex >> 16),
                              static_cast<uint8_t>(blockIndex >> 8),
                              static_cast<uint8_t>(blockIndex)};
    uint8_t u[CHmacSha256::kMacSize];
    uint8_t t[CHmacSha256::kMacSize];
    prf.Update(salt, saltSize);
    prf.Update(index, sizeof(index));
    prf.Finish(u);
    memcpy(t, u, sizeof(t));
    // Starts at 1 because the salted round above was the first; each round hashes the previous u
    // and folds it into t by XOR.
    for (uint32_t i = 1; i < iterations; ++i) {
      prf.Update(u, sizeof(u));
      prf.Finish(u);
      for (size_t k = 0; k < sizeof(t); ++k) t[k] ^= u[k];
    }
    size_t n = outputSize - done < sizeof(t) ? outputSize - done : sizeof(t);
    memcpy(output + done, t, n);
    done += n;
  }
  return true;
}

bool ConstantTimeEqual(const void* a, const void* b, size_t size) {
  const volatile uint8_t* x = static_cast<const volatile uint8_t*>(a);
  const volatile uint8_t* y = static_cast<const volatile uint8_t*>(b);
  uint8_t difference = 0;
  for (size_t i = 0; i < size; ++i) difference |= x[i] ^ y[i];
  return difference == 0;
}
