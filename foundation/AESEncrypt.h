#pragma once
// AES (FIPS-197) over whole 16-byte blocks in ECB, CBC or CFB mode with 1-bit segments. Lengths
// are given in bits; operations return 0 or one of the negative codes below and never throw.
// ECB and CBC run on the processor's AES instructions where it has them (AesInstructions.h),
// otherwise on the portable tables; both give the same bytes.

#include <cstdint>

class CAESEncrypt {
 public:
  enum Mode : int32_t { kModeEcb = 0, kModeCbc = 1, kModeCfb1 = 2 };
  enum Direction : int32_t { kEncrypt = 0, kDecrypt = 1 };
  enum KeySize : int32_t { kKey128 = 0, kKey192 = 1, kKey256 = 2 };
  enum Result : int32_t {
    kOk = 0,
    kBadMode = -1,
    kBadDirection = -2,
    kBadKeySize = -3,
    kNoKey = -4,
    kNotReady = -5,
    kWrongDirection = -6,
  };
  static const int32_t kBlockSize = 16;

  CAESEncrypt();
  virtual ~CAESEncrypt();  // wipes the key schedule

  // Expands the key (16, 24 or 32 bytes by keySizeCode) for one direction and takes the 16-byte
  // vector, or a zero vector when vector is null. Until a set-up succeeds the block operations
  // return kNotReady.
  int32_t SetupCipher(int32_t mode, int32_t direction, const uint8_t* key, int32_t keySizeCode,
                      const uint8_t* vector);

  // Transform lengthBits / 128 whole blocks from input to output (which may be the same buffer);
  // a remainder is left alone. Every call starts again from the stored vector. Nothing to do
  // (null input, no length) returns kOk. Decryption needs a key set up for decryption, except in
  // CFB mode, which decrypts with the encryption rounds and so takes a key of either direction.
  int32_t EncryptBlocks(const uint8_t* input, int32_t lengthBits, uint8_t* output);
  int32_t DecryptBlocks(const uint8_t* input, int32_t lengthBits, uint8_t* output);

  // Whether ECB and CBC go through the processor's instructions: on by default where they are
  // available; off, the portable tables do the work (tests compare the two).
  void UseProcessorInstructions(bool use);
  bool UsesProcessorInstructions() const { return m_useInstructions; }

 private:
  CAESEncrypt(const CAESEncrypt&) = delete;
  CAESEncrypt& operator=(const CAESEncrypt&) = delete;

  void EncryptBlock(const uint8_t in[16], uint8_t out[16]) const;
  void DecryptBlock(const uint8_t in[16], uint8_t out[16]) const;
  void Cfb1(const uint8_t* input, int32_t blocks, uint8_t* output, bool decrypt) const;

  int32_t m_notReady;
  int32_t m_mode;
  int32_t m_direction;
  uint8_t m_vector[16];
  int32_t m_rounds;
  // The expanded key; for decryption that of the equivalent inverse cipher, in the order used.
  uint32_t m_roundKeys[60];
  // The same keys as bytes, for the processor's instructions.
  alignas(16) uint8_t m_roundKeyBytes[240];
  bool m_useInstructions;
};
