/*
 * Checks PdfDeflate by round trip: generated inputs are packed, unpacked with zlib and compared
 * byte for byte. Further tests hold repetitive text to under a fifth of its size and require the
 * output to be appended to a buffer that already has content. The inputs come from fixed formulas,
 * so each run packs the same bytes. Windows builds do without zlib and leave out the round trips.
 */
#include "platform/pdf/PdfDeflate.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#ifndef _WIN32
#include <zlib.h>
#endif

namespace {

std::vector<uint8_t> Inflate(const std::vector<uint8_t>& packed, size_t expected) {
  // The spare byte lets a stream that unpacks one byte too long show as a size mismatch, and gives
  // empty input a real buffer.
  std::vector<uint8_t> out(expected + 1);
#ifndef _WIN32
  uLongf size = static_cast<uLongf>(out.size());
  if (uncompress(out.data(), &size, packed.data(), static_cast<uLong>(packed.size())) != Z_OK) {
    // None of the compared inputs equals these two bytes, so a failed unpacking also fails the
    // comparison.
    return {0xFF, 0xFE};
  }
  out.resize(size);
#endif
  return out;
}

std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

std::vector<uint8_t> Noise(size_t n, uint32_t seed) {
  std::vector<uint8_t> v(n);
  for (auto& b : v) {
    seed = seed * 1103515245u + 12345u;
    // Bits 16 to 23 are taken because the low bits of such a generator repeat after short periods.
    b = static_cast<uint8_t>(seed >> 16);
  }
  return v;
}

TEST(PdfDeflate, ZlibReadsBackEveryKindOfInput) {
#ifdef _WIN32
  GTEST_SKIP() << "checked against the system's zlib in the native build";
#endif
  std::string table;
  // The second number runs from 700 down to -8 in steps of 12 and starts over after 60 lines, so
  // whole blocks recur.
  for (int i = 0; i < 4000; ++i) table += "10 " + std::to_string(700 - i % 60 * 12) + " Td <0012002A> Tj\n";
  std::vector<uint8_t> farRepeat = Noise(40000, 7);
  // A repeat just inside the window and one just past it.
  farRepeat.insert(farRepeat.end(), farRepeat.begin() + 7000, farRepeat.begin() + 7300);
  farRepeat.insert(farRepeat.end(), farRepeat.begin(), farRepeat.begin() + 300);
  struct Case {
    const char* name;
    std::vector<uint8_t> data;
  } cases[] = {
      {"empty", {}},
      {"one byte", {0x41}},
      {"every byte value", [] { std::vector<uint8_t> v; for (int i = 0; i < 256; ++i) v.push_back(static_cast<uint8_t>(i)); return v; }()},
      {"long run beyond the longest match", std::vector<uint8_t>(100000, 'x')},
      {"content stream text", Bytes(table)},
      {"noise", Noise(70000, 3)},
      {"distances near the window's end", farRepeat},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> packed;
    PdfDeflate(c.data.data(), c.data.size(), &packed);
    EXPECT_EQ(Inflate(packed, c.data.size()), c.data) << c.name;
  }
}

TEST(PdfDeflate, RepetitiveContentShrinks) {
  std::string table;
  for (int i = 0; i < 2000; ++i) table += "0.5 w 0.588 0.588 0.588 RG 0 " + std::to_string(i) + " m 595 " + std::to_string(i) + " l S\n";
  std::vector<uint8_t> packed;
  PdfDeflate(reinterpret_cast<const uint8_t*>(table.data()), table.size(), &packed);
  EXPECT_LT(packed.size() * 5, table.size());
}

TEST(PdfDeflate, AppendsAfterWhatTheBufferHolds) {
  std::vector<uint8_t> packed = {1, 2, 3};
  const uint8_t data[] = {'a', 'b', 'c'};
  PdfDeflate(data, sizeof data, &packed);
  ASSERT_GT(packed.size(), 5u);
  EXPECT_EQ(packed[0], 1);
  // 0x78 opens a zlib stream with a 32 KB window; it must come right after the three bytes already
  // held.
  EXPECT_EQ(packed[3], 0x78);
#ifndef _WIN32
  std::vector<uint8_t> stream(packed.begin() + 3, packed.end());
  EXPECT_EQ(Inflate(stream, 3), std::vector<uint8_t>(data, data + 3));
#endif
}

}  // namespace
