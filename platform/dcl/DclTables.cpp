/*
 * Turns the format's fixed code lengths into ready tables for both directions. The length arrays
 * are the only source: canonical codes are derived from them, the encoder's tables hold those
 * codes as they are, and the decoder's tables are filled from the same codes, so the two
 * directions cannot disagree. Each set is built on the first call of its getter and is read-only
 * afterwards.
 */
#include "platform/dcl/DclTables.h"

#include <cstring>

// Code lengths of the ASCII literal code, by byte value: the frequent letters of English text
// and the space get the short codes.
const uint8_t kDclLiteralBits[kDclLiteralSymbols] = {
    11, 12, 12, 12, 12, 12, 12, 12, 12, 8,  7,  12, 12, 7,  12, 12,  //
    12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 13, 12, 12, 12, 12, 12,  //
    4,  10, 8,  12, 10, 12, 10, 8,  7,  7,  8,  9,  7,  6,  7,  8,   //
    7,  6,  7,  7,  7,  7,  8,  7,  7,  8,  8,  12, 11, 7,  9,  11,  //
    12, 6,  7,  6,  6,  5,  7,  8,  8,  6,  11, 9,  6,  7,  6,  6,   //
    7,  11, 6,  6,  6,  7,  9,  8,  9,  9,  11, 8,  11, 9,  12, 8,   //
    12, 5,  6,  6,  6,  5,  6,  6,  6,  5,  11, 7,  5,  6,  5,  5,   //
    6,  10, 5,  5,  5,  5,  8,  7,  8,  8,  10, 11, 11, 12, 12, 12,  //
    13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13,  //
    13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13,  //
    13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13,  //
    12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12,  //
    12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12,  //
    12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12,  //
    13, 12, 13, 13, 13, 12, 13, 13, 13, 12, 13, 13, 13, 13, 12, 13,  //
    13, 13, 12, 12, 12, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13,
};

// Symbol 0 is length 3 and symbol 1 length 2: a 3-byte copy is the more frequent one.
const uint8_t kDclLengthBits[kDclLengthSymbols] = {2, 3, 3, 3, 4, 4, 4, 5,
                                                   5, 5, 5, 6, 6, 6, 7, 7};
// The last symbol's range ends at 264 + 255 = 519, so the end mark is an ordinary length code with
// all 8 extra bits set.
const uint16_t kDclLengthBase[kDclLengthSymbols] = {3,  2,  4,  5,  6,  7,   8,   9,
                                                    10, 12, 16, 24, 40, 72, 136, 264};
const uint8_t kDclLengthExtra[kDclLengthSymbols] = {0, 0, 0, 0, 0, 0, 0, 0,
                                                    1, 2, 3, 4, 5, 6, 7, 8};

// The symbol is the high part of distance - 1, so the short codes go to near copies: with 6 low
// bits, symbol 0 covers distances 1 to 64 in 2 bits.
const uint8_t kDclDistanceBits[kDclDistanceSymbols] = {
    2, 4, 4, 5, 5, 5, 5, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6,
    7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7,
    7, 7, 7, 7, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8,
};

namespace {

// Assigns canonical codes (shorter first, then by symbol) to the code lengths.
void DclBuildCodes(const uint8_t* lengths, int count, DclCode* codes) {
  uint32_t next = 0;
  for (int length = 1; length <= kDclMaxCodeBits; ++length) {
    for (int s = 0; s < count; ++s) {
      if (lengths[s] != length) continue;
      // The stream sends the inverted code, most significant bit first; reversing it lets the
      // writer send any code from its least significant bit up.
      uint32_t inverted = ~next & ((1u << length) - 1);
      // In the length code, symbol 2 gets canonical 011: inverted 100, reversed 001, so bits is 1.
      uint32_t reversed = 0;
      for (int i = 0; i < length; ++i) reversed |= ((inverted >> i) & 1u) << (length - 1 - i);
      codes[s].bits = static_cast<uint16_t>(reversed);
      codes[s].length = static_cast<uint8_t>(length);
      ++next;
    }
    // Moving to the next length appends a zero bit, which keeps a longer code from starting with a
    // shorter one.
    next <<= 1;
  }
}

void DclBuildFastTable(const uint8_t* lengths, int count, int tableBits, DclFastEntry* table) {
  DclCode codes[kDclLiteralSymbols];
  DclBuildCodes(lengths, count, codes);
  for (int s = 0; s < count; ++s) {
    const uint32_t length = codes[s].length;
    // The bits above a code belong to whatever follows it, so every value of them must lead to the
    // same symbol. A 3-bit code with bits 1 in a 7-bit table fills 16 entries: 1, 9, 17 and so on
    // to 121. tableBits must be at least the longest code length, or the shift goes negative.
    for (uint32_t fill = 0; fill < (1u << (tableBits - length)); ++fill) {
      DclFastEntry& e = table[codes[s].bits | (fill << length)];
      e.symbol = static_cast<uint16_t>(s);
      e.length = static_cast<uint8_t>(length);
    }
  }
}

// The length symbol for a copy length of 2 to 519.
int DclLengthSymbol(uint32_t length) {
  int symbol = kDclLengthSymbols - 1;
  // Both bounds are tested because the bases do not ascend at symbols 0 and 1. Length 20 stops at
  // symbol 10, which covers 16 to 23; length 3 fits no other range and falls through to symbol 0.
  while (symbol > 0 && (length < kDclLengthBase[symbol] ||
                        length >= kDclLengthBase[symbol] + (1u << kDclLengthExtra[symbol]))) {
    --symbol;
  }
  return symbol;
}

}  // namespace

const DclFixedCodes& DclGetFixedCodes() {
  // A local static is initialised once even when several threads make the first call together.
  static const DclFixedCodes codes = [] {
    DclFixedCodes c{};
    DclBuildCodes(kDclLiteralBits, kDclLiteralSymbols, c.literals);
    DclBuildCodes(kDclLengthBits, kDclLengthSymbols, c.lengths);
    DclBuildCodes(kDclDistanceBits, kDclDistanceSymbols, c.distances);
    // Entries 0 and 1 stay zero and stand for no copy length, so look-ups must start at
    // kDclMinMatch.
    for (uint32_t length = kDclMinMatch; length <= kDclEndLength; ++length)
      c.lengthSymbol[length] = static_cast<uint8_t>(DclLengthSymbol(length));
    return c;
  }();
  return codes;
}

const DclFixedDecoders& DclGetFixedDecoders() {
  static const DclFixedDecoders decoders = [] {
    DclFixedDecoders d{};
    DclBuildFastTable(kDclLiteralBits, kDclLiteralSymbols, kDclLiteralTableBits, d.fastLiterals);
    DclBuildFastTable(kDclLengthBits, kDclLengthSymbols, kDclLengthTableBits, d.fastLengths);
    DclBuildFastTable(kDclDistanceBits, kDclDistanceSymbols, kDclDistanceTableBits,
                      d.fastDistances);
    return d;
  }();
  return decoders;
}
