#include "foundation/Encrypt.h"

#include <cstring>
#include <new>

CEncrypt::CEncrypt() {}

CEncrypt::~CEncrypt() {}

int64_t CEncrypt::GetPaddedSize(int64_t size) {
  if (size <= 0) return 0;
  return (size + 15) / 16 * 16;
}

bool CEncrypt::EncryptInPlace(uint8_t* buffer, int64_t size, const uint8_t* key) {
  return Transform(buffer, size, key, kEncrypt);
}

bool CEncrypt::DecryptInPlace(uint8_t* buffer, int64_t size, const uint8_t* key) {
  return Transform(buffer, size, key, kDecrypt);
}

bool CEncrypt::Transform(uint8_t* buffer, int64_t size, const uint8_t* key, int32_t direction) {
  if (buffer == nullptr || key == nullptr || size <= 0 || size > kMaxSize) return false;
  const size_t bytes = static_cast<size_t>(size);
  // The result goes to a scratch copy first so that a failure leaves the buffer as it was.
  uint8_t* scratch = new (std::nothrow) uint8_t[bytes];
  if (scratch == nullptr) return false;
  const int32_t bits = static_cast<int32_t>(size * 8);
  bool ok = SetupCipher(kModeCbc, direction, key, kKey256, nullptr) == kOk;
  if (ok) {
    ok = (direction == kEncrypt ? EncryptBlocks(buffer, bits, scratch)
                                : DecryptBlocks(buffer, bits, scratch)) == kOk;
  }
  if (ok) memcpy(buffer, scratch, bytes / 16 * 16);
  if (direction == kDecrypt) {
    volatile uint8_t* wipe = scratch;  // plaintext should not linger in freed memory
    for (size_t i = 0; i < bytes; ++i) wipe[i] = 0;
  }
  delete[] scratch;
  return ok;
}
