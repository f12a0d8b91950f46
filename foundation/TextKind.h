#pragma once
// A look at the first bytes of a buffer: byte-order marks and whether it reads as plain text.

#include <cstdint>

// True when data is not null, length >= count and its first count bytes (count up to 4) equal
// those of signature.
bool StartsWithBytes(const void* data, int64_t length, const void* signature, int count);

// EF BB BF, FE FF, FF FE or 00 00 FE FF at the start.
bool HasByteOrderMark(const void* data, int64_t length);

enum TextKind {
  kTextKindPlain = 0,        // the first 100 bytes are printable ASCII, TAB, LF and CR
  kTextKindByteOrderMark = 1,
  kTextKindOther = 2,
};
// kTextKindPlain also for no data or length <= 0.
int GetTextKind(const void* data, int64_t length);
