#include "foundation/Checksum.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(Checksum, PublishedCheckValues) {
  const char* digits = "123456789";
  EXPECT_EQ(CalculateCrc32(digits, 9), 0xCBF43926u);
  EXPECT_EQ(static_cast<uint64_t>(CalculateCrc64(digits, 9)), 0x3558E8E979F60D7Eull);
  // The hash of an empty 8-bit string is the CRC-64 of its terminator.
  const char zero = 0;
  EXPECT_EQ(static_cast<uint64_t>(CalculateCrc64(&zero, 1)), 0xD6B7D047EFEC8728ull);
}

TEST(Checksum, EmptyOrNegativeChunkProcessesNothing) {
  EXPECT_EQ(CalculateCrc32(nullptr, 0), 0u);
  EXPECT_EQ(CalculateCrc64(nullptr, 5), 0);
  EXPECT_EQ(CalculateCrc32("abc", -1), 0u);
  EXPECT_EQ(CalculateCrc64("abc", -3, 1234, true), 1234);
}

TEST(Checksum, ChunksGiveTheSameResultAsOneCall) {
  const char* text = "The quick brown fox jumps over the lazy dog";
  const int32_t n = static_cast<int32_t>(strlen(text));
  for (int32_t cut = 0; cut <= n; ++cut) {
    uint32_t r32 = CalculateCrc32(text, cut, 0xFFFFFFFFu, true);
    r32 = CalculateCrc32(text + cut, n - cut, r32, false);
    EXPECT_EQ(r32, CalculateCrc32(text, n));
    int64_t r64 = CalculateCrc64(text, cut, -1, true);
    r64 = CalculateCrc64(text + cut, n - cut, r64, false);
    EXPECT_EQ(r64, CalculateCrc64(text, n));
  }
}

// One byte fed into a zero register, continued, leaves exactly that byte's table entry; each
// entry must equal the register that the reflected polynomial gives bit by bit.
TEST(Checksum, TablesAreThoseOfTheReflectedPolynomials) {
  for (uint32_t b = 0; b < 256; ++b) {
    uint32_t r32 = b;
    uint64_t r64 = b;
    for (int bit = 0; bit < 8; ++bit) {
      r32 = (r32 & 1) != 0 ? (r32 >> 1) ^ 0xEDB88320u : r32 >> 1;
      r64 = (r64 & 1) != 0 ? (r64 >> 1) ^ 0x95AC9329AC4BC9B5ull : r64 >> 1;
    }
    const uint8_t byte = static_cast<uint8_t>(b);
    EXPECT_EQ(CalculateCrc32(&byte, 1, 0, true), r32) << "entry " << b;
    EXPECT_EQ(static_cast<uint64_t>(CalculateCrc64(&byte, 1, 0, true)), r64) << "entry " << b;
  }
}
