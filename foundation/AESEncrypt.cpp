/*
 * Encrypts and decrypts runs of 16-byte blocks with a key schedule held in the object. SetupCipher
 * has to succeed first: it expands the key into words for the table code, copies them as bytes for
 * the processor's instructions, and only then marks the object ready. EncryptBlocks and
 * DecryptBlocks check that state and the direction, then hand the data to the bit-wise CFB code,
 * the processor's instructions or the table loops. The lookup tables are shared by all objects and
 * built on first use.
 */
#include "foundation/AESEncrypt.h"

#include <cstring>

#include "foundation/AesInstructions.h"

// The table-driven form of the cipher: one round is four lookups per column in Te (SubBytes,
// ShiftRows and MixColumns together) or Td (their inverses). The tables are computed once from
// the field arithmetic of the standard rather than typed in, which leaves no constant to mistype.

namespace {

// Tables 1 to 3 of te and td are table 0 rotated right by one, two and three bytes, one table for
// each row of the state.
struct AesTables {
  uint8_t sbox[256];
  uint8_t inverseSbox[256];
  uint32_t te[4][256];
  uint32_t td[4][256];
  AesTables();
};

// Doubling in the AES field: a bit shifted out at the top is folded back as 0x1B, so 0x80 gives
// 0x1B.
uint8_t Times2(uint8_t x) { return static_cast<uint8_t>((x << 1) ^ ((x & 0x80) ? 0x1B : 0)); }

// Shift-and-add multiplication, with XOR as the addition. The loop ends once b has no bits left,
// so the small constants belong in b: 9 is binary 1001 and gives a ^ 8a in four steps.
uint8_t Multiply(uint8_t a, uint8_t b) {
  uint8_t product = 0;
  for (; b != 0; b >>= 1, a = Times2(a)) {
    if (b & 1) product ^= a;
  }
  return product;
}

// The first byte goes to the top, so Word(1, 2, 3, 4) is 0x01020304 whatever the byte order of the
// machine.
uint32_t Word(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3) {
  return (static_cast<uint32_t>(b0) << 24) | (static_cast<uint32_t>(b1) << 16) |
         (static_cast<uint32_t>(b2) << 8) | b3;
}

uint32_t RotateRight8(uint32_t w) { return (w >> 8) | (w << 24); }

AesTables::AesTables() {
  // S-box: the multiplicative inverse in GF(2^8) followed by the affine map. p runs through the
  // field by multiplying with 3, q through the inverses by dividing by 3.
  uint8_t p = 1, q = 1;
  // The powers of 3 pass through all 255 non-zero values before returning to 1, so each gets its
  // entry once. After the first step p is 3 and q is 0xF6, whose product is 1.
  do {
    p = static_cast<uint8_t>(p ^ Times2(p));
    q ^= static_cast<uint8_t>(q << 1);
    q ^= static_cast<uint8_t>(q << 2);
    q ^= static_cast<uint8_t>(q << 4);
    // The three shifts make each bit the XOR of itself and all lower bits, which undoes p ^ 2p
    // except for the reduction. With the top bit set, 0x09 corrects that, since 3 times 0x09 is
    // 0x1B.
    if (q & 0x80) q ^= 0x09;
    uint8_t x = static_cast<uint8_t>(q ^ (q << 1 | q >> 7) ^ (q << 2 | q >> 6) ^
                                     (q << 3 | q >> 5) ^ (q << 4 | q >> 4));
    sbox[p] = static_cast<uint8_t>(x ^ 0x63);
  } while (p != 1);
  // Zero has no inverse and the loop never reaches it; the affine map turns it into its constant
  // alone.
  sbox[0] = 0x63;
  for (int i = 0; i < 256; ++i) inverseSbox[sbox[i]] = static_cast<uint8_t>(i);
  for (int i = 0; i < 256; ++i) {
    uint8_t s = sbox[i];
    uint8_t v = inverseSbox[i];
    // One column of MixColumns, with factors 2, 1, 1 and 3. For i = 0, s is 0x63 and the entry is
    // 0xC66363A5; te[1][0] is then 0xA5C66363.
    te[0][i] = Word(Times2(s), s, s, static_cast<uint8_t>(Times2(s) ^ s));
    td[0][i] = Word(Multiply(v, 14), Multiply(v, 9), Multiply(v, 13), Multiply(v, 11));
    for (int t = 1; t < 4; ++t) {
      te[t][i] = RotateRight8(te[t - 1][i]);
      td[t][i] = RotateRight8(td[t - 1][i]);
    }
  }
}

const AesTables& Tables() {
  // A local static is built on the first call, and C++ guarantees that threads arriving together
  // wait for that one construction.
  static const AesTables tables;
  return tables;
}

uint32_t Load(const uint8_t* p) { return Word(p[0], p[1], p[2], p[3]); }

void Store(uint32_t w, uint8_t* p) {
  p[0] = static_cast<uint8_t>(w >> 24);
  p[1] = static_cast<uint8_t>(w >> 16);
  p[2] = static_cast<uint8_t>(w >> 8);
  p[3] = static_cast<uint8_t>(w);
}

uint8_t B(uint32_t w, int shift) { return static_cast<uint8_t>(w >> shift); }

uint32_t SubWord(const AesTables& t, uint32_t w) {
  return Word(t.sbox[B(w, 24)], t.sbox[B(w, 16)], t.sbox[B(w, 8)], t.sbox[B(w, 0)]);
}

// Gives InvMixColumns alone, for use on round keys.
uint32_t InverseMixColumn(const AesTables& t, uint32_t w) {
  // Td includes InvSubBytes, so undo it by going through the S-box first.
  return t.td[0][t.sbox[B(w, 24)]] ^ t.td[1][t.sbox[B(w, 16)]] ^ t.td[2][t.sbox[B(w, 8)]] ^
         t.td[3][t.sbox[B(w, 0)]];
}

void XorBlock(uint8_t* to, const uint8_t* with) {
  for (int i = 0; i < 16; ++i) to[i] ^= with[i];
}

bool ProcessorHasInstructions() {
  static const bool available = AesInstructionsAvailable();
  return available;
}

}  // namespace

CAESEncrypt::CAESEncrypt()
    : m_notReady(1), m_mode(kModeCbc), m_direction(kEncrypt), m_vector(), m_rounds(14),
      m_roundKeys(), m_roundKeyBytes(), m_useInstructions(ProcessorHasInstructions()) {}

CAESEncrypt::~CAESEncrypt() {
  // Ordinary writes to an object about to end may be optimized away; volatile is there to keep
  // them. The bounds match the full arrays, whatever key size was in use.
  volatile uint32_t* keys = m_roundKeys;
  for (int i = 0; i < 60; ++i) keys[i] = 0;
  volatile uint8_t* bytes = m_roundKeyBytes;
  for (int i = 0; i < 240; ++i) bytes[i] = 0;
}

void CAESEncrypt::UseProcessorInstructions(bool use) {
  // Asking for the instructions on a processor without them leaves the tables in use.
  m_useInstructions = use && ProcessorHasInstructions();
}

int32_t CAESEncrypt::SetupCipher(int32_t mode, int32_t direction, const uint8_t* key,
                                 int32_t keySizeCode, const uint8_t* vector) {
  // Cleared before any check, because a failed call may already have replaced the mode and vector
  // while the round keys are still those of an earlier key.
  m_notReady = 1;
  if (mode != kModeEcb && mode != kModeCbc && mode != kModeCfb1) return kBadMode;
  if (direction != kEncrypt && direction != kDecrypt) return kBadDirection;
  m_mode = mode;
  m_direction = direction;
  if (vector != nullptr) {
    memcpy(m_vector, vector, sizeof(m_vector));
  } else {
    memset(m_vector, 0, sizeof(m_vector));
  }
  if (keySizeCode < kKey128 || keySizeCode > kKey256) return kBadKeySize;
  if (key == nullptr) return kNoKey;
  // Codes 0, 1 and 2 give 4, 6 and 8 key words, 10, 12 and 14 rounds, and 44, 52 and 60 round-key
  // words; the last fills m_roundKeys exactly.
  const int keyWords = 4 + 2 * keySizeCode;
  m_rounds = keyWords + 6;
  const int total = 4 * (m_rounds + 1);

  const AesTables& t = Tables();
  uint8_t rcon = 1;
  for (int i = 0; i < keyWords; ++i) m_roundKeys[i] = Load(key + 4 * i);
  for (int i = keyWords; i < total; ++i) {
    uint32_t w = m_roundKeys[i - 1];
    if (i % keyWords == 0) {
      // The first word of each key-length group is rotated by one byte, substituted and mixed with
      // a round constant that doubles in the field. With a 128-bit key the tenth and last constant
      // is 0x36.
      w = SubWord(t, (w << 8) | (w >> 24)) ^ (static_cast<uint32_t>(rcon) << 24);
      rcon = Times2(rcon);
    } else if (keyWords > 6 && i % keyWords == 4) {
      // Reached only with 256-bit keys, which get an extra substitution halfway through each group
      // of eight words.
      w = SubWord(t, w);
    }
    m_roundKeys[i] = m_roundKeys[i - keyWords] ^ w;
  }
  // The equivalent inverse cipher runs the round keys backwards, with InvMixColumns applied to
  // all but the first and the last. CFB decrypts with the encryption rounds, so it keeps them.
  if (direction == kDecrypt && mode != kModeCfb1) {
    // Swaps whole groups of four words and keeps the order inside each. With 44 words, 0 changes
    // places with 40, 4 with 36, and the group at 20 stays in the middle.
    for (int i = 0, j = total - 4; i < j; i += 4, j -= 4) {
      for (int k = 0; k < 4; ++k) {
        uint32_t w = m_roundKeys[i + k];
        m_roundKeys[i + k] = m_roundKeys[j + k];
        m_roundKeys[j + k] = w;
      }
    }
    // The td lookups apply InvMixColumns before the round key is XORed in, so the key must have
    // gone through the same step.
    for (int i = 4; i < total - 4; ++i) m_roundKeys[i] = InverseMixColumn(t, m_roundKeys[i]);
  }
  // Must follow the reordering, so that both forms hold the same keys in the same order.
  for (int i = 0; i < total; ++i) Store(m_roundKeys[i], m_roundKeyBytes + 4 * i);
  m_notReady = 0;
  return kOk;
}

// The input is loaded completely before the first Store, so in and out may be the same block.
void CAESEncrypt::EncryptBlock(const uint8_t in[16], uint8_t out[16]) const {
  const AesTables& t = Tables();
  const uint32_t* rk = m_roundKeys;
  uint32_t s0 = Load(in) ^ rk[0], s1 = Load(in + 4) ^ rk[1];
  uint32_t s2 = Load(in + 8) ^ rk[2], s3 = Load(in + 12) ^ rk[3];
  for (int r = 1; r < m_rounds; ++r) {
    rk += 4;
    // The shifting source columns, s0 to s3, carry out ShiftRows. The results go to temporaries
    // because every new column reads all four old ones.
    uint32_t t0 = t.te[0][B(s0, 24)] ^ t.te[1][B(s1, 16)] ^ t.te[2][B(s2, 8)] ^ t.te[3][B(s3, 0)];
    uint32_t t1 = t.te[0][B(s1, 24)] ^ t.te[1][B(s2, 16)] ^ t.te[2][B(s3, 8)] ^ t.te[3][B(s0, 0)];
    uint32_t t2 = t.te[0][B(s2, 24)] ^ t.te[1][B(s3, 16)] ^ t.te[2][B(s0, 8)] ^ t.te[3][B(s1, 0)];
    uint32_t t3 = t.te[0][B(s3, 24)] ^ t.te[1][B(s0, 16)] ^ t.te[2][B(s1, 8)] ^ t.te[3][B(s2, 0)];
    s0 = t0 ^ rk[0];
    s1 = t1 ^ rk[1];
    s2 = t2 ^ rk[2];
    s3 = t3 ^ rk[3];
  }
  rk += 4;
  const uint8_t* s = t.sbox;
  // The last round has no MixColumns, so it uses the bare S-box instead of te.
  Store(Word(s[B(s0, 24)], s[B(s1, 16)], s[B(s2, 8)], s[B(s3, 0)]) ^ rk[0], out);
  Store(Word(s[B(s1, 24)], s[B(s2, 16)], s[B(s3, 8)], s[B(s0, 0)]) ^ rk[1], out + 4);
  Store(Word(s[B(s2, 24)], s[B(s3, 16)], s[B(s0, 8)], s[B(s1, 0)]) ^ rk[2], out + 8);
  Store(Word(s[B(s3, 24)], s[B(s0, 16)], s[B(s1, 8)], s[B(s2, 0)]) ^ rk[3], out + 12);
}

// Expects the reversed, transformed keys that SetupCipher makes for decryption. The source columns
// step the other way, s0, s3, s2, s1, to undo ShiftRows.
void CAESEncrypt::DecryptBlock(const uint8_t in[16], uint8_t out[16]) const {
  const AesTables& t = Tables();
  const uint32_t* rk = m_roundKeys;
  uint32_t s0 = Load(in) ^ rk[0], s1 = Load(in + 4) ^ rk[1];
  uint32_t s2 = Load(in + 8) ^ rk[2], s3 = Load(in + 12) ^ rk[3];
  for (int r = 1; r < m_rounds; ++r) {
    rk += 4;
    uint32_t t0 = t.td[0][B(s0, 24)] ^ t.td[1][B(s3, 16)] ^ t.td[2][B(s2, 8)] ^ t.td[3][B(s1, 0)];
    uint32_t t1 = t.td[0][B(s1, 24)] ^ t.td[1][B(s0, 16)] ^ t.td[2][B(s3, 8)] ^ t.td[3][B(s2, 0)];
    uint32_t t2 = t.td[0][B(s2, 24)] ^ t.td[1][B(s1, 16)] ^ t.td[2][B(s0, 8)] ^ t.td[3][B(s3, 0)];
    uint32_t t3 = t.td[0][B(s3, 24)] ^ t.td[1][B(s2, 16)] ^ t.td[2][B(s1, 8)] ^ t.td[3][B(s0, 0)];
    s0 = t0 ^ rk[0];
    s1 = t1 ^ rk[1];
    s2 = t2 ^ rk[2];
    s3 = t3 ^ rk[3];
  }
  rk += 4;
  const uint8_t* v = t.inverseSbox;
  Store(Word(v[B(s0, 24)], v[B(s3, 16)], v[B(s2, 8)], v[B(s1, 0)]) ^ rk[0], out);
  Store(Word(v[B(s1, 24)], v[B(s0, 16)], v[B(s3, 8)], v[B(s2, 0)]) ^ rk[1], out + 4);
  Store(Word(v[B(s2, 24)], v[B(s1, 16)], v[B(s0, 8)], v[B(s3, 0)]) ^ rk[2], out + 8);
  Store(Word(v[B(s3, 24)], v[B(s2, 16)], v[B(s1, 8)], v[B(s0, 0)]) ^ rk[3], out + 12);
}

// CFB with 1-bit segments (SP 800-38A): each bit is XORed with the top bit of the encrypted
// shift register, into which the ciphertext bit is then shifted. Bits run from the most
// significant bit of each byte.
void CAESEncrypt::Cfb1(const uint8_t* input, int32_t blocks, uint8_t* output,
                       bool decrypt) const {
  uint8_t shift[16];
  uint8_t keystream[16];
  memcpy(shift, m_vector, 16);
  for (int32_t b = 0; b < blocks; ++b) {
    uint8_t block[16];
    memcpy(block, input + 16 * b, 16);
    for (int k = 0; k < 128; ++k) {
      // Each bit costs a full block encryption, 128 for every 16 bytes.
      EncryptBlock(shift, keystream);
      const int byte = k >> 3;
      // Bit k = 10 lies in byte 1 at shift 5, the third bit from the top.
      const int bitShift = 7 - (k & 7);
      uint8_t inBit = (block[byte] >> bitShift) & 1;
      uint8_t outBit = inBit ^ (keystream[0] >> 7);
      block[byte] = static_cast<uint8_t>((block[byte] & ~(1 << bitShift)) | (outBit << bitShift));
      // Both directions feed the ciphertext bit back, so their registers and keystreams stay in
      // step.
      uint8_t cipherBit = decrypt ? inBit : outBit;
      for (int i = 0; i < 15; ++i) {
        // Going upwards, each byte takes the top bit of its neighbour before that neighbour is
        // shifted.
        shift[i] = static_cast<uint8_t>((shift[i] << 1) | (shift[i + 1] >> 7));
      }
      shift[15] = static_cast<uint8_t>((shift[15] << 1) | cipherBit);
    }
    memcpy(output + 16 * b, block, 16);
  }
}

int32_t CAESEncrypt::EncryptBlocks(const uint8_t* input, int32_t lengthBits, uint8_t* output) {
  if (m_notReady) return kNotReady;
  // Holds for CFB too: a key set up for decryption is refused here, although DecryptBlocks accepts
  // either direction in that mode.
  if (m_direction == kDecrypt) return kWrongDirection;
  if (input == nullptr || lengthBits <= 0 || output == nullptr) return kOk;
  // Rounds down: 300 bits make 2 blocks, and the last 44 bits are not processed.
  const int32_t blocks = lengthBits / 128;
  if (m_mode == kModeCfb1) {
    Cfb1(input, blocks, output, false);
    return kOk;
  }
  if (m_useInstructions) {
    if (m_mode == kModeCbc) {
      AesInstructionsEncryptCbc(m_roundKeyBytes, m_rounds, m_vector, input, blocks, output);
    } else {
      AesInstructionsEncryptEcb(m_roundKeyBytes, m_rounds, input, blocks, output);
    }
    return kOk;
  }
  uint8_t chain[16];
  memcpy(chain, m_vector, 16);
  for (int32_t b = 0; b < blocks; ++b) {
    uint8_t block[16];
    memcpy(block, input + 16 * b, 16);
    if (m_mode == kModeCbc) XorBlock(block, chain);
    EncryptBlock(block, output + 16 * b);
    // Each ciphertext block is XORed into the next plaintext block in CBC; ECB never reads chain.
    memcpy(chain, output + 16 * b, 16);
  }
  return kOk;
}

int32_t CAESEncrypt::DecryptBlocks(const uint8_t* input, int32_t lengthBits, uint8_t* output) {
  if (m_notReady) return kNotReady;
  if (m_direction == kEncrypt && m_mode != kModeCfb1) return kWrongDirection;
  if (input == nullptr || lengthBits <= 0 || output == nullptr) return kOk;
  const int32_t blocks = lengthBits / 128;
  if (m_mode == kModeCfb1) {
    Cfb1(input, blocks, output, true);
    return kOk;
  }
  if (m_useInstructions) {
    if (m_mode == kModeCbc) {
      AesInstructionsDecryptCbc(m_roundKeyBytes, m_rounds, m_vector, input, blocks, output);
    } else {
      AesInstructionsDecryptEcb(m_roundKeyBytes, m_rounds, input, blocks, output);
    }
    return kOk;
  }
  uint8_t chain[16];
  memcpy(chain, m_vector, 16);
  for (int32_t b = 0; b < blocks; ++b) {
    uint8_t cipher[16];
    memcpy(cipher, input + 16 * b, 16);  // kept before output may overwrite it
    DecryptBlock(cipher, output + 16 * b);
    // The XOR comes after the block is decrypted, and chain then takes the saved ciphertext,
    // because output now holds plaintext.
    if (m_mode == kModeCbc) XorBlock(output + 16 * b, chain);
    memcpy(chain, cipher, 16);
  }
  return kOk;
}
