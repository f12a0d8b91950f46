/*
 * Drives the PDF writer from StartPdf to EndPdf and judges the finished files with outside tools:
 * qpdf for validity, poppler for text, fonts, word boxes and rendered pixels. A document starts
 * first, then fonts and pages are asked of the writer, and each page's content context is ended
 * before the page is written. The files are read back after EndPdf. Further tests cover font
 * caching and the calls the writer must refuse; these also run where the tools are missing.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/tests/PdfReadBack.h"
#include "platform/pdf/tests/PdfTestFiles.h"

namespace {

using pdftest::FileIn;

std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path.c_str(), std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteAll(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path.c_str(), std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Font files store numbers with the high byte first. The caller must make sure that four bytes
// follow at.
uint32_t Be32(const std::vector<uint8_t>& b, size_t at) {
  return (uint32_t{b[at]} << 24) | (uint32_t{b[at + 1]} << 16) | (uint32_t{b[at + 2]} << 8) | b[at + 3];
}

// A collection holding two faces, each a whole font file placed after the header with its
// table offsets moved by where it landed.
std::vector<uint8_t> MakeCollection(const std::vector<uint8_t>& first, const std::vector<uint8_t>& second) {
  // The 20-byte header: tag, version 1.0, a face count of 2 and two face offsets, left zero until
  // each face's place is known.
  std::vector<uint8_t> out = {'t', 't', 'c', 'f', 0, 1, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0};
  const std::vector<uint8_t>* faces[2] = {&first, &second};
  for (int f = 0; f < 2; ++f) {
    while (out.size() % 4) out.push_back(0);
    uint32_t base = static_cast<uint32_t>(out.size());
    // The face offsets start at byte 12, four bytes each, so the second face's offset goes to
    // bytes 16 to 19.
    for (int i = 0; i < 4; ++i) out[12 + 4 * f + i] = static_cast<uint8_t>(base >> (24 - 8 * i));
    out.insert(out.end(), faces[f]->begin(), faces[f]->end());
    uint16_t count = static_cast<uint16_t>((out[base + 4] << 8) | out[base + 5]);
    for (uint16_t t = 0; t < count; ++t) {
      // Table records follow the face's 12-byte header, 16 bytes each, with the table offset at
      // byte 8. For the first face, at base 20, the first such field is at byte 40.
      size_t at = base + 12 + 16 * t + 8;
      // Offsets inside a collection count from the start of the whole file, so a table at 300 in a
      // face placed at 20 moves to 320.
      uint32_t moved = Be32(out, at) + base;
      for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(moved >> (24 - 8 * i));
    }
  }
  return out;
}

CKeelString Wide(const char16_t* text) {
  CKeelString s;
  s.Assign(text);
  return s;
}

// Each test gets a fixture object and so a scratch folder of its own. The assertion in SetUp keeps
// a test from running when the folder could not be made.
class PdfWriterTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(m_folder.IsValid()); }
  std::string Path(const char* name) { return FileIn(m_folder, name); }
  TempFolder m_folder;
};

TEST_F(PdfWriterTest, TextLinesAndRectanglesReadBackAsDrawn) {
  if (!pdftest::ToolsAvailable()) GTEST_SKIP() << "qpdf and poppler are native tools";
  std::string path = Path("drawn.pdf");
  CPdfDocumentWriter writer;
  ASSERT_TRUE(writer.StartPdf(path.c_str()));
  CKeelString error;
  CPdfUsedFont* font = writer.GetFontForFile(pdftest::TrueTypeFont().c_str(), &error);
  ASSERT_NE(font, nullptr) << error.GetBuffer();

  CPdfPage* page = writer.NewPage();
  // At 72 dots per inch this page renders to 400 by 300 pixels, one per point. PDF heights count
  // from the bottom and image rows from the top, so height y lands near row 300 - y.
  page->SetMediaBox({0, 0, 400, 300});
  CPdfContentContext* c = writer.StartPageContentContext(page);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(writer.StartPageContentContext(page), nullptr);  // one content stream per page
  c->WriteText(20, 250, font, 20, 1, 0, 0, "Hello Ledgerine");
  // Saving and restoring round each shape keeps its line width and colours from reaching what is
  // drawn next.
  c->SaveState();
  c->SetLineWidth(4);
  c->SetStrokeRgb(0, 0.5, 0);
  c->MoveTo(20, 200);
  c->LineTo(380, 200);
  c->Stroke();
  c->RestoreState();
  c->SaveState();
  c->SetFillRgb(0, 0, 1);
  c->MoveTo(100, 50);
  c->LineTo(200, 50);
  c->LineTo(200, 100);
  c->LineTo(100, 100);
  c->ClosePath();
  c->Fill();
  c->RestoreState();
  // Refusing a null page must leave the open page usable, which the next two calls prove.
  EXPECT_FALSE(writer.WritePageAndRelease(nullptr));
  ASSERT_TRUE(writer.EndPageContentContext(c));
  ASSERT_TRUE(writer.WritePageAndRelease(page));

  CPdfPage* second = writer.NewPage();
  second->SetMediaBox({0, 0, 400, 300});
  CPdfContentContext* c2 = writer.StartPageContentContext(second);
  // The font obtained before the first page serves this one too: it belongs to the document, not
  // to a page.
  c2->WriteText(20, 250, font, 12, 0, 0, 0, "Second page");
  ASSERT_TRUE(writer.EndPageContentContext(c2));
  ASSERT_TRUE(writer.WritePageAndRelease(second));
  EXPECT_EQ(writer.WrittenPageCount(), 2);
  ASSERT_TRUE(writer.EndPdf());

  std::string report;
  EXPECT_TRUE(pdftest::QpdfCheck(path, &report)) << report;
  EXPECT_EQ(pdftest::PageCount(path), 2);
  EXPECT_NE(pdftest::Text(path, 1, 1).find("Hello Ledgerine"), std::string::npos);
  EXPECT_NE(pdftest::Text(path, 2, 2).find("Second page"), std::string::npos);

  std::vector<pdftest::Word> words = pdftest::Words(path);
  ASSERT_GE(words.size(), 2u);
  EXPECT_EQ(words[0].text, "Hello");
  EXPECT_NEAR(words[0].xMin, 20, 0.5);
  EXPECT_LT(words[0].yMin, 50);  // the baseline is 50 points below the top; the word sits above it

  pdftest::Image image = pdftest::Render(path, 1, 72, Path("page"));
  ASSERT_EQ(image.width, 400);
  ASSERT_EQ(image.height, 300);
  EXPECT_GT(image.Count(20, 30, 180, 52, 255, 0, 0), 40);      // red text
  EXPECT_EQ(image.Count(20, 55, 380, 95, 255, 0, 0), 0);       // and nothing red below it
  // The line at height 200 covers rows 98 to 102. The two middle rows over 356 columns hold 712
  // pixels, so 600 leaves room for smoothed edges.
  EXPECT_GT(image.Count(22, 99, 378, 101, 0, 128, 0), 600);    // the green line, 4 points wide
  // The square fills rows 200 to 250. Two pixels inside its edges lie 96 by 46, or 4416 pixels.
  EXPECT_GT(image.Count(102, 202, 198, 248, 0, 0, 255, 10), 4000);  // the filled square
  EXPECT_EQ(image.Count(205, 202, 300, 248, 0, 0, 255, 10), 0);
}

TEST_F(PdfWriterTest, EveryKindOfFontEmbedsMeasuresAndExtracts) {
  if (!pdftest::ToolsAvailable()) GTEST_SKIP() << "qpdf and poppler are native tools";
  std::string collection = Path("pair.ttc");
  // The two faces have different names, so the name found in the PDF tells which face was
  // embedded.
  WriteAll(collection, MakeCollection(ReadAll(pdftest::SecondTrueTypeFont()), ReadAll(pdftest::TrueTypeFont())));
  struct Case {
    std::string file;
    const char* type;   // as pdffonts names it
    const char* name;   // the embedded font's name
  } cases[] = {
      {pdftest::TrueTypeFont(), "CID TrueType", "LiberationSans"},
      {pdftest::CffFont(), "CID Type 0C (OT)", "NimbusSans-Regular"},
      {collection, "CID TrueType", "DejaVuSans"},  // the first face, not the second
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.file);
    // Each case writes over the same file, so it must be read back before the next round starts.
    std::string path = Path("fonts.pdf");
    CPdfDocumentWriter writer;
    ASSERT_TRUE(writer.StartPdf(path.c_str()));
    CKeelString error;
    CPdfUsedFont* font = writer.GetFontForFile(k.file.c_str(), &error);
    ASSERT_NE(font, nullptr) << error.GetBuffer();
    CPdfPage* page = writer.NewPage();
    page->SetMediaBox({0, 0, 595, 842});
    CPdfContentContext* c = writer.StartPageContentContext(page);
    CKeelString text = Wide(u"Z\u00fcrich \u20ac1,234.50 na\u00efve");
    c->WriteText(50, 700, font, 30, 0, 0, 0, text);
    c->WriteText(50, 600, font, 30, 0, 0, 0, "Caf\xe9 \x93quoted\x94");  // 8-bit text is Windows-1252
    ASSERT_TRUE(writer.EndPageContentContext(c));
    ASSERT_TRUE(writer.WritePageAndRelease(page));
    double width = 0, height = 0;  // measured while the document holds the font
    // Measures just the first word of the upper line, the one pdftotext reports as words[0] below.
    font->CalculateTextDimensions(Wide(u"Z\u00fcrich"), 30, &width, &height);
    ASSERT_TRUE(writer.EndPdf());

    std::string report;
    EXPECT_TRUE(pdftest::QpdfCheck(path, &report)) << report;
    std::string fonts = pdftest::Fonts(path);
    EXPECT_NE(fonts.find(k.type), std::string::npos) << fonts;
    EXPECT_NE(fonts.find(k.name), std::string::npos) << fonts;
    EXPECT_NE(fonts.find("Identity-H"), std::string::npos) << fonts;
    EXPECT_NE(fonts.find("yes no  yes"), std::string::npos) << fonts;  // embedded, whole, ToUnicode
    std::string extracted = pdftest::Text(path);
    // The literal is split after \xac because a hex escape takes in all the hex digits that follow
    // and would swallow the 1 of the amount.
    EXPECT_NE(extracted.find("Z\xc3\xbcrich \xe2\x82\xac" "1,234.50 na\xc3\xafve"), std::string::npos) << extracted;
    EXPECT_NE(extracted.find("Caf\xc3\xa9 \xe2\x80\x9cquoted\xe2\x80\x9d"), std::string::npos) << extracted;

    // The widths the reader takes from the file are the widths the writer measures.
    std::vector<pdftest::Word> words = pdftest::Words(path);
    ASSERT_FALSE(words.empty());
    EXPECT_NEAR(words[0].xMax - words[0].xMin, width, 0.05);
    // At size 30 the height must lie between 18 and 39 points.
    EXPECT_GT(height, 30 * 0.6);
    EXPECT_LT(height, 30 * 1.3);
  }
}

TEST_F(PdfWriterTest, MeasuredHeightMatchesTheInkOfTheGlyphs) {
  if (!pdftest::ToolsAvailable()) GTEST_SKIP() << "qpdf and poppler are native tools";
  std::string path = Path("ink.pdf");
  CPdfDocumentWriter writer;
  ASSERT_TRUE(writer.StartPdf(path.c_str()));
  CKeelString error;
  CPdfUsedFont* font = writer.GetFontForFile(pdftest::TrueTypeFont().c_str(), &error);
  ASSERT_NE(font, nullptr);
  CPdfPage* page = writer.NewPage();
  page->SetMediaBox({0, 0, 300, 300});
  CPdfContentContext* c = writer.StartPageContentContext(page);
  c->WriteText(10, 100, font, 100, 0, 0, 0, "Hg");
  writer.EndPageContentContext(c);
  writer.WritePageAndRelease(page);
  double width = 0, height = 0;
  font->CalculateTextDimensions("Hg", 100, &width, &height);
  ASSERT_TRUE(writer.EndPdf());
  pdftest::Image image = pdftest::Render(path, 1, 72, Path("ink"));
  ASSERT_EQ(image.height, 300);
  int top = -1, bottom = -1, right = -1;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      // The text is black on white, so one channel is enough to tell ink from paper.
      if (image.At(x, y)[0] < 128) {
        if (top < 0) top = y;
        bottom = y;
        if (x > right) right = x;
      }
    }
  }
  // Both end rows hold ink, hence the added 1; two pixels are allowed for smoothing and rounding.
  EXPECT_NEAR(bottom - top + 1, height, 2.0);
  EXPECT_LE(right, 10 + width);
  EXPECT_GT(right, 10 + width - 15);  // "g" ends close to its advance
}

TEST_F(PdfWriterTest, FontsAreReadOncePerProcessAndAskedOncePerDocument) {
  // The count belongs to the process, and an earlier test may already have loaded this font. The
  // difference is therefore 0 or 1, never a fixed number.
  int before = CPdfFontCache::FileReads();
  for (int i = 0; i < 3; ++i) {
    // A new writer each round shows that the font data outlives a single document.
    CPdfDocumentWriter writer;
    ASSERT_TRUE(writer.StartPdf(Path("again.pdf").c_str()));
    CKeelString error;
    CPdfUsedFont* a = writer.GetFontForFile(pdftest::SecondTrueTypeFont().c_str(), &error);
    CPdfUsedFont* b = writer.GetFontForFile(pdftest::SecondTrueTypeFont().c_str(), &error);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_TRUE(writer.EndPdf());
  }
  EXPECT_LE(CPdfFontCache::FileReads() - before, 1);
}

TEST_F(PdfWriterTest, RefusesWhatCannotMakeAValidDocument) {
  CPdfDocumentWriter writer;
  CKeelString error;
  EXPECT_EQ(writer.NewPage(), nullptr);  // not started
  EXPECT_EQ(writer.GetFontForFile(pdftest::TrueTypeFont().c_str(), &error), nullptr);
  // A refused start leaves the writer unstarted: EndPdf fails too, and the next StartPdf with a
  // real path succeeds.
  EXPECT_FALSE(writer.StartPdf(""));
  EXPECT_FALSE(writer.EndPdf());
  ASSERT_TRUE(writer.StartPdf(Path("refuse.pdf").c_str()));
  // A second start is refused while a document is open, and the first file stays the target.
  EXPECT_FALSE(writer.StartPdf(Path("other.pdf").c_str()));

  WriteAll(Path("not-a-font.ttf"), std::vector<uint8_t>(400, 'x'));
  EXPECT_EQ(writer.GetFontForFile(Path("not-a-font.ttf").c_str(), &error), nullptr);
  EXPECT_FALSE(error.IsEmpty());
  EXPECT_EQ(writer.GetFontForFile(Path("missing.ttf").c_str(), &error), nullptr);

  // A page whose content stream is still open is not written, and is dropped.
  CPdfPage* page = writer.NewPage();
  ASSERT_NE(writer.StartPageContentContext(page), nullptr);
  EXPECT_FALSE(writer.WritePageAndRelease(page));
  EXPECT_EQ(writer.WrittenPageCount(), 0);
  // The refused fonts and the dropped page must not spoil the document: it still ends, and qpdf
  // accepts it.
  EXPECT_TRUE(writer.EndPdf());
  if (pdftest::ToolsAvailable()) {
    std::string report;
    EXPECT_TRUE(pdftest::QpdfCheck(Path("refuse.pdf"), &report)) << report;
  }
}

}  // namespace
