#pragma once
// The fixed codes of the implode format, shared by the encoder and the decoder.

#include <cstdint>

const int kDclLiteralSymbols = 256;
const int kDclLengthSymbols = 16;
const int kDclDistanceSymbols = 64;
const int kDclMaxCodeBits = 13;

const uint32_t kDclMinMatch = 2;
const uint32_t kDclMaxMatch = 518;
const uint32_t kDclEndLength = 519;  // the length that marks the end of the stream
const uint32_t kDclMaxWindow = 4096;

extern const uint8_t kDclLiteralBits[kDclLiteralSymbols];
extern const uint8_t kDclLengthBits[kDclLengthSymbols];
extern const uint8_t kDclDistanceBits[kDclDistanceSymbols];
// Length symbol s covers kDclLengthBase[s] .. kDclLengthBase[s] + 2^kDclLengthExtra[s] - 1.
extern const uint16_t kDclLengthBase[kDclLengthSymbols];
extern const uint8_t kDclLengthExtra[kDclLengthSymbols];

// A symbol's code as it goes into the bit stream: `bits` is sent from its least significant bit
// up, which is the canonical code inverted and reversed.
struct DclCode {
  uint16_t bits;
  uint8_t length;
};

// The format's codes never change, so both sides build them once per process (a short text
// would otherwise spend most of its time building them).
struct DclFixedCodes {
  DclCode literals[kDclLiteralSymbols];
  DclCode lengths[kDclLengthSymbols];
  DclCode distances[kDclDistanceSymbols];
  uint8_t lengthSymbol[kDclEndLength + 1];  // the length symbol of each copy length, 2 to 519
};
// A code's table for decoding in one look-up: indexed by the next `bits` bits of the stream (least
// significant first), the symbol whose code they start with and that code's length.
struct DclFastEntry {
  uint16_t symbol;
  uint8_t length;
};
const int kDclLiteralTableBits = kDclMaxCodeBits;
const int kDclLengthTableBits = 7;
const int kDclDistanceTableBits = 8;
struct DclFixedDecoders {
  DclFastEntry fastLiterals[1 << kDclLiteralTableBits];
  DclFastEntry fastLengths[1 << kDclLengthTableBits];
  DclFastEntry fastDistances[1 << kDclDistanceTableBits];
};
const DclFixedCodes& DclGetFixedCodes();
const DclFixedDecoders& DclGetFixedDecoders();
