#include <cstring>
#include <new>

#include "platform/dcl/Dcl.h"
#include "platform/dcl/DclTables.h"

// The encoder keeps the input in one linear buffer: up to a full window of bytes already coded,
// then the bytes still to code. Matches are found through hash chains over 3-byte prefixes;
// head[] and prev[] hold buffer indexes and are shifted with the bytes when the buffer slides.
// Copies of 2 bytes are not searched for: they save little and would need a second index.

namespace {

const int32_t kBufferSize = 3 * kDclMaxWindow;
const int32_t kLookahead = kDclMaxMatch + 2;  // every inserted position has its 3 bytes
const int kHashBits = 12;
const int32_t kHashSize = 1 << kHashBits;
const int kMaxChain = 128;
const int kMaxPairChain = 8;
const uint32_t kMaxPairDistance = 256;
const uint32_t kLazyLimit = 64;  // a match this long is taken without looking one byte further
const int32_t kOutputSize = 2048;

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

  DclCode literalCodes[kDclLiteralSymbols];
  DclCode lengthCodes[kDclLengthSymbols];
  DclCode distanceCodes[kDclDistanceSymbols];
  int16_t head[kHashSize];
  int16_t prev[kBufferSize];
  int16_t head2[kHashSize];
  int16_t prev2[kBufferSize];
  uint8_t buffer[kBufferSize];
  uint8_t out[kOutputSize];
};
static_assert(sizeof(ImplodeState) <= kDclWorkAreaSize, "the work area must hold the encoder");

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

// An earlier copy of the two bytes at i close enough for a 2-byte copy.
bool FindPair(const ImplodeState* s, int32_t i, uint32_t* distance) {
  if (i + 1 >= s->end) return false;
  int32_t candidate = s->head2[Hash2At(s, i)];
  for (int chain = 0; candidate >= 0 && chain < kMaxPairChain; ++chain) {
    uint32_t d = static_cast<uint32_t>(i - candidate);
    if (d > kMaxPairDistance) break;
    if (s->buffer[candidate] == s->buffer[i] && s->buffer[candidate + 1] == s->buffer[i + 1]) {
      *distance = d;
      return true;
    }
    candidate = s->prev2[candidate];
  }
  return false;
}

int16_t Shifted(int16_t index, int32_t delta) {
  return index >= delta ? static_cast<int16_t>(index - delta) : int16_t(-1);
}

// Drops all but one window of coded bytes from the front of the buffer.
void Slide(ImplodeState* s) {
  int32_t delta = s->pos - static_cast<int32_t>(kDclMaxWindow);
  if (delta <= 0) return;
  memmove(s->buffer, s->buffer + delta, static_cast<size_t>(s->end - delta));
  memmove(s->prev, s->prev + delta, static_cast<size_t>(s->end - delta) * sizeof(int16_t));
  memmove(s->prev2, s->prev2 + delta, static_cast<size_t>(s->end - delta) * sizeof(int16_t));
  for (int32_t i = 0; i < kHashSize; ++i) s->head[i] = Shifted(s->head[i], delta);
  for (int32_t i = 0; i < kHashSize; ++i) s->head2[i] = Shifted(s->head2[i], delta);
  for (int32_t i = 0; i < s->end - delta; ++i) s->prev[i] = Shifted(s->prev[i], delta);
  for (int32_t i = 0; i < s->end - delta; ++i) s->prev2[i] = Shifted(s->prev2[i], delta);
  s->pos -= delta;
  s->end -= delta;
}

void Refill(ImplodeState* s) {
  if (s->inputEnded || s->end - s->pos >= kLookahead) return;
  if (s->pos >= 2 * static_cast<int32_t>(kDclMaxWindow)) Slide(s);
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

// The longest earlier match for the bytes at i within the window; 0 when there is none of 3.
uint32_t FindMatch(const ImplodeState* s, int32_t i, uint32_t* distance) {
  uint32_t limit = static_cast<uint32_t>(s->end - i);
  if (limit > kDclMaxMatch) limit = kDclMaxMatch;
  if (limit < 3) return 0;
  const uint8_t* here = s->buffer + i;
  uint32_t best = 0;
  int32_t candidate = s->head[HashAt(s, i)];
  for (int chain = 0; candidate >= 0 && chain < kMaxChain; ++chain) {
    uint32_t d = static_cast<uint32_t>(i - candidate);
    if (d > s->window) break;
    const uint8_t* there = s->buffer + candidate;
    if (there[best] == here[best] && there[0] == here[0]) {
      uint32_t n = 0;
      while (n < limit && there[n] == here[n]) ++n;
      if (n > best) {
        best = n;
        *distance = d;
        if (n == limit) break;
      }
    }
    candidate = s->prev[candidate];
  }
  return best >= 3 ? best : 0;
}

uint32_t LiteralCost(const ImplodeState* s, uint8_t c) {
  return 1 + (s->ascii ? s->literalCodes[c].length : 8);
}

uint32_t MatchCost(const ImplodeState* s, uint32_t length, uint32_t distance) {
  int symbol = DclLengthSymbol(length);
  uint32_t lowBits = length == 2 ? 2 : s->dictionaryCode;
  return 1 + kDclLengthBits[symbol] + kDclLengthExtra[symbol] +
         kDclDistanceBits[(distance - 1) >> lowBits] + lowBits;
}

void PutLiteral(ImplodeState* s, uint8_t c) {
  PutBits(s, 0, 1);
  if (s->ascii) {
    PutCode(s, s->literalCodes[c]);
  } else {
    PutBits(s, c, 8);
  }
}

void PutLength(ImplodeState* s, uint32_t length) {
  int symbol = DclLengthSymbol(length);
  PutBits(s, 1, 1);
  PutCode(s, s->lengthCodes[symbol]);
  PutBits(s, length - kDclLengthBase[symbol], kDclLengthExtra[symbol]);
}

void PutMatch(ImplodeState* s, uint32_t length, uint32_t distance) {
  PutLength(s, length);
  uint32_t lowBits = length == 2 ? 2 : s->dictionaryCode;
  uint32_t d = distance - 1;
  PutCode(s, s->distanceCodes[d >> lowBits]);
  PutBits(s, d & ((1u << lowBits) - 1), lowBits);
}

// True when the copy codes in fewer bits than its bytes as literals.
bool MatchPays(const ImplodeState* s, int32_t i, uint32_t length, uint32_t distance) {
  uint32_t literals = 0;
  for (uint32_t k = 0; k < length && literals <= 64; ++k) literals += LiteralCost(s, s->buffer[i + k]);
  return MatchCost(s, length, distance) < literals;
}

void Encode(ImplodeState* s) {
  Refill(s);
  while (s->pos < s->end && !s->aborted) {
    uint32_t distance = 0;
    uint32_t length = FindMatch(s, s->pos, &distance);
    if (length >= 3 && length < kLazyLimit && s->pos + 1 < s->end) {
      // One step of lazy matching: a longer match one byte on is worth a literal first.
      uint32_t nextDistance = 0;
      Insert(s, s->pos);
      uint32_t next = FindMatch(s, s->pos + 1, &nextDistance);
      if (next > length) {
        PutLiteral(s, s->buffer[s->pos]);
        ++s->pos;
        Refill(s);
        continue;
      }
      if (MatchPays(s, s->pos, length, distance)) {
        PutMatch(s, length, distance);
        for (uint32_t k = 1; k < length; ++k) Insert(s, s->pos + static_cast<int32_t>(k));
        s->pos += static_cast<int32_t>(length);
      } else {
        PutLiteral(s, s->buffer[s->pos]);
        ++s->pos;
      }
    } else if (length >= 3 && MatchPays(s, s->pos, length, distance)) {
      PutMatch(s, length, distance);
      for (uint32_t k = 0; k < length; ++k) Insert(s, s->pos + static_cast<int32_t>(k));
      s->pos += static_cast<int32_t>(length);
    } else if (FindPair(s, s->pos, &distance) && MatchPays(s, s->pos, 2, distance)) {
      PutMatch(s, 2, distance);
      Insert(s, s->pos);
      Insert(s, s->pos + 1);
      s->pos += 2;
    } else {
      PutLiteral(s, s->buffer[s->pos]);
      Insert(s, s->pos);
      ++s->pos;
    }
    Refill(s);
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
  DclBuildCodes(kDclLiteralBits, kDclLiteralSymbols, s->literalCodes);
  DclBuildCodes(kDclLengthBits, kDclLengthSymbols, s->lengthCodes);
  DclBuildCodes(kDclDistanceBits, kDclDistanceSymbols, s->distanceCodes);
  for (int32_t i = 0; i < kHashSize; ++i) s->head[i] = s->head2[i] = -1;

  PutByte(s, static_cast<uint8_t>(literalMode));
  PutByte(s, static_cast<uint8_t>(code));
  Encode(s);
  PutLength(s, kDclEndLength);
  if (s->bitCount > 0) PutByte(s, static_cast<uint8_t>(s->bitBuffer));
  FlushOutput(s);
  return s->aborted ? kDclAborted : kDclOk;
}
