/*
 * Computes an MD5 digest from a message that may come in several pieces. Calculate hands the bytes
 * to Update, which gathers them in m_block and runs Transform on each full 64; the last call goes
 * on to Finish, which pads through Update and writes m_state out as bytes and text. Pieces must
 * come in message order, since the partial block and the state carry over between calls.
 */
#include "foundation/MD5Checksum.h"

#include <cstring>

namespace {

// floor(|sin(i + 1)| * 2^32), the additive constant of step i.
const uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};

// Left rotations, four per round.
const int kShift[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

// n must lie in 1 to 31, as the shift table's 4 to 23 do: 0 would shift right by 32, which is
// undefined.
uint32_t Rotl(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

}  // namespace

CMD5Checksum::~CMD5Checksum() {}

CMD5ChecksumCalculator::CMD5ChecksumCalculator()
    : m_block(), m_bitCount(), m_state{0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476},
      m_digestText(), m_digest(), m_finished(false) {}

CMD5ChecksumCalculator::~CMD5ChecksumCalculator() {}

void CMD5ChecksumCalculator::Transform(const uint8_t block[64]) {
  uint32_t x[16];
  for (int i = 0; i < 16; ++i) {
    // Words are read low byte first whatever the host's order: 01 02 03 04 gives 0x04030201.
    x[i] = static_cast<uint32_t>(block[4 * i]) | (static_cast<uint32_t>(block[4 * i + 1]) << 8) |
           (static_cast<uint32_t>(block[4 * i + 2]) << 16) |
           (static_cast<uint32_t>(block[4 * i + 3]) << 24);
  }
  uint32_t a = m_state[0], b = m_state[1], c = m_state[2], d = m_state[3];
  for (int i = 0; i < 64; ++i) {
    const int round = i / 16;
    uint32_t f;
    int k;
    // Each round reads all 16 words once in its own order: step 17 takes word (5 * 17 + 1) % 16 =
    // 6.
    switch (round) {
      case 0: f = (b & c) | (~b & d); k = i; break;
      case 1: f = (b & d) | (c & ~d); k = (5 * i + 1) % 16; break;
      case 2: f = b ^ c ^ d; k = (3 * i + 5) % 16; break;
      default: f = c ^ (b | ~d); k = (7 * i) % 16; break;
    }
    uint32_t next = b + Rotl(a + f + x[k] + kSine[i], kShift[round][i % 4]);
    a = d;
    d = c;
    c = b;
    b = next;
  }
  m_state[0] += a;
  m_state[1] += b;
  m_state[2] += c;
  m_state[3] += d;
}

void CMD5ChecksumCalculator::Update(const uint8_t* data, uint32_t length) {
  // The pending bytes follow from the count, so this comes before the addition: after 70 bytes,
  // 560 >> 3 is 70, and 70 & 63 is 6.
  uint32_t fill = (m_bitCount[0] >> 3) & 63;
  const uint32_t bits = length << 3;
  m_bitCount[0] += bits;
  // A sum below its addend has wrapped, hence the carry; the next line adds the three bits the
  // shift lost.
  if (m_bitCount[0] < bits) ++m_bitCount[1];
  m_bitCount[1] += length >> 29;
  for (uint32_t i = 0; i < length; ++i) {
    m_block[fill++] = data[i];
    if (fill == 64) {
      Transform(m_block);
      fill = 0;
    }
  }
}

void CMD5ChecksumCalculator::Finish() {
  // Padding: 0x80, zeros up to 56 bytes modulo 64, then the bit count as 8 little-endian bytes.
  uint8_t count[8];
  // Saved before padding, because Update counts the padding too.
  for (int i = 0; i < 8; ++i) count[i] = static_cast<uint8_t>(m_bitCount[i / 4] >> (8 * (i % 4)));
  uint8_t padding[64] = {0x80};
  const uint32_t fill = (m_bitCount[0] >> 3) & 63;
  // A fill of 3 takes 53 bytes; a fill of 60 takes 60 and runs into a second block, as the 4 bytes
  // left cannot hold the count.
  Update(padding, fill < 56 ? 56 - fill : 120 - fill);
  Update(count, 8);
  static const char kDigits[] = "0123456789abcdef";
  char text[33];
  for (int i = 0; i < 16; ++i) {
    m_digest[i] = static_cast<uint8_t>(m_state[i / 4] >> (8 * (i % 4)));
    text[2 * i] = kDigits[m_digest[i] >> 4];
    text[2 * i + 1] = kDigits[m_digest[i] & 15];
  }
  text[32] = 0;
  m_digestText = text;
  m_finished = true;
}

bool CMD5ChecksumCalculator::Calculate(const void* data, int32_t length, bool updateOnly) {
  if (data == nullptr || length <= 0 || m_finished) return false;
  Update(static_cast<const uint8_t*>(data), static_cast<uint32_t>(length));
  if (!updateOnly) Finish();
  return true;
}
