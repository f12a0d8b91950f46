#include <cstring>
#include <new>

#include "platform/dcl/Dcl.h"
#include "platform/dcl/DclTables.h"

// The decoder writes into a window buffer of two windows plus one longest copy. When it holds
// more than two windows, it hands the new bytes to the write callback and keeps the last window
// at the front for later copies. Every bit comes through NeedBits, which stops at the input's end,
// and every copy is checked against the bytes produced so far, so damaged input ends the run with
// an error code instead of a read or write out of bounds.

namespace {

const int32_t kInputSize = 2048;
const int32_t kWindowBufferSize = 2 * kDclMaxWindow + kDclMaxMatch;

struct ExplodeState {
  DclReadCallback read;
  DclWriteCallback write;
  void* context;
  bool inputEnded;

  int32_t inPos;
  int32_t inEnd;
  uint64_t bitBuffer;
  uint32_t bitCount;

  int32_t next;     // bytes in the window buffer
  int32_t flushed;  // bytes of it already written

  const DclFixedDecoders* decoders;
  uint8_t input[kInputSize];
  uint8_t window[kWindowBufferSize];
};
static_assert(sizeof(ExplodeState) <= kDclWorkAreaSize, "the work area must hold the decoder");

bool NextByte(ExplodeState* s, uint8_t* byte) {
  if (s->inPos == s->inEnd) {
    if (s->inputEnded) return false;
    uint32_t got = s->read(s->input, kInputSize, s->context);
    if (got == 0) {
      s->inputEnded = true;
      return false;
    }
    s->inPos = 0;
    s->inEnd = static_cast<int32_t>(got > kInputSize ? kInputSize : got);
  }
  *byte = s->input[s->inPos++];
  return true;
}

// Tops the bit buffer up to at least count bits (at most 32) where the input has them; false
// when it runs out first. Bytes come straight from the input block while it has them.
bool Fill(ExplodeState* s, uint32_t count) {
  while (s->bitCount < count) {
    if (s->inPos == s->inEnd) {
      uint8_t byte = 0;
      if (!NextByte(s, &byte)) return false;
      s->bitBuffer |= static_cast<uint64_t>(byte) << s->bitCount;
      s->bitCount += 8;
      continue;
    }
    while (s->bitCount <= 56 && s->inPos < s->inEnd) {
      s->bitBuffer |= static_cast<uint64_t>(s->input[s->inPos++]) << s->bitCount;
      s->bitCount += 8;
    }
  }
  return true;
}

// Takes count (at most 16) bits, least significant first; false when the input runs out.
inline bool NeedBits(ExplodeState* s, uint32_t count, uint32_t* value) {
  if (s->bitCount < count && !Fill(s, count)) return false;
  *value = static_cast<uint32_t>(s->bitBuffer & ((1u << count) - 1));
  s->bitBuffer >>= count;
  s->bitCount -= count;
  return true;
}

// One table look-up on the next tableBits bits. Near the end of the stream fewer bits may be
// left: the missing ones read as 0, and a code longer than what is left is damage.
inline bool Decode(ExplodeState* s, const DclFastEntry* table, uint32_t tableBits, int* symbol) {
  if (s->bitCount < tableBits) Fill(s, tableBits);
  const DclFastEntry& e = table[s->bitBuffer & ((1u << tableBits) - 1)];
  if (e.length == 0 || e.length > s->bitCount) return false;
  *symbol = e.symbol;
  s->bitBuffer >>= e.length;
  s->bitCount -= e.length;
  return true;
}

bool Flush(ExplodeState* s) {
  if (s->next == s->flushed) return true;
  if (!s->write(s->window + s->flushed, static_cast<uint32_t>(s->next - s->flushed), s->context)) {
    return false;
  }
  s->flushed = s->next;
  return true;
}

// Writes out what the window buffer holds once it passes two windows and keeps the last window.
bool MakeRoom(ExplodeState* s) {
  if (s->next < static_cast<int32_t>(2 * kDclMaxWindow)) return true;
  if (!Flush(s)) return false;
  const int32_t keep = static_cast<int32_t>(kDclMaxWindow);
  memmove(s->window, s->window + s->next - keep, static_cast<size_t>(keep));
  s->next = keep;
  s->flushed = keep;
  return true;
}

int32_t ReadCopy(ExplodeState* s, bool* ended, uint32_t dictionaryCode) {
  int symbol = 0;
  uint32_t extra = 0;
  if (!Decode(s, s->decoders->fastLengths, kDclLengthTableBits, &symbol) ||
      !NeedBits(s, kDclLengthExtra[symbol], &extra)) {
    return kDclBadData;
  }
  uint32_t length = kDclLengthBase[symbol] + extra;
  if (length == kDclEndLength) {
    *ended = true;
    return kDclOk;
  }
  uint32_t lowBits = length == 2 ? 2 : dictionaryCode;
  uint32_t low = 0;
  if (!Decode(s, s->decoders->fastDistances, kDclDistanceTableBits, &symbol) ||
      !NeedBits(s, lowBits, &low)) {
    return kDclBadData;
  }
  uint32_t distance = ((static_cast<uint32_t>(symbol) << lowBits) | low) + 1;
  if (distance > static_cast<uint32_t>(s->next)) return kDclBadData;
  uint8_t* to = s->window + s->next;
  const uint8_t* from = to - distance;
  if (distance >= length) {
    memcpy(to, from, length);
  } else {
    // Byte by byte: the copy overlaps the bytes it produces.
    for (uint32_t k = 0; k < length; ++k) to[k] = from[k];
  }
  s->next += static_cast<int32_t>(length);
  return kDclOk;
}

int32_t DecodeTokens(ExplodeState* s, bool ascii, uint32_t dictionaryCode) {
  for (;;) {
    uint32_t flag = 0;
    if (!NeedBits(s, 1, &flag)) return kDclBadData;
    if (flag) {
      bool ended = false;
      int32_t result = ReadCopy(s, &ended, dictionaryCode);
      if (result != kDclOk) return result;
      if (ended) return Flush(s) ? kDclOk : kDclAborted;
    } else {
      uint32_t byte = 0;
      int symbol = 0;
      if (ascii) {
        if (!Decode(s, s->decoders->fastLiterals, kDclLiteralTableBits, &symbol)) {
          return kDclBadData;
        }
        byte = static_cast<uint32_t>(symbol);
      } else if (!NeedBits(s, 8, &byte)) {
        return kDclBadData;
      }
      s->window[s->next++] = static_cast<uint8_t>(byte);
    }
    if (!MakeRoom(s)) return kDclAborted;
  }
}

}  // namespace

int32_t DclExplode(DclReadCallback read, DclWriteCallback write, DclWorkArea* work,
                   void* context) {
  if (read == nullptr || write == nullptr || work == nullptr) return kDclBadArgument;
  ExplodeState* s = new (work->bytes) ExplodeState;
  s->read = read;
  s->write = write;
  s->context = context;
  s->inputEnded = false;
  s->inPos = 0;
  s->inEnd = 0;
  s->bitBuffer = 0;
  s->bitCount = 0;
  s->next = 0;
  s->flushed = 0;

  uint8_t mode = 0;
  uint8_t code = 0;
  if (!NextByte(s, &mode) || !NextByte(s, &code)) return kDclBadData;
  if (mode != kDclBinary && mode != kDclAscii) return kDclBadMode;
  if (code < 4 || code > 6) return kDclBadDictionary;
  s->decoders = &DclGetFixedDecoders();
  return DecodeTokens(s, mode == kDclAscii, code);
}
