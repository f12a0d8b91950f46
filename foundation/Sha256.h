#pragma once
// SHA-256 (FIPS 180-4) over byte sequences fed in any number of pieces.

#include <cstddef>
#include <cstdint>

class CSha256 {
 public:
  static const size_t kDigestSize = 32;
  static const size_t kBlockSize = 64;

  CSha256();
  void Reset();
  void Update(const void* data, size_t size);
  // Pads the message, writes the 32-byte digest and resets the object for a new message.
  void Finish(uint8_t digest[kDigestSize]);

  static void Digest(const void* data, size_t size, uint8_t digest[kDigestSize]);

 private:
  void Compress(const uint8_t block[kBlockSize]);

  uint32_t m_state[8];
  uint64_t m_length;  // bytes fed so far
  uint8_t m_block[kBlockSize];
  size_t m_blockFill;
};
