#pragma once
// Encrypts or decrypts a whole memory buffer in place with AES-256 in CBC mode and an all-zero
// vector: the form of the encrypted parts of backup files. The buffer's size is expected to be a
// multiple of 16 (GetPaddedSize, the padding being part of the caller's buffer); bytes after the
// last whole block are left as they are. The cipher adds no padding of its own.

#include <cstdint>

#include "foundation/AESEncrypt.h"

class CEncrypt : public CAESEncrypt {
 public:
  static const int64_t kMaxSize = 268435455;  // the size in bits must fit a signed 32-bit number

  CEncrypt();
  ~CEncrypt() override;

  // 0 for 0 or less, else the size rounded up to a multiple of 16.
  virtual int64_t GetPaddedSize(int64_t size);

  // key points to the 32 bytes of a 256-bit key. False for a null buffer or key, or a size of 0
  // or less or above kMaxSize; on false the buffer is unchanged.
  virtual bool EncryptInPlace(uint8_t* buffer, int64_t size, const uint8_t* key);
  virtual bool DecryptInPlace(uint8_t* buffer, int64_t size, const uint8_t* key);

 private:
  bool Transform(uint8_t* buffer, int64_t size, const uint8_t* key, int32_t direction);
};
