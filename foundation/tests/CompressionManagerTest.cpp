/*
 * Tests compression to and from memory buffers, including the exact use of the target's capacity.
 * Target supplies a buffer with guard bytes behind it, and its size field carries the capacity in
 * and the result's size out. CompressedSize finds the packed size first, so that tests can then
 * offer exactly that much room, or one byte less. Large inputs are also decoded through the
 * streaming functions, with StreamInput as source and sink.
 */
#include "foundation/CompressionManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "foundation/os/OsThread.h"

namespace {

typedef std::vector<uint8_t> Bytes;

// The manager's mode number for binary literals; the tests pass 0 for the ASCII mode.
const int32_t kBinary = 2;
const uint8_t kGuard = 0xA5;

// Gives 10,936 bytes: 134 rows of 18 + 12 bytes and 266 of 14 + 12. The repeated names make it
// compress well, and it is longer than the 4,096-byte dictionary.
Bytes SampleRows() {
  Bytes data;
  for (int row = 0; row < 400; ++row) {
    const char* payee = row % 3 ? "Grocery Market" : "City Power & Light";
    data.insert(data.end(), payee, payee + strlen(payee));
    for (int k = 0; k < 12; ++k) data.push_back(static_cast<uint8_t>(row * 7 + k));
  }
  return data;
}

// The result plus the guard bytes after the capacity, which must stay untouched.
struct Target {
  explicit Target(int32_t capacity) : bytes(static_cast<size_t>(capacity) + 16, kGuard),
                                      size(capacity) {}
  // Looks only at the last 16 bytes, those past the capacity, so it finds writes beyond the end
  // but says nothing of the data before them.
  bool GuardIntact() const {
    for (size_t i = bytes.size() - 16; i < bytes.size(); ++i) {
      if (bytes[i] != kGuard) return false;
    }
    return true;
  }
  Bytes bytes;
  // Capacity before a call and the result's size after a successful one; the tests expect a failed
  // call to leave it alone.
  int32_t size;
};

// Twice the input plus 64 bytes is ample room, so the size returned is what the data needs and not
// what the target allowed.
int32_t CompressedSize(CCompressionManager* manager, const Bytes& data, int32_t mode) {
  Target t(static_cast<int32_t>(data.size()) * 2 + 64);
  EXPECT_TRUE(manager->Compress(data.data(), static_cast<int32_t>(data.size()), t.bytes.data(),
                                &t.size, mode));
  return t.size;
}

TEST(CompressionManager, RoundTripWritesTheFormatsHead) {
  auto manager = std::make_unique<CCompressionManager>();
  Bytes data = SampleRows();
  for (int32_t mode : {kBinary, 0}) {
    Target packed(static_cast<int32_t>(data.size()));
    ASSERT_TRUE(manager->Compress(data.data(), static_cast<int32_t>(data.size()),
                                  packed.bytes.data(), &packed.size, mode));
    // The sample is so repetitive that less than half its size is expected in either mode.
    EXPECT_LT(packed.size, static_cast<int32_t>(data.size()) / 2);
    // Literal mode, then the code of the 4,096-byte dictionary.
    EXPECT_EQ(packed.bytes[0], mode == kBinary ? 0 : 1);
    EXPECT_EQ(packed.bytes[1], 6);
    Target unpacked(static_cast<int32_t>(data.size()));
    ASSERT_TRUE(manager->Decompress(packed.bytes.data(), packed.size, unpacked.bytes.data(),
                                    &unpacked.size));
    ASSERT_EQ(unpacked.size, static_cast<int32_t>(data.size()));
    EXPECT_EQ(memcmp(unpacked.bytes.data(), data.data(), data.size()), 0);
  }
}

// The size found with ample room must be enough and one byte less must fail, in both directions. A
// failed call must keep the given size and write nothing past the capacity.
TEST(CompressionManager, TargetCapacityIsExact) {
  auto manager = std::make_unique<CCompressionManager>();
  Bytes data = SampleRows();
  const int32_t n = static_cast<int32_t>(data.size());
  const int32_t packedSize = CompressedSize(manager.get(), data, kBinary);

  Target exact(packedSize);
  EXPECT_TRUE(manager->Compress(data.data(), n, exact.bytes.data(), &exact.size, kBinary));
  EXPECT_EQ(exact.size, packedSize);
  Target shorter(packedSize - 1);
  EXPECT_FALSE(manager->Compress(data.data(), n, shorter.bytes.data(), &shorter.size, kBinary));
  EXPECT_EQ(shorter.size, packedSize - 1);
  EXPECT_TRUE(shorter.GuardIntact());

  Target exactOut(n);
  EXPECT_TRUE(manager->Decompress(exact.bytes.data(), packedSize, exactOut.bytes.data(),
                                  &exactOut.size));
  Target shortOut(n - 1);
  EXPECT_FALSE(manager->Decompress(exact.bytes.data(), packedSize, shortOut.bytes.data(),
                                   &shortOut.size));
  EXPECT_EQ(shortOut.size, n - 1);
  EXPECT_TRUE(shortOut.GuardIntact());
}

// Serves both callbacks of the streaming decoder: input is taken from bytes at position at, and
// output collects in out. The input is only pointed to, so it must outlive the decoding.
struct StreamInput {
  const Bytes* bytes;
  size_t at = 0;
  Bytes out;
};

uint32_t ReadStream(uint8_t* buffer, uint32_t capacity, void* context) {
  StreamInput* s = static_cast<StreamInput*>(context);
  size_t n = s->bytes->size() - s->at;
  // Hands out at most what the decoder asked for; once the input is used up this leaves 0, which
  // tells the decoder that there is no more.
  if (n > capacity) n = capacity;
  memcpy(buffer, s->bytes->data() + s->at, n);
  s->at += n;
  return static_cast<uint32_t>(n);
}

bool WriteStream(const uint8_t* data, uint32_t size, void* context) {
  StreamInput* s = static_cast<StreamInput*>(context);
  s->out.insert(s->out.end(), data, data + size);
  return true;
}

// An input of several megabytes is coded in parts side by side (where the machine has more than
// one processor); the parts make one stream, which the streaming decoder of earlier versions
// reads too, which costs next to nothing against one part, and whose capacity is as exact.
TEST(CompressionManager, LargeInputsCodedInPartsAreOneStream) {
  if (OsGetProcessorCount() < 2) GTEST_SKIP() << "one processor: large inputs are coded in one";
  std::mt19937 random(41);
  Bytes data;
  // Whole samples are added until the size is reached: 457 give 4,997,752 bytes, so a 458th makes
  // it 5,008,688.
  while (data.size() < 5 * 1000 * 1000 + 3) {
    Bytes rows = SampleRows();
    // Changing every 97th byte keeps the samples from being exact copies of each other.
    for (size_t i = 0; i < rows.size(); i += 97) rows[i] = static_cast<uint8_t>(random());
    data.insert(data.end(), rows.begin(), rows.end());
  }
  for (size_t i = data.size() - 300000; i < data.size(); ++i) {
    data[i] = static_cast<uint8_t>(random());  // a last part that hardly compresses
  }
  const int32_t n = static_cast<int32_t>(data.size());
  auto manager = std::make_unique<CCompressionManager>();
  auto work = std::make_unique<DclWorkArea>();
  for (int32_t mode : {kBinary, 0}) {
    SCOPED_TRACE(mode);
    const int32_t packedSize = CompressedSize(manager.get(), data, mode);
    Bytes whole(data.size() * 2);
    size_t wholeSize = 0;
    // Codes the same data in one piece, as the yardstick for what splitting costs.
    ASSERT_EQ(DclImplodeBuffer(data.data(), data.size(), whole.data(), whole.size(), work.get(),
                               mode == kBinary ? kDclBinary : kDclAscii, 4096, &wholeSize),
              kDclOk);
    // Allows one percent more: if one piece takes 1,000,000 bytes, the parts may take 1,010,000.
    EXPECT_LE(static_cast<size_t>(packedSize), wholeSize + wholeSize / 100);

    Target exact(packedSize);
    ASSERT_TRUE(manager->Compress(data.data(), n, exact.bytes.data(), &exact.size, mode));
    EXPECT_EQ(exact.size, packedSize);
    Target shorter(packedSize - 1);
    EXPECT_FALSE(manager->Compress(data.data(), n, shorter.bytes.data(), &shorter.size, mode));
    EXPECT_TRUE(shorter.GuardIntact());

    Target unpacked(n);
    ASSERT_TRUE(manager->Decompress(exact.bytes.data(), packedSize, unpacked.bytes.data(),
                                    &unpacked.size));
    ASSERT_EQ(unpacked.size, n);
    EXPECT_EQ(memcmp(unpacked.bytes.data(), data.data(), data.size()), 0);
    // Cut to the packed size, so that the guard bytes are not fed to the decoder as input.
    Bytes stream(exact.bytes.begin(), exact.bytes.begin() + packedSize);
    StreamInput input;
    input.bytes = &stream;
    ASSERT_EQ(DclExplode(ReadStream, WriteStream, work.get(), &input), kDclOk);
    EXPECT_TRUE(input.out == data);
  }
}

// Each row breaks one argument and keeps the others usable, so a refusal can be traced to it. The
// size must still be 64 afterwards, where it was passed at all.
TEST(CompressionManager, RefusesMissingOrEmptyArguments) {
  CCompressionManager manager;
  uint8_t source[4] = {1, 2, 3, 4};
  uint8_t target[64];
  struct Case {
    const void* source;
    int32_t sourceSize;
    void* target;
    bool withSize;
  } cases[] = {{nullptr, 4, target, true}, {source, 0, target, true}, {source, -1, target, true},
               {source, 4, nullptr, true}, {source, 4, target, false}};
  for (const Case& c : cases) {
    int32_t size = 64;
    int32_t* sizePointer = c.withSize ? &size : nullptr;
    EXPECT_FALSE(manager.Compress(c.source, c.sourceSize, c.target, sizePointer, kBinary));
    EXPECT_FALSE(manager.Decompress(c.source, c.sourceSize, c.target, sizePointer));
    EXPECT_EQ(size, 64);
  }
}

TEST(CompressionManager, DamagedInputFails) {
  CCompressionManager manager;
  Bytes data = SampleRows();
  Target packed(static_cast<int32_t>(data.size()));
  ASSERT_TRUE(manager.Compress(data.data(), static_cast<int32_t>(data.size()),
                               packed.bytes.data(), &packed.size, kBinary));
  // The first two rows overwrite the head bytes, where the round trip expects 0 or 1 for the
  // literal mode and 6 for the dictionary. The third leaves the head intact but loses the end of
  // the stream.
  struct Case {
    int32_t offset;  // byte to damage; -1 cuts the stream in half instead
    uint8_t value;
  } cases[] = {{0, 7}, {1, 9}, {-1, 0}};
  for (const Case& c : cases) {
    Bytes damaged(packed.bytes.begin(), packed.bytes.begin() + packed.size);
    if (c.offset < 0) {
      damaged.resize(damaged.size() / 2);
    } else {
      damaged[static_cast<size_t>(c.offset)] = c.value;
    }
    // Room for the whole original, so a failure comes from the damage and not from a short target.
    Target out(static_cast<int32_t>(data.size()));
    EXPECT_FALSE(manager.Decompress(damaged.data(), static_cast<int32_t>(damaged.size()),
                                    out.bytes.data(), &out.size));
    EXPECT_TRUE(out.GuardIntact());
  }
}

}  // namespace
