#pragma once
// Implode and explode: the stream format of the PKWARE Data Compression Library, written here
// from the format's description so that stored texts and backups stay readable by any decoder of
// it (zlib's contributed "blast" among them).
//
// Stream layout:
//   byte 0   literal mode: 0 binary (a literal is 8 raw bits), 1 ASCII (a literal is coded)
//   byte 1   dictionary code 4, 5 or 6: the window is 64 << code bytes (1,024, 2,048, 4,096)
//   then a bit stream, taken from the least significant bit of each byte upwards. Every token
//   starts with one bit:
//     0  a literal: 8 raw bits (binary) or the literal's code (ASCII)
//     1  a copy: the length's code and extra bits (length 2 to 518), then the distance's code
//        (the 6 high bits of distance - 1) and its low bits: 2 low bits after a length of 2,
//        else as many as the dictionary code says. Length 519 marks the end of the stream.
//   The codes are fixed canonical prefix codes sent most significant bit first with every bit
//   inverted; their lengths are in DclTables.cpp.
//
// Both directions stream through callbacks, so neither holds the whole input or output.

#include <cstddef>
#include <cstdint>

enum DclLiteralMode : uint32_t {
  kDclBinary = 0,
  kDclAscii = 1,
};

enum DclResult : int32_t {
  kDclOk = 0,
  kDclBadDictionary = 1,  // implode: size not 1,024/2,048/4,096; explode: code not 4 to 6
  kDclBadMode = 2,        // literal mode not binary or ASCII
  kDclBadData = 3,        // explode: a copy reaches before the output's start, or no end code
  kDclAborted = 4,        // the write callback refused the bytes
  kDclBadArgument = 5,    // a callback or the work area is missing
};

// Fills buffer with up to capacity bytes of input and returns how many; 0 means the input ended.
typedef uint32_t (*DclReadCallback)(uint8_t* buffer, uint32_t capacity, void* context);
// Takes size bytes of output. Returning false stops the run with kDclAborted.
typedef bool (*DclWriteCallback)(const uint8_t* data, uint32_t size, void* context);

// Scratch memory for one run of either direction; its content needs no initialisation and means
// nothing between runs. One work area serves one run at a time.
const size_t kDclWorkAreaSize = 131072;
struct DclWorkArea {
  alignas(16) unsigned char bytes[kDclWorkAreaSize];
};

// Reads the whole input, writes the stream (head, tokens, end code, zero bits up to the byte).
int32_t DclImplode(DclReadCallback read, DclWriteCallback write, DclWorkArea* work, void* context,
                   uint32_t literalMode, uint32_t dictionarySize);

// The same for an input held whole in memory, written straight into output: no copy of the
// input, no callbacks, and a faster pass (it may choose other copies than DclImplode, so the
// two streams can differ; both are the format and explode to the same bytes). kDclAborted when
// the stream would pass capacity (nothing past capacity is written); *outputSize is the
// stream's size on kDclOk.
int32_t DclImplodeBuffer(const uint8_t* input, size_t inputSize, uint8_t* output, size_t capacity,
                         DclWorkArea* work, uint32_t literalMode, uint32_t dictionarySize,
                         size_t* outputSize);

// One stream in parts, for coding the parts side by side: DclWriteHead, then the tokens of
// consecutive parts [0, a), [a, b), ... of one input appended in order, then DclFinishStream.
// The result is a stream of the format like any other (copies never cross into a later part).
//
// DclImplodeSegment codes input[from, to) into output as bits from the least significant bit
// of its first byte up (the last byte zero above them), *bitCount how many; copies reach back
// into the window before from. kDclAborted when the bits would pass capacity bytes.
int32_t DclImplodeSegment(const uint8_t* input, size_t from, size_t to, uint8_t* output,
                          size_t capacity, DclWorkArea* work, uint32_t literalMode,
                          uint32_t dictionarySize, uint64_t* bitCount);
// Writes the 2-byte head; *bitPosition becomes 16.
int32_t DclWriteHead(uint8_t* output, size_t capacity, uint32_t literalMode,
                     uint32_t dictionarySize, uint64_t* bitPosition);
// Appends count bits (taken like a segment's) after the *bitPosition bits that output holds and
// moves *bitPosition past them; false, with nothing written past capacity, when they do not fit.
bool DclAppendBits(uint8_t* output, size_t capacity, uint64_t* bitPosition, const uint8_t* bits,
                   uint64_t count);
// Appends the end code; *outputSize is the stream's size in bytes. kDclAborted when it does not
// fit.
int32_t DclFinishStream(uint8_t* output, size_t capacity, uint64_t bitPosition,
                        size_t* outputSize);

// Reads a stream up to its end code and writes what it holds. Damaged input gives kDclBadData
// (or the head's code); it never makes explode read past the input or write past its window.
int32_t DclExplode(DclReadCallback read, DclWriteCallback write, DclWorkArea* work, void* context);

// The same for a stream held whole in memory, decoded straight into output without a window or
// callbacks: the results of DclExplode, with kDclAborted when the result would pass capacity.
// *outputSize is the bytes written on kDclOk. Nothing past capacity is written, and nothing is
// read past inputSize.
int32_t DclExplodeBuffer(const uint8_t* input, size_t inputSize, uint8_t* output, size_t capacity,
                         size_t* outputSize);
