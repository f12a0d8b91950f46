#pragma once
// The MD5 message digest of RFC 1321, as 16 bytes and as 32 lower-case hexadecimal digits.
// MD5 is no longer a safe password hash; it stays for reading digests that were stored with it.

#include <cstdint>

#include "foundation/KeelString.h"

class CMD5Checksum {
 public:
  virtual ~CMD5Checksum();
};

// One object computes one digest: feed the message with updateOnly set, then make one final
// call (with the last bytes) that finishes it. After that the object refuses further input.
class CMD5ChecksumCalculator : public CMD5Checksum {
 public:
  CMD5ChecksumCalculator();
  ~CMD5ChecksumCalculator() override;

  // False, with nothing changed, for null data, a length of 0 or less, or an object that has
  // already finished its digest.
  bool Calculate(const void* data, int32_t length, bool updateOnly);

  // Empty until the digest is finished.
  const CKeelString& GetDigestText() const { return m_digestText; }
  // All zero until the digest is finished.
  const uint8_t* GetDigest() const { return m_digest; }

 private:
  void Update(const uint8_t* data, uint32_t length);
  void Finish();
  void Transform(const uint8_t block[64]);

  uint8_t m_block[64];
  uint32_t m_bitCount[2];  // low word first
  uint32_t m_state[4];
  CKeelString m_digestText;
  uint8_t m_digest[16];
  bool m_finished;
};
