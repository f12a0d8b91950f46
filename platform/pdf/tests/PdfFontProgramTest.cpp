#include "platform/pdf/PdfFontProgram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/pdf/tests/PdfTestFiles.h"

namespace {

std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path.c_str(), std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Put32(std::vector<uint8_t>* b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) (*b)[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

TEST(PdfFontProgram, ReadsTheMetricsOfTrueTypeAndCffFonts) {
  CPdfFontProgram ttf, cff;
  CKeelString error;
  ASSERT_TRUE(ttf.LoadFile(pdftest::TrueTypeFont().c_str(), &error)) << error.GetBuffer();
  ASSERT_TRUE(cff.LoadFile(pdftest::CffFont().c_str(), &error)) << error.GetBuffer();
  EXPECT_FALSE(ttf.IsCff());
  EXPECT_TRUE(cff.IsCff());
  EXPECT_STREQ(ttf.PostScriptName().GetBuffer(), "LiberationSans");
  EXPECT_EQ(ttf.UnitsPerEm(), 2048);
  EXPECT_EQ(cff.UnitsPerEm(), 1000);
  for (const CPdfFontProgram* f : {&ttf, &cff}) {
    uint16_t a = f->GlyphForCodePoint('A'), b = f->GlyphForCodePoint('B');
    EXPECT_NE(a, 0);
    EXPECT_NE(a, b);
    EXPECT_EQ(f->GlyphForCodePoint(0x10FFFF), 0);
    // Proportional fonts: "i" is narrower than "W", and a blank has no box.
    EXPECT_LT(f->Advance(f->GlyphForCodePoint('i')), f->Advance(f->GlyphForCodePoint('W')));
    int16_t low = 0, high = 0;
    f->GlyphBox(f->GlyphForCodePoint('H'), &low, &high);
    EXPECT_GT(high, f->UnitsPerEm() / 2);
  }
  int16_t low = 1, high = 1;
  ttf.GlyphBox(ttf.GlyphForCodePoint(' '), &low, &high);
  EXPECT_EQ(low, high);
  ttf.GlyphBox(ttf.GlyphForCodePoint('g'), &low, &high);
  EXPECT_LT(low, 0);  // the descender
}

TEST(PdfFontProgram, RefusesDamagedFilesWholeWithoutReadingOutside) {
  std::vector<uint8_t> good = ReadAll(pdftest::TrueTypeFont());
  ASSERT_GT(good.size(), 1000u);
  uint16_t tables = static_cast<uint16_t>((good[4] << 8) | good[5]);
  struct Damage {
    const char* what;
    size_t offset;
    uint32_t value;
  } damages[] = {
      {"unknown version", 0, 0x12345678},
      {"table count past the file", 4, 0xFFFF0000u | (tables << 0)},
      {"first table offset past the end", 12 + 8, 0x7FFFFFF0},
      {"first table length past the end", 12 + 12, 0x7FFFFFF0},
      {"collection face past the end", 0, 0},  // replaced below by a collection header
  };
  for (const Damage& d : damages) {
    std::vector<uint8_t> bad = good;
    if (std::string(d.what) == "collection face past the end") {
      bad = {'t', 't', 'c', 'f', 0, 1, 0, 0, 0, 0, 0, 1, 0x7F, 0, 0, 0};
      bad.resize(64, 0);
    } else {
      Put32(&bad, d.offset, d.value);
    }
    CPdfFontProgram font;
    CKeelString error;
    EXPECT_FALSE(font.LoadBytes(bad.data(), bad.size(), &error)) << d.what;
    EXPECT_FALSE(error.IsEmpty()) << d.what;
  }
  // Every cut of the file is refused or read within bounds (the sanitizers watch the reads).
  for (size_t cut = 0; cut < good.size(); cut += good.size() / 97 + 1) {
    CPdfFontProgram font;
    font.LoadBytes(good.data(), cut, nullptr);
  }
}

// The small fonts the fuzzing starts from are whole fonts of every kind: TrueType outlines, CFF
// outlines and a collection, with a BMP map and a map beyond it.
TEST(PdfFontProgram, ReadsTheSmallSeedFonts) {
  for (const char* name : {"tiny.ttf", "tiny.otf", "tiny.ttc"}) {
    SCOPED_TRACE(name);
    std::string path = pdftest::SystemPath(std::string(LEDGERINE_SOURCE_DIR) + "/fuzz/corpus/pdf_font/" + name);
    CPdfFontProgram font;
    CKeelString error;
    ASSERT_TRUE(font.LoadFile(path.c_str(), &error)) << error.GetBuffer();
    EXPECT_STREQ(font.PostScriptName().GetBuffer(), "Tiny-Regular");
    EXPECT_EQ(font.IsCff(), std::string(name) == "tiny.otf");
    EXPECT_EQ(font.GlyphForCodePoint('A'), 1);
    EXPECT_EQ(font.GlyphForCodePoint('C'), 3);
    EXPECT_EQ(font.GlyphForCodePoint('D'), 0);
    EXPECT_EQ(font.GlyphForCodePoint(0x1F601), std::string(name) == "tiny.otf" ? 0 : 3);  // its map ends at the BMP
    EXPECT_EQ(font.Advance(2), 700);
    EXPECT_EQ(font.CapHeight(), 700);
    EXPECT_EQ(font.ItalicAngle(), -12);
    int16_t low = 0, high = 0;
    font.GlyphBox(2, &low, &high);
    if (!font.IsCff()) {
      EXPECT_EQ(low, -200);
      EXPECT_EQ(high, 700);
    }
    // A glyph whose box is stored upside down still measures from its bottom to its top.
    if (std::string(name) == "tiny.ttf") {
      std::vector<uint8_t> bytes = ReadAll(path);
      std::vector<uint8_t> needle = {0, 0, 0xFF, 0x38, 0x01, 0x90, 0x02, 0xBC};  // 0, -200, 400, 700
      auto at = std::search(bytes.begin(), bytes.end(), needle.begin(), needle.end());
      ASSERT_NE(at, bytes.end());
      std::swap_ranges(at + 2, at + 4, at + 6);
      CPdfFontProgram flipped;
      ASSERT_TRUE(flipped.LoadBytes(bytes.data(), bytes.size(), nullptr));
      flipped.GlyphBox(2, &low, &high);
      EXPECT_EQ(low, -200);
      EXPECT_EQ(high, 700);
    }
    // A collection's face becomes a font file of its own.
    EXPECT_EQ(font.EmbeddableBytes()[0], std::string(name) == "tiny.otf" ? 'O' : 0);
  }
}

}  // namespace
