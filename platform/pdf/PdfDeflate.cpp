/*
 * Turns a byte buffer into a zlib stream in a single pass. PdfDeflate looks up earlier positions
 * with the same three-byte hash, sends the longest match it finds through PutMatch or else one
 * byte through PutLiteral, and both feed a CBitWriter that packs bits into the caller's vector.
 * The bit writer has to be flushed before the checksum, because the checksum starts on a byte
 * boundary.
 */
#include "platform/pdf/PdfDeflate.h"

#include <cstring>

namespace {

// Must stay a power of two, because positions are reduced to slots by masking with kWindowSize -
// 1.
const int kWindowSize = 32768;
const int kHashBits = 15;
const int kHashSize = 1 << kHashBits;
const int kMinMatch = 3;
const int kMaxMatch = 258;
// Longer chains find slightly longer matches for much more time; content streams repeat
// whole operator runs, which short chains already find. A match this long ends the search, and
// the positions inside a match this long are not entered in the chains.
const int kMaxChain = 8;
const int kGoodMatch = 32;

const uint16_t kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                  31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
const uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                  2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
const uint16_t kDistBase[30] = {1,    2,    3,    4,    5,    7,     9,     13,    17,  25,
                                33,   49,   65,   97,   129,  193,   257,   385,   513, 769,
                                1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
const uint8_t kDistExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

class CBitWriter {
 public:
  explicit CBitWriter(std::vector<uint8_t>* out) : m_out(out), m_bits(0), m_count(0) {}
  // Extra bits and block headers go least significant bit first.
  void Put(uint32_t value, int count) {
    // Fewer than 8 bits are pending between calls, so the 64-bit buffer has ample room. The value
    // must have no bits set above count, or they would corrupt what follows.
    m_bits |= static_cast<uint64_t>(value) << m_count;
    m_count += count;
    while (m_count >= 8) {
      m_out->push_back(static_cast<uint8_t>(m_bits));
      m_bits >>= 8;
      m_count -= 8;
    }
  }
  void Flush() {
    if (m_count > 0) m_out->push_back(static_cast<uint8_t>(m_bits));
    m_bits = 0;
    m_count = 0;
  }

 private:
  std::vector<uint8_t>* m_out;
  uint64_t m_bits;
  int m_count;
};

// Huffman codes go out most significant bit first while Put sends the lowest bit first, so codes
// are mirrored: 0x30 in 8 bits (00110000) becomes 0x0C (00001100).
uint32_t Reverse(uint32_t code, int length) {
  uint32_t reversed = 0;
  for (int i = 0; i < length; ++i) reversed |= ((code >> i) & 1u) << (length - 1 - i);
  return reversed;
}

// The fixed codes, bit-reversed once for the least-significant-first writer.
struct FixedCodes {
  uint16_t literal[288];
  uint8_t literalLength[288];
  uint8_t distance[30];
  FixedCodes() {
    for (int symbol = 0; symbol < 288; ++symbol) {
      uint32_t code;
      int length;
      if (symbol < 144) {
        code = 0x30 + symbol, length = 8;
      } else if (symbol < 256) {
        code = 0x190 + (symbol - 144), length = 9;
      } else if (symbol < 280) {
        code = symbol - 256, length = 7;
      } else {
        code = 0xC0 + (symbol - 280), length = 8;
      }
      literal[symbol] = static_cast<uint16_t>(Reverse(code, length));
      literalLength[symbol] = static_cast<uint8_t>(length);
    }
    for (int d = 0; d < 30; ++d) distance[d] = static_cast<uint8_t>(Reverse(d, 5));
  }
};

const FixedCodes& Codes() {
  static const FixedCodes codes;
  return codes;
}

void PutLiteral(CBitWriter* bits, int symbol) {
  const FixedCodes& codes = Codes();
  bits->Put(codes.literal[symbol], codes.literalLength[symbol]);
}

// Finds the last base not above the value and sends the remainder as extra bits. Length 20 uses
// base 19 (symbol 269) with remainder 1 in 2 bits; distance 100 uses base 97 (code 13) with
// remainder 3 in 5 bits.
void PutMatch(CBitWriter* bits, int length, int distance) {
  int l = 28;
  while (kLengthBase[l] > length) --l;
  PutLiteral(bits, 257 + l);
  if (kLengthExtra[l]) bits->Put(length - kLengthBase[l], kLengthExtra[l]);
  int d = 29;
  while (kDistBase[d] > distance) --d;
  bits->Put(Codes().distance[d], 5);
  if (kDistExtra[d]) bits->Put(distance - kDistBase[d], kDistExtra[d]);
}

// Reads three bytes, so callers must check that they exist. The top 15 bits of the product index
// head.
uint32_t Hash3(const uint8_t* p) {
  uint32_t v = (static_cast<uint32_t>(p[0]) << 16) | (static_cast<uint32_t>(p[1]) << 8) | p[2];
  return (v * 2654435761u) >> (32 - kHashBits);
}

uint32_t Adler32(const uint8_t* data, size_t size) {
  uint32_t a = 1, b = 0;
  while (size > 0) {
    // 5552 bytes is the longest run whose sums cannot overflow before the modulo.
    size_t n = size < 5552 ? size : 5552;
    size -= n;
    while (n--) {
      a += *data++;
      b += a;
    }
    a %= 65521;
    b %= 65521;
  }
  return (b << 16) | a;
}

}  // namespace

void PdfDeflate(const uint8_t* data, size_t size, std::vector<uint8_t>* out) {
  out->reserve(out->size() + size / 3 + 64);
  out->push_back(0x78);
  out->push_back(0x01);
  CBitWriter bits(out);
  bits.Put(1, 1);  // final block
  bits.Put(1, 2);  // fixed Huffman codes
  // head holds the newest position for each hash and prev, a ring indexed by the low 15 bits of a
  // position, the one before it; -1 ends a chain.
  std::vector<int32_t> head(kHashSize, -1);
  std::vector<int32_t> prev(kWindowSize, -1);
  size_t pos = 0;
  auto insert = [&](size_t at) {
    if (at + kMinMatch > size) return;
    uint32_t h = Hash3(data + at);
    prev[at & (kWindowSize - 1)] = head[h];
    head[h] = static_cast<int32_t>(at);
  };
  while (pos < size) {
    int bestLength = 0;
    int bestDistance = 0;
    if (pos + kMinMatch <= size) {
      int32_t candidate = head[Hash3(data + pos)];
      size_t limit = size - pos < static_cast<size_t>(kMaxMatch) ? size - pos : kMaxMatch;
      for (int chain = 0; candidate >= 0 && chain < kMaxChain; ++chain) {
        size_t distance = pos - static_cast<size_t>(candidate);
        if (distance > static_cast<size_t>(kWindowSize - 1) || distance == 0) break;
        const uint8_t* a = data + candidate;
        const uint8_t* b = data + pos;
        // A longer match must also agree at index bestLength, so one comparison rejects most
        // losers. The index stays in range because a match reaching limit has already ended the
        // loop.
        if (a[bestLength] == b[bestLength] || bestLength == 0) {
          size_t n = 0;
          while (n < limit && a[n] == b[n]) ++n;
          if (static_cast<int>(n) > bestLength) {
            bestLength = static_cast<int>(n);
            bestDistance = static_cast<int>(distance);
            if (n == limit || bestLength >= kGoodMatch) break;
          }
        }
        int32_t next = prev[candidate & (kWindowSize - 1)];
        // A slot reused by a newer position would lead forward; the chain ends there.
        if (next >= candidate) break;
        candidate = next;
      }
    }
    // Hash collisions do no harm: bytes were compared, and anything shorter than three goes out as
    // a literal.
    if (bestLength >= kMinMatch) {
      PutMatch(&bits, bestLength, bestDistance);
      if (bestLength <= kGoodMatch) {
        for (int i = 0; i < bestLength; ++i) insert(pos + i);
      } else {
        insert(pos);
      }
      pos += bestLength;
    } else {
      PutLiteral(&bits, data[pos]);
      insert(pos);
      ++pos;
    }
  }
  // Symbol 256 ends the block. Empty input yields 78 01 03 00 00 00 00 01: header, ten bits padded
  // to two bytes, checksum 1.
  PutLiteral(&bits, 256);
  bits.Flush();
  // The checksum covers the uncompressed data and is stored high byte first.
  uint32_t adler = Adler32(data, size);
  out->push_back(static_cast<uint8_t>(adler >> 24));
  out->push_back(static_cast<uint8_t>(adler >> 16));
  out->push_back(static_cast<uint8_t>(adler >> 8));
  out->push_back(static_cast<uint8_t>(adler));
}
