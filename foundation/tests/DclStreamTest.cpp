/*
 * Checks two encoders and two decoders of the DCL implode format against each other, against fixed
 * streams and against damaged input. Test data is packed by Implode, which streams through
 * callbacks, or by ImplodeWhole, which works on one buffer; Explode then unpacks it with both
 * decoders and compares them. The callbacks keep their state in a Memory passed as the context
 * pointer, so a Memory used twice must have its position and output reset. Random data comes from
 * fixed seeds, which makes a failing case repeatable.
 */
#include "platform/dcl/Dcl.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

typedef std::vector<uint8_t> Bytes;

// Feeds the input in chunks of a few odd sizes, so refills happen at every kind of boundary,
// and collects the output; it can refuse output past a limit.
struct Memory {
  // Not owned: the bytes must outlive the call that reads them.
  const Bytes* input;
  size_t readPosition = 0;
  // The most bytes handed over per read; 0 means no limit beyond the caller's capacity.
  uint32_t chunk = 0;
  Bytes output;
  size_t outputLimit = SIZE_MAX;
};

// Hands over the smallest of what is left, what fits and the chunk size, and returns 0 once the
// input is used up. With 10 bytes left and a chunk of 3, the reads return 3, 3, 3, 1 and then 0.
uint32_t ReadMemory(uint8_t* buffer, uint32_t capacity, void* context) {
  Memory* m = static_cast<Memory*>(context);
  size_t n = m->input->size() - m->readPosition;
  if (n > capacity) n = capacity;
  if (m->chunk != 0 && n > m->chunk) n = m->chunk;
  // An empty vector may have a null data pointer, which memcpy must not be given even for zero
  // bytes.
  if (n > 0) memcpy(buffer, m->input->data() + m->readPosition, n);
  m->readPosition += n;
  return static_cast<uint32_t>(n);
}

bool WriteMemory(const uint8_t* data, uint32_t size, void* context) {
  Memory* m = static_cast<Memory*>(context);
  // Checked before anything is appended, so a refused block leaves the output as it was and the
  // output never exceeds the limit. Reaching the limit exactly is allowed.
  if (m->output.size() + size > m->outputLimit) return false;
  m->output.insert(m->output.end(), data, data + size);
  return true;
}

// Packs through the callbacks. Mode and dictionary are passed on unchecked, so tests can see how
// the encoder answers bad ones, and out receives whatever was written even when the result is an
// error.
int32_t Implode(const Bytes& input, uint32_t mode, uint32_t dictionary, Bytes* out,
                uint32_t chunk = 0) {
  auto work = std::make_unique<DclWorkArea>();
  Memory m;
  m.input = &input;
  m.chunk = chunk;
  int32_t result = DclImplode(ReadMemory, WriteMemory, work.get(), &m, mode, dictionary);
  *out = m.output;
  return result;
}

// Explodes through both decoders, the streaming one and the one for a stream in memory, which
// must agree on the result and, when it is kDclOk, on every byte.
int32_t Explode(const Bytes& input, Bytes* out, uint32_t chunk = 0) {
  auto work = std::make_unique<DclWorkArea>();
  Memory m;
  m.input = &input;
  m.chunk = chunk;
  int32_t result = DclExplode(ReadMemory, WriteMemory, work.get(), &m);
  *out = m.output;
  // Depends on the streaming decoder having run first. The added room also keeps the buffer from
  // being empty when the output is.
  const size_t capacity = m.output.size() + 70000;  // room for whatever damage decodes to
  Bytes whole(capacity);
  size_t size = 0;
  // Gives an empty input a real address, since data() of an empty vector may be null.
  const uint8_t none = 0;
  EXPECT_EQ(DclExplodeBuffer(input.empty() ? &none : input.data(), input.size(), whole.data(),
                             capacity, &size),
            result);
  // After an error the size says nothing about the bytes, so only the two results are compared.
  if (result == kDclOk) {
    EXPECT_EQ(Bytes(whole.begin(), whole.begin() + size), m.output);
  }
  // This is the streaming decoder's result; a disagreement has already been recorded as a failure
  // by then.
  return result;
}

Bytes FromText(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Ordinary prose, without the repeats that would flatter the ratio.
const char kProse[] =
    "When the statement arrives at the end of the month, most people glance at the closing "
    "balance and put the paper away. A careful reader does more than that. She compares "
    "every line with her own record of what she spent, marks the cheques that have cleared, "
    "and looks twice at any charge she does not recognise. Small differences are common: a "
    "restaurant adds a tip after the card was swiped, a hotel releases a deposit a few days "
    "late, or a foreign purchase is converted at a rate nobody expected. None of these is "
    "alarming on its own, yet together they explain why the two balances rarely agree on the "
    "first try.\n"
    "Keeping a budget works in much the same way. One decides in advance how much may go to "
    "groceries, rent, travel and savings, and then watches the real figures drift away from "
    "the plan. The point is not to punish oneself for an expensive week but to notice early "
    "when a category keeps running over, so that the next month can be planned with honest "
    "numbers instead of hopeful ones. Over a year the pattern becomes clear, and decisions "
    "about a new car or a longer holiday can be made with some confidence.\n"
    "Investments add another layer. Prices change every day, dividends arrive quarterly, and "
    "the cost of each lot must be remembered for the tax return. A simple table of purchases "
    "and sales, updated whenever a trade is made, saves hours of searching through old "
    "confirmations in April.\n"
    "Household accounts have a long history. Merchants in medieval Italy kept journals and "
    "ledgers side by side, writing each sale first in the order it happened and then again "
    "under the name of the customer or the kind of goods. The habit of recording every "
    "amount twice, once as a debit and once as a credit, made errors visible: if the two "
    "columns did not agree at the end of the page, something had been copied wrongly. "
    "Families borrowed the method on a smaller scale. A notebook on the kitchen shelf listed "
    "the weekly wages, the rent, the coal and the bread, and a pencil total at the bottom "
    "told whether the week had ended in surplus or in debt.\n"
    "The arrival of banks changed the notebook but not its purpose. Paychecks were deposited "
    "instead of counted in cash, bills were paid by cheque, and the monthly statement from "
    "the bank became a second record to be reconciled with the first. Later the plastic card "
    "and the online transfer made spending faster and less visible, which is exactly why a "
    "personal record still matters. Money that leaves an account with a single tap is easy "
    "to forget, and a forgotten subscription can quietly cost more over a year than a "
    "memorable dinner.\n"
    "A good program therefore does three things. It imports the bank's own lists so that "
    "nothing has to be typed twice, it lets the owner sort each payment into a sensible "
    "category, and it shows the totals in a form that invites questions: why did the "
    "electricity bill double in February, and is the gym membership still worth its price? "
    "The answers are rarely surprising, but seeing them written down is often enough to "
    "change a habit.\n";

// Makes test data of one of four kinds. All kinds but the long runs draw from the shared
// generator, so adding or reordering calls changes the data of the calls that follow.
Bytes MakeData(int kind, size_t size, std::mt19937* random) {
  Bytes data(size);
  for (size_t i = 0; i < size; ++i) {
    switch (kind) {
      case 0: data[i] = static_cast<uint8_t>((*random)()); break;           // noise
      case 1: data[i] = static_cast<uint8_t>('a' + (*random)() % 4); break;  // small alphabet
      case 2: data[i] = static_cast<uint8_t>(i / 700); break;                // long runs
      default:  // repeats at distances around every window size
        // The first 64 bytes are noise, and each later byte copies one that lies 64, 1064 or 2064
        // back. Near the start the remainder by i - 63 keeps the index in range: at i = 1100 a
        // draw of 2000 becomes 963, so byte 73 is copied. At i = 64 the divisor is 1, never 0.
        data[i] = i < 64 ? static_cast<uint8_t>((*random)())
                         : data[i - 64 - ((*random)() % 3) * 1000 % (i - 63)];
    }
  }
  return data;
}

TEST(DclStream, DecodesThePublishedStream) {
  Bytes out;
  // Two literals, A and I, are followed by a single copy of 11 bytes from distance 2. The copy
  // reads bytes it has itself just written, so a decoder has to copy forwards in a way that allows
  // this overlap.
  EXPECT_EQ(Explode({0x00, 0x04, 0x82, 0x24, 0x25, 0x8F, 0x80, 0x7F}, &out), kDclOk);
  EXPECT_EQ(std::string(out.begin(), out.end()), "AIAIAIAIAIAIA");
}

// Made by another implode encoder in ASCII mode, so the literal code table is checked against
// more than our own encoder.
TEST(DclStream, DecodesAnAsciiStreamOfAnotherEncoder) {
  // The head selects ASCII mode and, with code 6, the 4096-byte dictionary.
  const Bytes stream = {
      0x01, 0x06, 0x7c, 0x9b, 0x4e, 0xb5, 0x35, 0xcb, 0xb0, 0x3d, 0x82, 0x6d, 0x93,
      0x54, 0xef, 0x30, 0x18, 0xba, 0x6c, 0x28, 0x2a, 0xbe, 0x27, 0x39, 0xe0, 0x36,
      0xb5, 0x09, 0x90, 0x7b, 0xa6, 0xfc, 0xc5, 0x4d, 0x41, 0xf3, 0x12, 0x1c, 0x7c,
      0x6c, 0x2c, 0x4c, 0x3c, 0x18, 0x18, 0x1e, 0x91, 0x2d, 0x04, 0x65, 0xc0, 0x3f};
  Bytes out;
  EXPECT_EQ(Explode(stream, &out), kDclOk);
  EXPECT_EQ(std::string(out.begin(), out.end()),
            "Ledgerine keeps accounts, payees & budgets: 12,345.67 USD!");
}

TEST(DclStream, HeadNamesModeAndDictionary) {
  // The second byte of a stream gives the dictionary size as a power of two: 64 shifted left by
  // the code, so 4 is 1024, 5 is 2048 and 6 is 4096.
  struct Case {
    uint32_t mode, dictionary;
    uint8_t code;
  } cases[] = {{kDclBinary, 4096, 6}, {kDclAscii, 4096, 6}, {kDclBinary, 2048, 5},
               {kDclAscii, 1024, 4}};
  for (const Case& c : cases) {
    Bytes out;
    ASSERT_EQ(Implode(FromText("abc"), c.mode, c.dictionary, &out), kDclOk);
    // The two head bytes are indexed next, so the test must stop if they are absent.
    ASSERT_GE(out.size(), 2u);
    EXPECT_EQ(out[0], c.mode);
    EXPECT_EQ(out[1], c.code);
  }
  Bytes out;
  // Mode 2 and a size of 4000 are each combined with an otherwise valid setting, so the result
  // shows which one was refused.
  EXPECT_EQ(Implode(FromText("abc"), 2, 4096, &out), kDclBadMode);
  EXPECT_EQ(Implode(FromText("abc"), kDclBinary, 4000, &out), kDclBadDictionary);
  EXPECT_EQ(DclImplode(nullptr, WriteMemory, nullptr, nullptr, kDclBinary, 4096), kDclBadArgument);
}

TEST(DclStream, RoundTripsInBothModesAndEveryDictionary) {
  std::mt19937 random(20261217);
  // The sizes 517 to 519 surround 518, the longest copy the format can express, and 4097 is one
  // byte more than the largest dictionary.
  const size_t sizes[] = {0, 1, 2, 3, 517, 518, 519, 4097, 30000};
  for (uint32_t mode : {kDclBinary, kDclAscii}) {
    for (uint32_t dictionary : {1024u, 2048u, 4096u}) {
      for (int kind = 0; kind < 4; ++kind) {
        for (size_t size : sizes) {
          SCOPED_TRACE(testing::Message() << "mode " << mode << " dictionary " << dictionary
                                          << " kind " << kind << " size " << size);
          Bytes data = MakeData(kind, size, &random);
          // Between 1 and 3000 bytes per read for the encoder. The decoder gets a size from 1 to
          // 97 derived from it, so the packed stream is refilled in much smaller pieces.
          uint32_t chunk = 1 + random() % 3000;
          Bytes packed, unpacked;
          // ASSERT ends the whole test at the first bad combination, and the trace above names it.
          ASSERT_EQ(Implode(data, mode, dictionary, &packed, chunk), kDclOk);
          ASSERT_EQ(Explode(packed, &unpacked, chunk % 97 + 1), kDclOk);
          ASSERT_EQ(unpacked, data);
        }
      }
    }
  }
}

// Packs with the buffer encoder. On success out is cut to the stream's length; on an error it is
// left empty.
int32_t ImplodeWhole(const Bytes& input, uint32_t mode, uint32_t dictionary, Bytes* out) {
  auto work = std::make_unique<DclWorkArea>();
  // Data that does not compress grows: in binary mode a literal takes nine bits, a flag and the
  // byte. Twice the input leaves room for that, and the fixed 64 bytes cover the head and end code
  // of tiny inputs.
  out->assign(input.size() * 2 + 64, 0);
  size_t size = 0;
  const uint8_t none = 0;
  int32_t result = DclImplodeBuffer(input.empty() ? &none : input.data(), input.size(),
                                    out->data(), out->size(), work.get(), mode, dictionary, &size);
  out->resize(result == kDclOk ? size : 0);
  return result;
}

// The encoder for an input in memory writes the format too: both decoders give the input back,
// and its faster choices cost little against the streaming encoder's.
TEST(DclStream, BufferEncoderRoundTripsInBothModesAndEveryDictionary) {
  std::mt19937 random(20261218);
  // 70000 is more than 65535, so a position kept in 16 bits would wrap within this input.
  const size_t sizes[] = {0, 1, 2, 3, 4, 517, 518, 519, 4097, 9000, 70000};
  for (uint32_t mode : {kDclBinary, kDclAscii}) {
    for (uint32_t dictionary : {1024u, 2048u, 4096u}) {
      for (int kind = 0; kind < 4; ++kind) {
        for (size_t size : sizes) {
          SCOPED_TRACE(testing::Message() << "mode " << mode << " dictionary " << dictionary
                                          << " kind " << kind << " size " << size);
          Bytes data = MakeData(kind, size, &random);
          Bytes whole, streamed, unpacked;
          ASSERT_EQ(ImplodeWhole(data, mode, dictionary, &whole), kDclOk);
          ASSERT_EQ(whole[0], mode);
          ASSERT_EQ(whole[1], dictionary == 1024 ? 4 : dictionary == 2048 ? 5 : 6);
          // Explode runs both decoders, so the buffer encoder's stream is also read in pieces of 1
          // to 500 bytes.
          ASSERT_EQ(Explode(whole, &unpacked, 1 + random() % 500), kDclOk);
          ASSERT_EQ(unpacked, data);
          // The streaming encoder's size is the yardstick for the limit below. If it needs 600
          // bytes, the other may use 600 + 100 + 4 = 704. The constant matters for streams under 6
          // bytes, where a sixth rounds to 0.
          ASSERT_EQ(Implode(data, mode, dictionary, &streamed), kDclOk);
          // Copies that enter only their ends cost up to an eighth on the long overlapping
          // repeats of kind 3 (database files come out smaller).
          EXPECT_LE(whole.size(), streamed.size() + streamed.size() / 6 + 4);
        }
      }
    }
  }
  Bytes out;
  EXPECT_EQ(ImplodeWhole(FromText("abc"), 2, 4096, &out), kDclBadMode);
  EXPECT_EQ(ImplodeWhole(FromText("abc"), kDclBinary, 4000, &out), kDclBadDictionary);
}

// Short of the stream's size the encoder stops with kDclAborted and writes nothing past its
// capacity; at the size it succeeds.
TEST(DclStream, BufferEncoderStopsAtItsCapacity) {
  std::mt19937 random(8);
  Bytes data = MakeData(3, 5000, &random);
  Bytes packed;
  // This run with ample room provides both the exact size needed and the bytes expected.
  ASSERT_EQ(ImplodeWhole(data, kDclBinary, 4096, &packed), kDclOk);
  // One work area serves every run of the loop, so the final, successful run also shows that the
  // aborted ones before it leave nothing behind that changes the output.
  auto work = std::make_unique<DclWorkArea>();
  const size_t guard = 16;
  for (size_t capacity = 0; capacity <= packed.size(); ++capacity) {
    SCOPED_TRACE(capacity);
    // The encoder is told only about capacity; the 16 bytes after it are filled with a pattern
    // that must survive.
    Bytes out(capacity + guard, 0xA5);
    // A marker value: an aborted run must not touch the size.
    size_t size = 777;
    const int32_t result = DclImplodeBuffer(data.data(), data.size(), out.data(), capacity,
                                            work.get(), kDclBinary, 4096, &size);
    if (capacity < packed.size()) {
      EXPECT_EQ(result, kDclAborted);
      EXPECT_EQ(size, 777u);
    } else {
      ASSERT_EQ(result, kDclOk);
      // Having no spare room must not change the encoder's choices, so the stream equals the one
      // made with ample space.
      EXPECT_EQ(Bytes(out.begin(), out.begin() + size), packed);
    }
    // These last 16 bytes begin exactly at out[capacity], so writing even one byte too many
    // changes them, unless it happens to equal the pattern.
    EXPECT_EQ(Bytes(out.end() - guard, out.end()), Bytes(guard, 0xA5));
  }
}

TEST(DclStream, CompressesTextAndRepeats) {
  Bytes text = FromText(kProse);
  struct Case {
    uint32_t mode;
    // The packed size must stay below this share of the text. ASCII mode has the stricter limit,
    // as it gives common characters shorter codes.
    size_t percent;
  } cases[] = {{kDclBinary, 60}, {kDclAscii, 55}};
  for (const Case& c : cases) {
    Bytes packed;
    ASSERT_EQ(Implode(text, c.mode, 4096, &packed), kDclOk);
    // Multiplying both sides avoids the rounding of a division: 3000 bytes of text at 60 percent
    // must pack into fewer than 1800.
    EXPECT_LT(packed.size() * 100, text.size() * c.percent) << "mode " << c.mode;
  }
  Bytes zeros(100000, 0), packed;
  ASSERT_EQ(Implode(zeros, kDclBinary, 4096, &packed), kDclOk);
  // This needs copies of nearly full length. At 518 bytes each, 100000 zeros take 194 copies, and
  // 700 bytes leave about 28 bits for each.
  EXPECT_LT(packed.size(), 700u);
}

TEST(DclStream, RefusesDamagedHeads) {
  // Each stream is wrong in one way only. In the last one the first bit after the head is 1, which
  // announces a copy while there is nothing yet to copy from.
  struct Case {
    Bytes stream;
    int32_t result;
  } cases[] = {
      {{}, kDclBadData},
      {{0x00}, kDclBadData},
      {{0x02, 0x06, 0x00}, kDclBadMode},
      {{0x00, 0x03, 0x00}, kDclBadDictionary},
      {{0x01, 0x07, 0x00}, kDclBadDictionary},
      {{0x00, 0x06}, kDclBadData},              // no end code
      {{0x00, 0x06, 0x01, 0x00}, kDclBadData},  // a copy before any output
  };
  for (const Case& c : cases) {
    Bytes out;
    EXPECT_EQ(Explode(c.stream, &out), c.result);
  }
}

TEST(DclStream, TruncatedOrCorruptStreamsStayInBounds) {
  std::mt19937 random(99);
  Bytes data = MakeData(3, 9000, &random);
  for (uint32_t mode : {kDclBinary, kDclAscii}) {
    Bytes packed, out;
    ASSERT_EQ(Implode(data, mode, 4096, &packed), kDclOk);
    // Every cut before the end code's last byte loses the end code.
    for (size_t cut = 0; cut + 1 < packed.size(); cut += 1 + cut / 64) {
      // The step grows with the cut, so every length up to 64 is tried and longer ones more
      // sparsely: 64, 66, 68 and so on.
      Bytes prefix(packed.begin(), packed.begin() + static_cast<long>(cut));
      EXPECT_NE(Explode(prefix, &out), kDclOk) << "cut " << cut;
    }
    // Corrupt bytes may decode to anything, but only through checked reads and copies.
    for (int round = 0; round < 300; ++round) {
      Bytes damaged = packed;
      // The two head bytes are spared, so the damage reaches the coded data instead of being
      // refused at once. The value XORed in is 1 to 255, never 0, so the chosen byte always
      // changes.
      damaged[2 + random() % (damaged.size() - 2)] ^= static_cast<uint8_t>(1 + random() % 255);
      // The result is ignored because damage can still decode; the check lies inside Explode,
      // where both decoders must agree.
      Explode(damaged, &out);
    }
  }
}

TEST(DclStream, StopsWhenTheWriterRefuses) {
  Bytes data(50000, 'x'), packed;
  ASSERT_EQ(Implode(data, kDclBinary, 4096, &packed), kDclOk);
  auto work = std::make_unique<DclWorkArea>();
  Memory m;
  m.input = &packed;
  // Far less than the 50000 bytes the stream unpacks to, so the writer is certain to refuse.
  m.outputLimit = 10000;
  EXPECT_EQ(DclExplode(ReadMemory, WriteMemory, work.get(), &m), kDclAborted);
  EXPECT_LE(m.output.size(), 10000u);
  // The same Memory now feeds the encoder. The position must go back to 0, or reading would begin
  // partway into the data, and the old output must go because it counts towards the limit.
  m.input = &data;
  m.readPosition = 0;
  m.output.clear();
  // The head alone is two bytes, so the encoder is refused before it can finish even that.
  m.outputLimit = 1;
  EXPECT_EQ(DclImplode(ReadMemory, WriteMemory, work.get(), &m, kDclBinary, 4096), kDclAborted);
}

// The decoder for a stream in memory writes up to its capacity and not a byte further, at every
// capacity short of the result (literals, short and long copies end at each kind of place).
TEST(DclStream, BufferDecoderStopsAtItsCapacity) {
  std::mt19937 random(7);
  Bytes data = MakeData(3, 3000, &random);
  // A run of 600 zeros is longer than a single copy can be, so capacities that fall inside it end
  // in the middle of long copies.
  Bytes zeros(600, 0);
  data.insert(data.end(), zeros.begin(), zeros.end());
  Bytes packed;
  ASSERT_EQ(Implode(data, kDclBinary, 4096, &packed), kDclOk);
  const size_t guard = 16;
  // Every capacity up to 40 is tried, after which the steps widen with the capacity.
  for (size_t capacity = 0; capacity <= data.size(); capacity += 1 + capacity / 40) {
    SCOPED_TRACE(capacity);
    Bytes out(capacity + guard, 0xA5);
    // As in the encoder's test, a marker that must still be there after an abort.
    size_t size = 12345;
    // The packed stream is complete and undamaged, so running out of room is the only reason for
    // this call to fail.
    const int32_t result =
        DclExplodeBuffer(packed.data(), packed.size(), out.data(), capacity, &size);
    if (capacity < data.size()) {
      EXPECT_EQ(result, kDclAborted);
      EXPECT_EQ(size, 12345u);
    } else {
      EXPECT_EQ(result, kDclOk);
      EXPECT_EQ(Bytes(out.begin(), out.begin() + size), data);
    }
    EXPECT_EQ(Bytes(out.end() - guard, out.end()), Bytes(guard, 0xA5));
  }
}

}  // namespace
