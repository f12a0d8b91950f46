#include <cstring>
#include <new>

#include "platform/dcl/Dcl.h"
#include "platform/dcl/DclTables.h"

// The encoder keeps the input in one linear buffer: one window of bytes already coded, then the
// bytes still to code. It codes them a segment at a time. Because the format's codes are fixed,
// the exact bit cost of every literal and copy is known in advance, so each segment is parsed
// optimally: a shortest-path pass over the segment's positions, where every position offers a
// literal, the nearest 2-byte copy and, for every length up to the longest match, the nearest
// copy of that length. A long match is taken as it is without searching the positions it covers,
// which keeps runs of equal bytes fast.
//
// Matches are found through hash chains over 3-byte prefixes (head/prev) and, for 2-byte copies,
// which the format allows up to 256 bytes back, over 2-byte prefixes (head2/prev2). The chains
// hold buffer indexes and shift with the bytes when the buffer slides.

namespace {

const int32_t kWindow = static_cast<int32_t>(kDclMaxWindow);
const int32_t kSegment = 4096;
const int32_t kLookahead = kDclMaxMatch + 2;  // every inserted position has its 3 bytes
const int32_t kBufferSize = 3 * kWindow;     // a window, a segment and the lookahead fit
const int kHashBits = 12;
const int32_t kHashSize = 1 << kHashBits;
const int kMaxChain = 128;
const int kMaxPairChain = 8;
const uint32_t kMaxPairDistance = 256;
const uint32_t kNiceLength = 96;  // a match this long is taken without searching inside it
const int32_t kOutputSize = 2048;
const uint32_t kUnreached = 0xFFFFFFFFu;

static_assert(kBufferSize >= kWindow + kSegment + kLookahead, "the buffer must hold a segment");

struct ImplodeState {
  DclReadCallback read;
  DclWriteCallback write;
  void* context;
  bool ascii;
  uint32_t dictionaryCode;
  uint32_t window;
  bool inputEnded;
  bool aborted;

  int32_t pos;  // next byte to code
  int32_t end;  // bytes held
  uint64_t bitBuffer;
  uint32_t bitCount;
  int32_t outCount;

  const DclFixedCodes* codes;

  // The parse of one segment: the cheapest cost to reach each offset, and the step that got there
  // (length 1 for a literal).
  uint32_t cost[kSegment + 1];
  uint16_t stepLength[kSegment + 1];
  uint16_t stepDistance[kSegment + 1];
  uint16_t path[kSegment];

  int16_t head[kHashSize];
  int16_t prev[kBufferSize];
  int16_t head2[kHashSize];
  int16_t prev2[kBufferSize];
  uint8_t buffer[kBufferSize];
  uint8_t out[kOutputSize];
};
static_assert(sizeof(ImplodeState) <= kDclWorkAreaSize, "the work area must hold the encoder");

// --- Output ---

void FlushOutput(ImplodeState* s) {
  if (s->outCount > 0 && !s->aborted) {
    if (!s->write(s->out, static_cast<uint32_t>(s->outCount), s->context)) s->aborted = true;
  }
  s->outCount = 0;
}

void PutByte(ImplodeState* s, uint8_t value) {
  s->out[s->outCount++] = value;
  if (s->outCount == kOutputSize) FlushOutput(s);
}

void PutBits(ImplodeState* s, uint32_t value, uint32_t count) {
  s->bitBuffer |= static_cast<uint64_t>(value) << s->bitCount;
  s->bitCount += count;
  while (s->bitCount >= 8) {
    PutByte(s, static_cast<uint8_t>(s->bitBuffer));
    s->bitBuffer >>= 8;
    s->bitCount -= 8;
  }
}

void PutCode(ImplodeState* s, const DclCode& code) { PutBits(s, code.bits, code.length); }

void PutLiteral(ImplodeState* s, uint8_t c) {
  PutBits(s, 0, 1);
  if (s->ascii) {
    PutCode(s, s->codes->literals[c]);
  } else {
    PutBits(s, c, 8);
  }
}

void PutLength(ImplodeState* s, uint32_t length) {
  int symbol = s->codes->lengthSymbol[length];
  PutBits(s, 1, 1);
  PutCode(s, s->codes->lengths[symbol]);
  PutBits(s, length - kDclLengthBase[symbol], kDclLengthExtra[symbol]);
}

uint32_t LowDistanceBits(const ImplodeState* s, uint32_t length) {
  return length == 2 ? 2 : s->dictionaryCode;
}

void PutCopy(ImplodeState* s, uint32_t length, uint32_t distance) {
  PutLength(s, length);
  uint32_t lowBits = LowDistanceBits(s, length);
  uint32_t d = distance - 1;
  PutCode(s, s->codes->distances[d >> lowBits]);
  PutBits(s, d & ((1u << lowBits) - 1), lowBits);
}

uint32_t LiteralCost(const ImplodeState* s, uint8_t c) {
  return 1 + (s->ascii ? s->codes->literals[c].length : 8);
}

uint32_t CopyCost(const ImplodeState* s, uint32_t length, uint32_t distance) {
  int symbol = s->codes->lengthSymbol[length];
  uint32_t lowBits = LowDistanceBits(s, length);
  return 1 + s->codes->lengths[symbol].length + kDclLengthExtra[symbol] +
         s->codes->distances[(distance - 1) >> lowBits].length + lowBits;
}

// --- Input and the match index ---

uint32_t HashAt(const ImplodeState* s, int32_t i) {
  uint32_t v = s->buffer[i] | (s->buffer[i + 1] << 8) | (s->buffer[i + 2] << 16);
  return (v * 2654435761u) >> (32 - kHashBits);
}

uint32_t Hash2At(const ImplodeState* s, int32_t i) {
  uint32_t v = s->buffer[i] | (s->buffer[i + 1] << 8);
  return (v * 2654435761u) >> (32 - kHashBits);
}

void Insert(ImplodeState* s, int32_t i) {
  if (i + 1 >= s->end) return;
  uint32_t h2 = Hash2At(s, i);
  s->prev2[i] = s->head2[h2];
  s->head2[h2] = static_cast<int16_t>(i);
  if (i + 2 >= s->end) return;
  uint32_t h = HashAt(s, i);
  s->prev[i] = s->head[h];
  s->head[h] = static_cast<int16_t>(i);
}

int16_t Shifted(int16_t index, int32_t delta) {
  return index >= delta ? static_cast<int16_t>(index - delta) : int16_t(-1);
}

void ShiftChains(int16_t* head, int16_t* prev, int32_t count, int32_t delta) {
  memmove(prev, prev + delta, static_cast<size_t>(count) * sizeof(int16_t));
  for (int32_t i = 0; i < kHashSize; ++i) head[i] = Shifted(head[i], delta);
  for (int32_t i = 0; i < count; ++i) prev[i] = Shifted(prev[i], delta);
}

// Keeps one window of coded bytes before pos, then fills the buffer up or to the input's end.
void Refill(ImplodeState* s) {
  int32_t delta = s->pos - kWindow;
  if (delta > 0) {
    int32_t kept = s->end - delta;
    memmove(s->buffer, s->buffer + delta, static_cast<size_t>(kept));
    ShiftChains(s->head, s->prev, kept, delta);
    ShiftChains(s->head2, s->prev2, kept, delta);
    s->pos -= delta;
    s->end -= delta;
  }
  while (!s->inputEnded && s->end < kBufferSize) {
    uint32_t room = static_cast<uint32_t>(kBufferSize - s->end);
    uint32_t got = s->read(s->buffer + s->end, room, s->context);
    if (got == 0) {
      s->inputEnded = true;
    } else {
      s->end += static_cast<int32_t>(got > room ? room : got);
    }
  }
}

// --- Parsing ---

void Relax(ImplodeState* s, int32_t to, uint32_t cost, uint32_t length, uint32_t distance) {
  if (cost < s->cost[to]) {
    s->cost[to] = cost;
    s->stepLength[to] = static_cast<uint16_t>(length);
    s->stepDistance[to] = static_cast<uint16_t>(distance);
  }
}

// Offers the nearest 2-byte copy from offset i of the segment.
void OfferPair(ImplodeState* s, int32_t i, int32_t at) {
  int32_t candidate = s->head2[Hash2At(s, at)];
  for (int chain = 0; candidate >= 0 && chain < kMaxPairChain; ++chain) {
    uint32_t d = static_cast<uint32_t>(at - candidate);
    if (d > kMaxPairDistance) return;
    if (s->buffer[candidate] == s->buffer[at] && s->buffer[candidate + 1] == s->buffer[at + 1]) {
      Relax(s, i + 2, s->cost[i] + CopyCost(s, 2, d), 2, d);
      return;
    }
    candidate = s->prev2[candidate];
  }
}

// Offers, for every length from 3 to the longest match (at most limit), the nearest copy of that
// length from offset i; returns the longest match's length.
uint32_t OfferCopies(ImplodeState* s, int32_t i, int32_t at, uint32_t limit) {
  const uint8_t* here = s->buffer + at;
  uint32_t best = 2;
  int32_t candidate = s->head[HashAt(s, at)];
  for (int chain = 0; candidate >= 0 && chain < kMaxChain; ++chain) {
    uint32_t d = static_cast<uint32_t>(at - candidate);
    if (d > s->window) break;
    const uint8_t* there = s->buffer + candidate;
    if (there[best] == here[best] && there[0] == here[0]) {
      uint32_t n = 0;
      while (n < limit && there[n] == here[n]) ++n;
      // Chains run from near to far, so a longer match is the nearest one of its new lengths.
      for (uint32_t length = best + 1; length <= n; ++length) {
        Relax(s, i + static_cast<int32_t>(length), s->cost[i] + CopyCost(s, length, d), length, d);
      }
      if (n > best) best = n;
      if (n == limit) break;
    }
    candidate = s->prev[candidate];
  }
  return best;
}

void PlanSegment(ImplodeState* s, int32_t segment) {
  s->cost[0] = 0;
  for (int32_t j = 1; j <= segment; ++j) s->cost[j] = kUnreached;
  int32_t searchFrom = 0;
  for (int32_t i = 0; i < segment; ++i) {
    const int32_t at = s->pos + i;
    Relax(s, i + 1, s->cost[i] + LiteralCost(s, s->buffer[at]), 1, 0);
    uint32_t limit = static_cast<uint32_t>(segment - i);
    if (limit > kDclMaxMatch) limit = kDclMaxMatch;
    if (i >= searchFrom && limit >= 2 && at + 1 < s->end) {
      OfferPair(s, i, at);
      if (limit >= 3 && at + 2 < s->end) {
        uint32_t longest = OfferCopies(s, i, at, limit);
        if (longest >= kNiceLength) searchFrom = i + static_cast<int32_t>(longest);
      }
    }
    Insert(s, at);
  }
}

void EmitSegment(ImplodeState* s, int32_t segment) {
  int32_t steps = 0;
  for (int32_t j = segment; j > 0; j -= s->stepLength[j]) {
    s->path[steps++] = static_cast<uint16_t>(j);
  }
  while (steps > 0 && !s->aborted) {
    int32_t j = s->path[--steps];
    uint32_t length = s->stepLength[j];
    if (length == 1) {
      PutLiteral(s, s->buffer[s->pos + j - 1]);
    } else {
      PutCopy(s, length, s->stepDistance[j]);
    }
  }
}

void Encode(ImplodeState* s) {
  for (;;) {
    Refill(s);
    const int32_t ahead = s->end - s->pos;
    if (ahead <= 0 || s->aborted) return;
    int32_t segment = s->inputEnded ? ahead : ahead - kLookahead;
    if (segment > kSegment) segment = kSegment;
    PlanSegment(s, segment);
    EmitSegment(s, segment);
    s->pos += segment;
  }
}

}  // namespace

int32_t DclImplode(DclReadCallback read, DclWriteCallback write, DclWorkArea* work, void* context,
                   uint32_t literalMode, uint32_t dictionarySize) {
  if (read == nullptr || write == nullptr || work == nullptr) return kDclBadArgument;
  if (literalMode != kDclBinary && literalMode != kDclAscii) return kDclBadMode;
  uint32_t code = 0;
  switch (dictionarySize) {
    case 1024: code = 4; break;
    case 2048: code = 5; break;
    case 4096: code = 6; break;
    default: return kDclBadDictionary;
  }
  ImplodeState* s = new (work->bytes) ImplodeState;
  s->read = read;
  s->write = write;
  s->context = context;
  s->ascii = literalMode == kDclAscii;
  s->dictionaryCode = code;
  s->window = dictionarySize;
  s->inputEnded = false;
  s->aborted = false;
  s->pos = 0;
  s->end = 0;
  s->bitBuffer = 0;
  s->bitCount = 0;
  s->outCount = 0;
  s->codes = &DclGetFixedCodes();
  for (int32_t i = 0; i < kHashSize; ++i) s->head[i] = s->head2[i] = -1;

  PutByte(s, static_cast<uint8_t>(literalMode));
  PutByte(s, static_cast<uint8_t>(code));
  Encode(s);
  PutLength(s, kDclEndLength);
  if (s->bitCount > 0) PutByte(s, static_cast<uint8_t>(s->bitBuffer));
  FlushOutput(s);
  return s->aborted ? kDclAborted : kDclOk;
}
