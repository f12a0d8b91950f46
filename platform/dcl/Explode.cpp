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

// --- The whole stream in memory ---
//
// Copies refer to the output itself, so there is no window to keep or move. While at least 8
// input bytes are left, one unaligned load tops the bit buffer up to 56 bits or more, which is
// more than the longest token (a copy takes at most 30 bits), so such a token is decoded without
// a check on every field. Near the end the buffer is filled byte by byte and each field checks
// that the input still has its bits, as the streaming decoder does.

namespace {

struct BufferReader {
  const uint8_t* input;
  size_t size;
  size_t pos;  // next byte not yet in bits
  uint64_t bits;
  uint32_t count;
};

inline uint64_t Load64(const uint8_t* p) {
  uint64_t v;
  memcpy(&v, p, sizeof v);
  return v;  // the stream's bits are taken least significant first, as a little-endian load
}

inline void FillTail(BufferReader* r) {
  while (r->count <= 56 && r->pos < r->size) {
    r->bits |= static_cast<uint64_t>(r->input[r->pos++]) << r->count;
    r->count += 8;
  }
}

inline void Drop(BufferReader* r, uint32_t n) {
  r->bits >>= n;
  r->count -= n;
}

inline uint32_t Peek(const BufferReader* r, uint32_t n) {
  return static_cast<uint32_t>(r->bits & ((1u << n) - 1));
}

struct BufferWriter {
  uint8_t* output;
  size_t capacity;
  size_t pos;
};

// The copy's bytes one at a time where they overlap closely or the output is nearly full,
// otherwise eight at a time (a word may run up to 7 bytes past the copy, never past capacity;
// with a distance of 8 or more every byte a word reads is already written).
inline void CopyMatch(BufferWriter* w, uint32_t length, uint32_t distance) {
  uint8_t* to = w->output + w->pos;
  const uint8_t* from = to - distance;
  if (distance >= 8 && w->capacity - w->pos >= length + 8) {
    for (uint32_t k = 0; k < length; k += 8) {
      uint64_t v;
      memcpy(&v, from + k, 8);
      memcpy(to + k, &v, 8);
    }
  } else if (distance == 1) {
    memset(to, *from, length);
  } else {
    for (uint32_t k = 0; k < length; ++k) to[k] = from[k];
  }
  w->pos += length;
}

// One token. kChecked: the input may end inside it, so each field checks its bits.
template <bool kChecked>
inline int32_t BufferToken(BufferReader* r, BufferWriter* w, const DclFixedDecoders& d,
                           bool ascii, uint32_t dictionaryCode, bool* ended) {
  if (kChecked && r->count < 1) return kDclBadData;
  const uint32_t flag = Peek(r, 1);
  Drop(r, 1);
  if (flag == 0) {
    uint32_t byte;
    if (ascii) {
      const DclFastEntry& e = d.fastLiterals[Peek(r, kDclLiteralTableBits)];
      if (e.length == 0 || (kChecked && e.length > r->count)) return kDclBadData;
      byte = e.symbol;
      Drop(r, e.length);
    } else {
      if (kChecked && r->count < 8) return kDclBadData;
      byte = Peek(r, 8);
      Drop(r, 8);
    }
    if (w->pos == w->capacity) return kDclAborted;
    w->output[w->pos++] = static_cast<uint8_t>(byte);
    return kDclOk;
  }
  const DclFastEntry& lengthCode = d.fastLengths[Peek(r, kDclLengthTableBits)];
  if (lengthCode.length == 0 || (kChecked && lengthCode.length > r->count)) return kDclBadData;
  Drop(r, lengthCode.length);
  const uint32_t extraBits = kDclLengthExtra[lengthCode.symbol];
  if (kChecked && r->count < extraBits) return kDclBadData;
  const uint32_t length = kDclLengthBase[lengthCode.symbol] + Peek(r, extraBits);
  Drop(r, extraBits);
  if (length == kDclEndLength) {
    *ended = true;
    return kDclOk;
  }
  const uint32_t lowBits = length == 2 ? 2 : dictionaryCode;
  const DclFastEntry& distanceCode = d.fastDistances[Peek(r, kDclDistanceTableBits)];
  if (distanceCode.length == 0 || (kChecked && distanceCode.length > r->count)) {
    return kDclBadData;
  }
  Drop(r, distanceCode.length);
  if (kChecked && r->count < lowBits) return kDclBadData;
  const uint32_t distance = ((static_cast<uint32_t>(distanceCode.symbol) << lowBits) |
                             Peek(r, lowBits)) + 1;
  Drop(r, lowBits);
  if (distance > w->pos) return kDclBadData;
  if (length > w->capacity - w->pos) return kDclAborted;
  CopyMatch(w, length, distance);
  return kDclOk;
}

}  // namespace

int32_t DclExplodeBuffer(const uint8_t* input, size_t inputSize, uint8_t* output, size_t capacity,
                         size_t* outputSize) {
  if (input == nullptr || output == nullptr || outputSize == nullptr) return kDclBadArgument;
  if (inputSize < 2) return kDclBadData;
  const uint8_t mode = input[0];
  const uint8_t code = input[1];
  if (mode != kDclBinary && mode != kDclAscii) return kDclBadMode;
  if (code < 4 || code > 6) return kDclBadDictionary;
  const DclFixedDecoders& d = DclGetFixedDecoders();
  const bool ascii = mode == kDclAscii;
  BufferReader r = {input, inputSize, 2, 0, 0};
  BufferWriter w = {output, capacity, 0};
  bool ended = false;
  for (;;) {
    int32_t result;
    if (r.size - r.pos >= 8) {
      r.bits |= Load64(r.input + r.pos) << r.count;
      r.pos += (63 - r.count) >> 3;
      r.count |= 56;
      result = BufferToken<false>(&r, &w, d, ascii, code, &ended);
    } else {
      FillTail(&r);
      result = BufferToken<true>(&r, &w, d, ascii, code, &ended);
    }
    if (result != kDclOk) return result;
    if (ended) {
      *outputSize = w.pos;
      return kDclOk;
    }
  }
}
