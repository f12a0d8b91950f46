#include <cstring>
#include <new>

#include "platform/dcl/Dcl.h"
#include "platform/dcl/DclTables.h"

// The encoder keeps the input in one linear buffer: one window of bytes already coded, then the
// bytes still to code. It is tuned for speed (backups run every byte of a database through it):
// one greedy pass, as the fast deflate levels do. At each position it takes the longest copy that
// hash chains over 3-byte prefixes find within a few steps (a 3-byte copy only when the next
// position does not start a longer one); where no copy of 3 bytes exists it tries the nearest
// 2-byte copy, which the format allows up to 256 bytes back. Because the format's codes are fixed, a copy is
// taken only when its exact bit cost is below that of the literals it replaces.
//
// The chains hold buffer indexes and shift with the bytes when the buffer slides.

namespace {

const int32_t kWindow = static_cast<int32_t>(kDclMaxWindow);
const int32_t kLookahead = kDclMaxMatch + 8;  // a longest copy and an 8-byte compare fit
const int32_t kBufferSize = 5 * kWindow;      // slides once a window and a segment are coded
const int kHashBits = 13;
const int32_t kHashSize = 1 << kHashBits;
const int kPairHashBits = 12;
const int32_t kPairHashSize = 1 << kPairHashBits;
const int kMaxChain = 4;
// Only a copy shorter than this (3 bytes) first looks whether the next byte starts a longer one.
const uint32_t kLazyBelow = 4;
const uint32_t kGoodLength = 32;  // a copy this long ends the chain walk
const uint32_t kMaxPairDistance = 256;
const int32_t kOutputSize = 4096;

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
  int32_t inserted;  // positions below this are in the chains
  uint64_t bitBuffer;
  uint32_t bitCount;
  int32_t outCount;

  const DclFixedCodes* codes;
  uint8_t literalCost[256];

  int16_t head[kHashSize];
  int16_t prev[kBufferSize];
  int16_t pairHead[kPairHashSize];
  uint8_t buffer[kBufferSize + 8];  // 8 bytes of slack for word compares near the end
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

// At most 32 bits at a time; whole bytes leave the bit buffer at once.
inline void PutBits(ImplodeState* s, uint32_t value, uint32_t count) {
  s->bitBuffer |= static_cast<uint64_t>(value) << s->bitCount;
  s->bitCount += count;
  if (s->bitCount < 32) return;
  if (s->outCount + 4 <= kOutputSize) {
    uint8_t* o = s->out + s->outCount;
    o[0] = static_cast<uint8_t>(s->bitBuffer);
    o[1] = static_cast<uint8_t>(s->bitBuffer >> 8);
    o[2] = static_cast<uint8_t>(s->bitBuffer >> 16);
    o[3] = static_cast<uint8_t>(s->bitBuffer >> 24);
    s->outCount += 4;
    s->bitBuffer >>= 32;
    s->bitCount -= 32;
    if (s->outCount == kOutputSize) FlushOutput(s);
    return;
  }
  while (s->bitCount >= 8) {
    PutByte(s, static_cast<uint8_t>(s->bitBuffer));
    s->bitBuffer >>= 8;
    s->bitCount -= 8;
  }
}

void FinishBits(ImplodeState* s) {
  while (s->bitCount >= 8) {
    PutByte(s, static_cast<uint8_t>(s->bitBuffer));
    s->bitBuffer >>= 8;
    s->bitCount -= 8;
  }
  if (s->bitCount > 0) PutByte(s, static_cast<uint8_t>(s->bitBuffer));
  s->bitBuffer = 0;
  s->bitCount = 0;
}

inline void PutCode(ImplodeState* s, const DclCode& code) { PutBits(s, code.bits, code.length); }

inline void PutLiteral(ImplodeState* s, uint8_t c) {
  if (s->ascii) {
    const DclCode& code = s->codes->literals[c];
    PutBits(s, static_cast<uint32_t>(code.bits) << 1, code.length + 1u);  // flag 0, then the code
  } else {
    PutBits(s, static_cast<uint32_t>(c) << 1, 9);
  }
}

void PutLength(ImplodeState* s, uint32_t length) {
  int symbol = s->codes->lengthSymbol[length];
  PutBits(s, 1, 1);
  PutCode(s, s->codes->lengths[symbol]);
  PutBits(s, length - kDclLengthBase[symbol], kDclLengthExtra[symbol]);
}

inline uint32_t LowDistanceBits(const ImplodeState* s, uint32_t length) {
  return length == 2 ? 2 : s->dictionaryCode;
}

void PutCopy(ImplodeState* s, uint32_t length, uint32_t distance) {
  PutLength(s, length);
  uint32_t lowBits = LowDistanceBits(s, length);
  uint32_t d = distance - 1;
  PutCode(s, s->codes->distances[d >> lowBits]);
  PutBits(s, d & ((1u << lowBits) - 1), lowBits);
}

inline uint32_t CopyCost(const ImplodeState* s, uint32_t length, uint32_t distance) {
  int symbol = s->codes->lengthSymbol[length];
  uint32_t lowBits = LowDistanceBits(s, length);
  return 1 + s->codes->lengths[symbol].length + kDclLengthExtra[symbol] +
         s->codes->distances[(distance - 1) >> lowBits].length + lowBits;
}

// --- Input and the match index ---

inline uint32_t Read32(const uint8_t* p) {
  uint32_t v;
  memcpy(&v, p, sizeof v);
  return v;
}

inline uint32_t HashAt(const ImplodeState* s, int32_t i) {
  return ((Read32(s->buffer + i) & 0xFFFFFFu) * 2654435761u) >> (32 - kHashBits);
}

inline uint32_t PairHashAt(const ImplodeState* s, int32_t i) {
  uint32_t v = s->buffer[i] | (s->buffer[i + 1] << 8);
  return (v * 2654435761u) >> (32 - kPairHashBits);
}

// Enters every position below `to` that has its 3 (for the pair table 2) bytes.
void InsertUpTo(ImplodeState* s, int32_t to) {
  for (int32_t i = s->inserted; i < to; ++i) {
    if (i + 1 >= s->end) break;
    s->pairHead[PairHashAt(s, i)] = static_cast<int16_t>(i);
    if (i + 2 >= s->end) continue;
    uint32_t h = HashAt(s, i);
    s->prev[i] = s->head[h];
    s->head[h] = static_cast<int16_t>(i);
  }
  if (to > s->inserted) s->inserted = to;
}

inline int16_t Shifted(int16_t index, int32_t delta) {
  return index >= delta ? static_cast<int16_t>(index - delta) : int16_t(-1);
}

// Keeps one window of coded bytes before pos, then fills the buffer up or to the input's end.
void Refill(ImplodeState* s) {
  int32_t delta = s->pos - kWindow;
  if (delta > 0 && s->end == kBufferSize) {
    int32_t kept = s->end - delta;
    memmove(s->buffer, s->buffer + delta, static_cast<size_t>(kept));
    memmove(s->prev, s->prev + delta, static_cast<size_t>(kept) * sizeof(int16_t));
    for (int32_t i = 0; i < kHashSize; ++i) s->head[i] = Shifted(s->head[i], delta);
    for (int32_t i = 0; i < kPairHashSize; ++i) s->pairHead[i] = Shifted(s->pairHead[i], delta);
    for (int32_t i = 0; i < kept; ++i) s->prev[i] = Shifted(s->prev[i], delta);
    s->pos -= delta;
    s->end -= delta;
    s->inserted -= delta;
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
  memset(s->buffer + s->end, 0, 8);
}

// How many bytes from a and b agree, up to limit; both have 8 readable bytes past limit.
inline uint32_t MatchLength(const uint8_t* a, const uint8_t* b, uint32_t limit) {
  uint32_t n = 0;
  while (n + 8 <= limit) {
    uint64_t x, y;
    memcpy(&x, a + n, 8);
    memcpy(&y, b + n, 8);
    if (x != y) return n + static_cast<uint32_t>(__builtin_ctzll(x ^ y) >> 3);
    n += 8;
  }
  while (n < limit && a[n] == b[n]) ++n;
  return n;
}

struct Match {
  uint32_t length;
  uint32_t distance;
};

// The longest copy of at least 3 bytes at `at` (length 0 when there is none).
Match FindCopy(const ImplodeState* s, int32_t at, uint32_t limit) {
  Match best = {0, 0};
  if (limit < 3) return best;
  const uint8_t* here = s->buffer + at;
  int32_t candidate = s->head[HashAt(s, at)];
  uint32_t longest = 2;
  for (int chain = 0; candidate >= 0 && chain < kMaxChain; ++chain) {
    uint32_t d = static_cast<uint32_t>(at - candidate);
    if (d > s->window || d == 0) break;
    const uint8_t* there = s->buffer + candidate;
    if (there[longest] == here[longest] && there[0] == here[0] && there[1] == here[1]) {
      uint32_t n = MatchLength(there, here, limit);
      if (n > longest) {
        longest = n;
        best.length = n;
        best.distance = d;
        if (n >= kGoodLength || n == limit) break;
      }
    }
    candidate = s->prev[candidate];
  }
  return best;
}

// The nearest 2-byte copy at `at`, when it costs fewer bits than its two literals.
Match FindPair(const ImplodeState* s, int32_t at) {
  Match none = {0, 0};
  int32_t candidate = s->pairHead[PairHashAt(s, at)];
  if (candidate < 0 || candidate >= at) return none;
  uint32_t d = static_cast<uint32_t>(at - candidate);
  if (d > kMaxPairDistance || s->buffer[candidate] != s->buffer[at] ||
      s->buffer[candidate + 1] != s->buffer[at + 1])
    return none;
  uint32_t literals = s->literalCost[s->buffer[at]] + s->literalCost[s->buffer[at + 1]];
  if (CopyCost(s, 2, d) >= literals) return none;
  return Match{2, d};
}

// A copy is worth taking when it costs fewer bits than the literals it covers; for 3 bytes and
// more that is nearly always so, and checking only the short ones keeps the loop fast.
bool WorthCopying(const ImplodeState* s, const Match& m, int32_t at) {
  if (m.length >= 6) return true;
  uint32_t literals = 0;
  for (uint32_t k = 0; k < m.length; ++k) literals += s->literalCost[s->buffer[at + k]];
  return CopyCost(s, m.length, m.distance) < literals;
}

// Codes up to `limit` (every position below it has its lookahead, or the input has ended).
void EncodeUpTo(ImplodeState* s, int32_t limit) {
  Match pending = {0, 0};
  bool havePending = false;
  while (s->pos < limit && !s->aborted) {
    const int32_t at = s->pos;
    uint32_t room = static_cast<uint32_t>(s->end - at);
    if (room > kDclMaxMatch) room = kDclMaxMatch;
    InsertUpTo(s, at);
    Match m = havePending ? pending : FindCopy(s, at, room);
    havePending = false;
    if (m.length >= 3 && m.length < kLazyBelow && at + 1 < limit) {
      // Lazy step: a longer copy from the next byte is worth a literal first.
      InsertUpTo(s, at + 1);
      uint32_t nextRoom = room - 1 < kDclMaxMatch ? room - 1 : kDclMaxMatch;
      Match next = FindCopy(s, at + 1, nextRoom);
      if (next.length > m.length + 1) {
        PutLiteral(s, s->buffer[at]);
        s->pos = at + 1;
        pending = next;
        havePending = true;
        continue;
      }
    }
    if (m.length >= 3 && WorthCopying(s, m, at)) {
      PutCopy(s, m.length, m.distance);
      s->pos = at + static_cast<int32_t>(m.length);
      continue;
    }
    if (room >= 2) {
      Match pair = FindPair(s, at);
      if (pair.length == 2) {
        PutCopy(s, 2, pair.distance);
        s->pos = at + 2;
        continue;
      }
    }
    PutLiteral(s, s->buffer[at]);
    s->pos = at + 1;
  }
}

void Encode(ImplodeState* s) {
  for (;;) {
    Refill(s);
    if (s->pos >= s->end || s->aborted) return;
    int32_t limit = s->inputEnded ? s->end : s->end - kLookahead;
    if (limit <= s->pos) limit = s->end;  // only when the input ended short of a lookahead
    EncodeUpTo(s, limit);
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
  s->inserted = 0;
  s->bitBuffer = 0;
  s->bitCount = 0;
  s->outCount = 0;
  s->codes = &DclGetFixedCodes();
  for (int c = 0; c < 256; ++c) {
    s->literalCost[c] = static_cast<uint8_t>(1 + (s->ascii ? s->codes->literals[c].length : 8));
  }
  for (int32_t i = 0; i < kHashSize; ++i) s->head[i] = -1;
  for (int32_t i = 0; i < kPairHashSize; ++i) s->pairHead[i] = -1;

  PutByte(s, static_cast<uint8_t>(literalMode));
  PutByte(s, static_cast<uint8_t>(code));
  Encode(s);
  PutLength(s, kDclEndLength);
  FinishBits(s);
  FlushOutput(s);
  return s->aborted ? kDclAborted : kDclOk;
}

// --- The whole input in memory ---
//
// Positions are offsets into the caller's input, so nothing is copied and no index ever shifts:
// the chain links sit in a ring of one window, and a link that points further back than the
// window ends the walk. The search is the streaming encoder's (a few chain links, a lazy step
// after a 3-byte copy, the nearest 2-byte copy where no longer one exists), with two savings: a
// copy longer than kInsertWhole enters only its first and last positions into the chains, and
// each copy goes out as one write of its length and distance codes. On database files the first
// saving even gains a little: the zero runs between fields no longer fill the chains with links
// to more zeros, so the few links walked reach further back.

namespace {

const int kBufferHashBits = 14;
const int32_t kBufferHashSize = 1 << kBufferHashBits;
const uint32_t kInsertWhole = 4;
const uint32_t kInsertEnds = 1;  // positions entered at each end of a longer copy

struct BufferTables {
  int32_t head[kBufferHashSize];
  int32_t prev[kDclMaxWindow];
  int32_t pairHead[kPairHashSize];
};
static_assert(sizeof(BufferTables) <= kDclWorkAreaSize, "the work area must hold the tables");

struct BufferEncoder {
  const uint8_t* in;
  int32_t size;
  uint32_t window;
  uint32_t dictionaryCode;
  bool ascii;
  const DclFixedCodes* codes;
  uint8_t literalCost[256];
  BufferTables* t;

  uint8_t* out;
  size_t capacity;
  size_t outPos;
  uint64_t bits;
  uint32_t count;
  bool full;  // the stream has passed capacity
};

// At most 32 bits; value has no bits above count.
inline void Emit(BufferEncoder* e, uint64_t value, uint32_t count) {
  e->bits |= value << e->count;
  e->count += count;
  if (e->count < 32) return;
  if (e->capacity - e->outPos >= 4) {
    const uint32_t word = static_cast<uint32_t>(e->bits);
    uint8_t* o = e->out + e->outPos;
    o[0] = static_cast<uint8_t>(word);
    o[1] = static_cast<uint8_t>(word >> 8);
    o[2] = static_cast<uint8_t>(word >> 16);
    o[3] = static_cast<uint8_t>(word >> 24);
    e->outPos += 4;
  } else {
    e->full = true;
  }
  e->bits >>= 32;
  e->count -= 32;
}

inline void EmitLiteral(BufferEncoder* e, uint8_t c) {
  if (e->ascii) {
    const DclCode& code = e->codes->literals[c];
    Emit(e, static_cast<uint32_t>(code.bits) << 1, code.length + 1u);
  } else {
    Emit(e, static_cast<uint32_t>(c) << 1, 9);
  }
}

// The flag, the length's code and extra bits, the distance's code and low bits: at most 30 bits.
inline void EmitCopy(BufferEncoder* e, uint32_t length, uint32_t distance) {
  const DclFixedCodes& c = *e->codes;
  const int symbol = c.lengthSymbol[length];
  const DclCode& lengthCode = c.lengths[symbol];
  uint64_t value = 1u | (static_cast<uint32_t>(lengthCode.bits) << 1) |
                   ((length - kDclLengthBase[symbol]) << (1 + lengthCode.length));
  uint32_t n = 1u + lengthCode.length + kDclLengthExtra[symbol];
  const uint32_t lowBits = length == 2 ? 2 : e->dictionaryCode;
  const uint32_t d = distance - 1;
  const DclCode& distanceCode = c.distances[d >> lowBits];
  value |= static_cast<uint64_t>(distanceCode.bits) << n;
  n += distanceCode.length;
  value |= static_cast<uint64_t>(d & ((1u << lowBits) - 1)) << n;
  n += lowBits;
  Emit(e, value, n);
}

inline uint32_t BufferCopyCost(const BufferEncoder* e, uint32_t length, uint32_t distance) {
  const int symbol = e->codes->lengthSymbol[length];
  const uint32_t lowBits = length == 2 ? 2 : e->dictionaryCode;
  return 1 + e->codes->lengths[symbol].length + kDclLengthExtra[symbol] +
         e->codes->distances[(distance - 1) >> lowBits].length + lowBits;
}

// Both need the bytes they hash: 3 from p (p + 3 <= size), 2 for the pair.
inline uint32_t BufferHash(const uint8_t* p) {
  const uint32_t v =
      p[0] | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16);
  return (v * 2654435761u) >> (32 - kBufferHashBits);
}

inline uint32_t BufferPairHash(const uint8_t* p) {
  const uint32_t v = p[0] | (static_cast<uint32_t>(p[1]) << 8);
  return (v * 2654435761u) >> (32 - kPairHashBits);
}

inline void EnterTriple(BufferEncoder* e, int32_t p) {
  if (p + 3 > e->size) return;
  int32_t* bucket = &e->t->head[BufferHash(e->in + p)];
  e->t->prev[p & (kDclMaxWindow - 1)] = *bucket;
  *bucket = p;
}

inline void EnterPair(BufferEncoder* e, int32_t p) {
  if (p + 2 <= e->size) e->t->pairHead[BufferPairHash(e->in + p)] = p;
}

inline void Enter(BufferEncoder* e, int32_t p) {
  EnterPair(e, p);
  EnterTriple(e, p);
}

// The longest copy of at least 3 bytes at `at` among a few chain links (length 0 for none).
// Every position below `at` is entered.
Match BufferFindCopy(const BufferEncoder* e, int32_t at, uint32_t limit) {
  Match best = {0, 0};
  if (limit < 3) return best;
  const uint8_t* here = e->in + at;
  int32_t candidate = e->t->head[BufferHash(here)];
  uint32_t longest = 2;
  for (int chain = 0; chain < kMaxChain && candidate >= 0; ++chain) {
    const uint32_t d = static_cast<uint32_t>(at - candidate);
    if (d > e->window || d == 0) break;
    const uint8_t* there = e->in + candidate;
    if (there[longest] == here[longest] && there[0] == here[0] && there[1] == here[1] &&
        there[2] == here[2]) {
      const uint32_t n = MatchLength(there, here, limit);
      if (n > longest) {
        longest = n;
        best.length = n;
        best.distance = d;
        if (n >= kGoodLength || n == limit) break;
      }
    }
    // A link from before the window's reach may have been overwritten in the ring since.
    const int32_t next = e->t->prev[candidate & (kDclMaxWindow - 1)];
    if (next >= candidate) break;
    candidate = next;
  }
  return best;
}

Match BufferFindPair(const BufferEncoder* e, int32_t at) {
  Match none = {0, 0};
  const int32_t candidate = e->t->pairHead[BufferPairHash(e->in + at)];
  if (candidate < 0 || candidate >= at) return none;
  const uint32_t d = static_cast<uint32_t>(at - candidate);
  if (d > kMaxPairDistance || e->in[candidate] != e->in[at] ||
      e->in[candidate + 1] != e->in[at + 1])
    return none;
  const uint32_t literals = e->literalCost[e->in[at]] + e->literalCost[e->in[at + 1]];
  if (BufferCopyCost(e, 2, d) >= literals) return none;
  return Match{2, d};
}

bool BufferWorthCopying(const BufferEncoder* e, const Match& m, int32_t at) {
  if (m.length >= 6) return true;
  uint32_t literals = 0;
  for (uint32_t k = 0; k < m.length; ++k) literals += e->literalCost[e->in[at + k]];
  return BufferCopyCost(e, m.length, m.distance) < literals;
}

// Enters the positions a copy of `length` from `at` covers after `at` itself.
inline void EnterCovered(BufferEncoder* e, int32_t at, uint32_t length) {
  const int32_t end = at + static_cast<int32_t>(length);
  if (length <= kInsertWhole) {
    for (int32_t p = at + 1; p < end; ++p) Enter(e, p);
    return;
  }
  for (int32_t p = at + 1; p <= at + static_cast<int32_t>(kInsertEnds); ++p) Enter(e, p);
  for (int32_t p = end - static_cast<int32_t>(kInsertEnds); p < end; ++p) Enter(e, p);
}

// Codes [from, e->size); the bytes before from are only the window's.
void BufferEncode(BufferEncoder* e, int32_t from) {
  const int32_t reach = static_cast<int32_t>(e->window);
  for (int32_t p = from > reach ? from - reach : 0; p < from; ++p) Enter(e, p);
  int32_t at = from;
  Match pending = {0, 0};
  bool havePending = false;
  while (at < e->size && !e->full) {
    uint32_t room = static_cast<uint32_t>(e->size - at);
    if (room > kDclMaxMatch) room = kDclMaxMatch;
    Match m = havePending ? pending : BufferFindCopy(e, at, room);
    havePending = false;
    // The pair table takes `at` only after its own search below, which must not find `at`.
    EnterTriple(e, at);
    if (m.length >= 3 && m.length < kLazyBelow && at + 1 < e->size) {
      // Lazy step: a longer copy from the next byte is worth a literal first.
      Match next = BufferFindCopy(e, at + 1, room - 1);
      if (next.length > m.length + 1) {
        EmitLiteral(e, e->in[at]);
        EnterPair(e, at);
        ++at;
        pending = next;
        havePending = true;
        continue;
      }
    }
    if (m.length >= 3 && BufferWorthCopying(e, m, at)) {
      EmitCopy(e, m.length, m.distance);
      EnterPair(e, at);
      EnterCovered(e, at, m.length);
      at += static_cast<int32_t>(m.length);
      continue;
    }
    if (room >= 2) {
      const Match pair = BufferFindPair(e, at);
      EnterPair(e, at);
      if (pair.length == 2) {
        EmitCopy(e, 2, pair.distance);
        Enter(e, at + 1);
        at += 2;
        continue;
      }
    }
    EmitLiteral(e, e->in[at]);
    ++at;
  }
}

// The checks and set-up shared by a whole stream and a segment; kDclOk or the argument's fault.
int32_t StartEncoder(const uint8_t* input, size_t end, uint8_t* output, size_t capacity,
                     DclWorkArea* work, uint32_t literalMode, uint32_t dictionarySize,
                     const void* result, BufferEncoder* e) {
  if ((input == nullptr && end > 0) || output == nullptr || work == nullptr ||
      result == nullptr || end > 0x7FFFFFFF)
    return kDclBadArgument;
  if (literalMode != kDclBinary && literalMode != kDclAscii) return kDclBadMode;
  uint32_t code = 0;
  switch (dictionarySize) {
    case 1024: code = 4; break;
    case 2048: code = 5; break;
    case 4096: code = 6; break;
    default: return kDclBadDictionary;
  }
  BufferTables* tables = new (work->bytes) BufferTables;
  for (int32_t i = 0; i < kBufferHashSize; ++i) tables->head[i] = -1;
  for (int32_t i = 0; i < kPairHashSize; ++i) tables->pairHead[i] = -1;
  e->in = input;
  e->size = static_cast<int32_t>(end);
  e->window = dictionarySize;
  e->dictionaryCode = code;
  e->ascii = literalMode == kDclAscii;
  e->codes = &DclGetFixedCodes();
  for (int c = 0; c < 256; ++c) {
    e->literalCost[c] = static_cast<uint8_t>(1 + (e->ascii ? e->codes->literals[c].length : 8));
  }
  e->t = tables;
  e->out = output;
  e->capacity = capacity;
  e->outPos = 0;
  e->bits = 0;
  e->count = 0;
  e->full = false;
  return kDclOk;
}

// Writes the bits still held up to a whole byte.
void FlushEncoder(BufferEncoder* e) {
  while (e->count > 0 && !e->full) {
    if (e->outPos == e->capacity) {
      e->full = true;
      break;
    }
    e->out[e->outPos++] = static_cast<uint8_t>(e->bits);
    e->bits >>= 8;
    e->count = e->count > 8 ? e->count - 8 : 0;
  }
}

void EmitEnd(BufferEncoder* e) {
  const int endSymbol = e->codes->lengthSymbol[kDclEndLength];
  const DclCode& endCode = e->codes->lengths[endSymbol];
  Emit(e, 1u | (static_cast<uint32_t>(endCode.bits) << 1) |
              ((kDclEndLength - kDclLengthBase[endSymbol]) << (1 + endCode.length)),
       1u + endCode.length + kDclLengthExtra[endSymbol]);
}

}  // namespace

int32_t DclImplodeBuffer(const uint8_t* input, size_t inputSize, uint8_t* output, size_t capacity,
                         DclWorkArea* work, uint32_t literalMode, uint32_t dictionarySize,
                         size_t* outputSize) {
  BufferEncoder e;
  int32_t result = StartEncoder(input, inputSize, output, capacity, work, literalMode,
                                dictionarySize, outputSize, &e);
  if (result != kDclOk) return result;
  if (capacity < 2) return kDclAborted;
  output[0] = static_cast<uint8_t>(literalMode);
  output[1] = static_cast<uint8_t>(e.dictionaryCode);
  e.outPos = 2;
  BufferEncode(&e, 0);
  EmitEnd(&e);
  FlushEncoder(&e);
  if (e.full) return kDclAborted;
  *outputSize = e.outPos;
  return kDclOk;
}

int32_t DclImplodeSegment(const uint8_t* input, size_t from, size_t to, uint8_t* output,
                          size_t capacity, DclWorkArea* work, uint32_t literalMode,
                          uint32_t dictionarySize, uint64_t* bitCount) {
  if (from > to) return kDclBadArgument;
  BufferEncoder e;
  int32_t result = StartEncoder(input, to, output, capacity, work, literalMode, dictionarySize,
                                bitCount, &e);
  if (result != kDclOk) return result;
  BufferEncode(&e, static_cast<int32_t>(from));
  const uint64_t bits = e.outPos * 8ull + e.count;
  FlushEncoder(&e);
  if (e.full) return kDclAborted;
  *bitCount = bits;
  return kDclOk;
}

int32_t DclWriteHead(uint8_t* output, size_t capacity, uint32_t literalMode,
                     uint32_t dictionarySize, uint64_t* bitPosition) {
  if (output == nullptr || bitPosition == nullptr) return kDclBadArgument;
  if (literalMode != kDclBinary && literalMode != kDclAscii) return kDclBadMode;
  uint8_t code = 0;
  switch (dictionarySize) {
    case 1024: code = 4; break;
    case 2048: code = 5; break;
    case 4096: code = 6; break;
    default: return kDclBadDictionary;
  }
  if (capacity < 2) return kDclAborted;
  output[0] = static_cast<uint8_t>(literalMode);
  output[1] = code;
  *bitPosition = 16;
  return kDclOk;
}

bool DclAppendBits(uint8_t* output, size_t capacity, uint64_t* bitPosition, const uint8_t* bits,
                   uint64_t count) {
  const uint64_t end = *bitPosition + count;
  if ((end + 7) / 8 > capacity) return false;
  size_t to = static_cast<size_t>(*bitPosition / 8);
  uint32_t held = static_cast<uint32_t>(*bitPosition % 8);
  uint32_t acc = held ? output[to] & ((1u << held) - 1) : 0;
  // One source byte in, at most one whole byte out: the writing never overtakes the reading,
  // so bits may also move down within one buffer.
  for (uint64_t k = 0; k < (count + 7) / 8; ++k) {
    acc |= static_cast<uint32_t>(bits[k]) << held;
    output[to++] = static_cast<uint8_t>(acc);
    acc >>= 8;
  }
  if (held && to < capacity && (end + 7) / 8 > to) output[to] = static_cast<uint8_t>(acc);
  // The bits past end are zero, so the next append or the end code can OR onto them.
  if (end % 8) output[end / 8] &= static_cast<uint8_t>((1u << (end % 8)) - 1);
  *bitPosition = end;
  return true;
}

int32_t DclFinishStream(uint8_t* output, size_t capacity, uint64_t bitPosition,
                        size_t* outputSize) {
  if (output == nullptr || outputSize == nullptr || bitPosition < 16) return kDclBadArgument;
  const DclFixedCodes& codes = DclGetFixedCodes();
  const int endSymbol = codes.lengthSymbol[kDclEndLength];
  const DclCode& endCode = codes.lengths[endSymbol];
  const uint32_t value = 1u | (static_cast<uint32_t>(endCode.bits) << 1) |
                         ((kDclEndLength - kDclLengthBase[endSymbol]) << (1 + endCode.length));
  const uint32_t length = 1u + endCode.length + kDclLengthExtra[endSymbol];
  uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                      static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
  if (!DclAppendBits(output, capacity, &bitPosition, bytes, length)) return kDclAborted;
  *outputSize = static_cast<size_t>((bitPosition + 7) / 8);
  return kDclOk;
}
