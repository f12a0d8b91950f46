/*
 * Computes SHA-256 incrementally. Update cuts the input into 64-byte blocks and passes each to
 * Compress, which folds it into the eight state words; bytes short of a block wait in m_block
 * until more input or Finish arrives. Finish pads what is left, writes the state out as the digest
 * and resets, so one object can hash message after message. Digest does all of this in one call on
 * a local object.
 */
#include "foundation/Sha256.h"

#include <cstring>

namespace {

const uint32_t kRoundConstants[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

const uint32_t kInitialState[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                   0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};

// n must be 1 to 31: with 0 the left shift would be by 32, which is undefined for a 32-bit value.
uint32_t Rotr(uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

uint32_t LoadBigEndian(const uint8_t* p) {
  return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
         (static_cast<uint32_t>(p[2]) << 8) | p[3];
}

}  // namespace

CSha256::CSha256() { Reset(); }

void CSha256::Reset() {
  memcpy(m_state, kInitialState, sizeof(m_state));
  m_length = 0;
  m_blockFill = 0;
}

void CSha256::Compress(const uint8_t block[kBlockSize]) {
  uint32_t w[64];
  for (int i = 0; i < 16; ++i) w[i] = LoadBigEndian(block + 4 * i);
  for (int i = 16; i < 64; ++i) {
    uint32_t s0 = Rotr(w[i - 15], 7) ^ Rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
    uint32_t s1 = Rotr(w[i - 2], 17) ^ Rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
    // Unsigned sums wrap modulo 2^32, as the algorithm requires here and in the rounds.
    w[i] = w[i - 16] + s0 + w[i - 7] + s1;
  }
  uint32_t a = m_state[0], b = m_state[1], c = m_state[2], d = m_state[3];
  uint32_t e = m_state[4], f = m_state[5], g = m_state[6], h = m_state[7];
  for (int i = 0; i < 64; ++i) {
    uint32_t t1 = h + (Rotr(e, 6) ^ Rotr(e, 11) ^ Rotr(e, 25)) + ((e & f) ^ (~e & g)) +
                  kRoundConstants[i] + w[i];
    uint32_t t2 = (Rotr(a, 2) ^ Rotr(a, 13) ^ Rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
    // Shifts from h down to a, so each variable is read before it is overwritten; t1 and t2
    // already hold what the old values contributed.
    h = g;
    g = f;
    f = e;
    e = d + t1;
    d = c;
    c = b;
    b = a;
    a = t1 + t2;
  }
  m_state[0] += a;
  m_state[1] += b;
  m_state[2] += c;
  m_state[3] += d;
  m_state[4] += e;
  m_state[5] += f;
  m_state[6] += g;
  m_state[7] += h;
}

void CSha256::Update(const void* data, size_t size) {
  if (data == nullptr) return;
  const uint8_t* p = static_cast<const uint8_t*>(data);
  m_length += size;
  while (size > 0) {
    // Whole blocks are hashed straight from the caller's memory, but only while nothing is
    // buffered, or bytes would be hashed out of order. With 10 bytes waiting, 150 more fill the
    // buffer with 54, hash 64 directly and leave 32.
    if (m_blockFill == 0 && size >= kBlockSize) {
      Compress(p);
      p += kBlockSize;
      size -= kBlockSize;
      continue;
    }
    size_t n = kBlockSize - m_blockFill;
    if (n > size) n = size;
    memcpy(m_block + m_blockFill, p, n);
    m_blockFill += n;
    p += n;
    size -= n;
    if (m_blockFill == kBlockSize) {
      Compress(m_block);
      m_blockFill = 0;
    }
  }
}

void CSha256::Finish(uint8_t digest[kDigestSize]) {
  // Padding: one 1 bit, zeros up to 56 bytes into a block, then the length in bits, big-endian.
  const uint64_t bits = m_length * 8;
  // There is room for this byte because Update never leaves a full block behind.
  m_block[m_blockFill++] = 0x80;
  // A 55-byte tail makes the fill 56 and the length still fits; a 56-byte tail makes it 57, so the
  // length goes into an extra block.
  if (m_blockFill > kBlockSize - 8) {
    memset(m_block + m_blockFill, 0, kBlockSize - m_blockFill);
    Compress(m_block);
    m_blockFill = 0;
  }
  memset(m_block + m_blockFill, 0, kBlockSize - 8 - m_blockFill);
  for (int i = 0; i < 8; ++i) m_block[kBlockSize - 1 - i] = static_cast<uint8_t>(bits >> (8 * i));
  Compress(m_block);
  for (int i = 0; i < 8; ++i) {
    digest[4 * i] = static_cast<uint8_t>(m_state[i] >> 24);
    digest[4 * i + 1] = static_cast<uint8_t>(m_state[i] >> 16);
    digest[4 * i + 2] = static_cast<uint8_t>(m_state[i] >> 8);
    digest[4 * i + 3] = static_cast<uint8_t>(m_state[i]);
  }
  Reset();
}

void CSha256::Digest(const void* data, size_t size, uint8_t digest[kDigestSize]) {
  CSha256 sha;
  sha.Update(data, size);
  sha.Finish(digest);
}
