#include "foundation/Encrypt.h"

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
  // Only the arguments and the key set-up can fail, and both are settled before the first
  // block changes, so the blocks are transformed in place without a scratch copy.
  if (SetupCipher(kModeCbc, direction, key, kKey256, nullptr) != kOk) return false;
  const int32_t bits = static_cast<int32_t>(size * 8);
  return (direction == kEncrypt ? EncryptBlocks(buffer, bits, buffer)
                                : DecryptBlocks(buffer, bits, buffer)) == kOk;
}
