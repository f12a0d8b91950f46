/*
 * Drives CPDFInterface and its font manager against a temporary folder, so the fonts found are the
 * ones a test has put under Fonts/. The default font is chosen while the interface is constructed,
 * so a test that expects one has its files in place before that. The drawing test goes through the
 * full order of document, page, content context and back out, then reads the finished file with
 * separate tools for its text and pixels. The font tests give known font contents misleading file
 * names to show what is matched by name and what by content.
 */
#include "accounts/core/PDFInterface.h"

#include <gtest/gtest.h>

#include <string>

#include "accounts/core/tests/PublishTestSupport.h"
#include "foundation/Checksum.h"
#include "foundation/PathUtilities.h"
#include "platform/pdf/tests/PdfReadBack.h"

namespace {

using publishtest::ReadAll;
using publishtest::WriteAll;

class PDFInterfaceTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(m_folder.IsValid()); }
  std::string Path(const std::string& name) { return pdftest::FileIn(m_folder, name); }
  CKeelString FontsFolder() { return Path("Fonts/").c_str(); }
  // Copies a font's bytes to a name of the test's choosing, so that file name and font content can
  // disagree. The Fonts folder is made by the test beforehand.
  void AddFont(const std::string& name, const std::string& source) {
    WriteAll(Path("Fonts/" + name), ReadAll(source));
  }
  TempFolder m_folder;
};

TEST_F(PDFInterfaceTest, TakesTheFirstDefaultFontThatExists) {
  CreateFolderPath(FontsFolder());
  AddFont("times.ttf", pdftest::SecondTrueTypeFont());
  AddFont("Arial.ttf", pdftest::TrueTypeFont());
  // Both files carry default names. Arial.ttf wins although times.ttf was written first, and the
  // PostScript name checked below comes from the bytes stored as Arial.ttf.
  CPDFInterface pdf(FontsFolder());
  ASSERT_NE(pdf.GetCurrentFont(), nullptr);
  EXPECT_STREQ(pdf.GetCurrentFont()->GetProgram().PostScriptName().GetBuffer(), "LiberationSans");
  EXPECT_STREQ(pdf.FindDefaultFontFile().GetNarrowText(), Path("Fonts/Arial.ttf").c_str());
  EXPECT_TRUE(pdf.FindFontFile("missing.ttf").IsEmpty());
  EXPECT_EQ(pdf.LoadFont(""), nullptr);
  EXPECT_EQ(pdf.LoadFont(Path("Fonts/missing.ttf").c_str()), nullptr);
  // Loading one path twice gives the same font object, not a second copy.
  EXPECT_EQ(pdf.LoadFont(Path("Fonts/times.ttf").c_str()), pdf.LoadFont(Path("Fonts/times.ttf").c_str()));

  EXPECT_EQ(pdf.GetFontSize(), 12.0);
  // Zero and negative sizes are refused and leave the earlier size in force.
  for (double bad : {0.0, -3.0}) {
    EXPECT_FALSE(pdf.SetFontSize(bad));
    EXPECT_EQ(pdf.GetFontSize(), 12.0);
  }
  // Without a page there is no media box and no content stream.
  EXPECT_FALSE(pdf.SetMediaBox(0, 0, 10, 10));
  PdfRectangle none = pdf.GetMediaBox();
  EXPECT_EQ(none.right, 0);
  EXPECT_EQ(pdf.StartPageContentContext(), nullptr);
}

TEST_F(PDFInterfaceTest, WithoutAFontLinesAreDrawnButTextIsNot) {
  if (!pdftest::ToolsAvailable()) GTEST_SKIP() << "qpdf and poppler are native tools";
  CreateFolderPath(FontsFolder());
  AddFont("Arial.ttf", pdftest::TrueTypeFont());
  std::string path = Path("out/red.pdf");
  {
    // The inner scope destroys the interface before the file is read back.
    CPDFInterface pdf(FontsFolder());
    ASSERT_TRUE(pdf.StartPDF(path.c_str()));  // the missing folder is made
    ASSERT_NE(pdf.NewPage(), nullptr);
    ASSERT_TRUE(pdf.SetMediaBox(0, 0, 200, 100));
    CPdfContentContext* c = pdf.StartPageContentContext();
    ASSERT_NE(c, nullptr);
    uint32_t red = PdfRgb(255, 0, 0);
    EXPECT_TRUE(pdf.DrawLine(10, 20, 190, 20, red, 2, c));
    // The last argument chooses between a filled rectangle (true) and an outline (false); the
    // pixel counts below tell them apart.
    EXPECT_TRUE(pdf.DrawRectangle(10, 40, 60, 60, PdfRgb(0, 0, 255), 1, c, true));
    EXPECT_TRUE(pdf.DrawRectangle(80, 40, 130, 60, PdfRgb(0, 0, 255), 1, c, false));
    pdf.SetTextColour(red);
    pdf.SetFontSize(20);
    EXPECT_TRUE(pdf.WriteText("Red", c, 140, 75));
    EXPECT_FALSE(pdf.WriteText("x", nullptr, 0, 0));
    // Clearing the font makes WriteText report failure, while the page stays usable and can still
    // be ended and written.
    pdf.SetCurrentFont(nullptr);
    EXPECT_FALSE(pdf.WriteText("Lost", c, 10, 75));
    EXPECT_FALSE(pdf.DrawLine(0, 0, 1, 1, red, 1, nullptr));
    ASSERT_TRUE(pdf.EndPageContentContext(c));
    ASSERT_TRUE(pdf.WritePage());
    ASSERT_TRUE(pdf.EndPDF());
    // Ending the document does not bring a default font back after it was cleared.
    EXPECT_EQ(pdf.GetCurrentFont(), nullptr);
  }
  std::string report;
  EXPECT_TRUE(pdftest::QpdfCheck(path, &report)) << report;
  std::string text = pdftest::Text(path);
  EXPECT_NE(text.find("Red"), std::string::npos);
  EXPECT_EQ(text.find("Lost"), std::string::npos);
  // At 72 dpi one point is one pixel, so the 200 by 100 page renders 200 pixels wide. PDF heights
  // count from the bottom and image rows from the top: the line at y = 20 appears around row 100 -
  // 20 = 80.
  pdftest::Image image = pdftest::Render(path, 1, 72, Path("red"));
  ASSERT_EQ(image.width, 200);
  EXPECT_GT(image.Count(12, 79, 188, 81, 255, 0, 0, 10), 300);    // the line, pure red
  // The baseline y = 75 falls on row 25, so rows 5 to 26 hold the letters.
  EXPECT_GT(image.Count(140, 5, 200, 26, 255, 0, 0, 10), 30);     // the text, pure red
  // The box is taken two pixels inside the rectangle to keep clear of blended edges: 46 by 16 is
  // 736 pixels, well above the limit.
  EXPECT_GT(image.Count(12, 42, 58, 58, 0, 0, 255, 10), 600);     // filled
  // The wide tolerance of 60 makes this check stricter, since even a roughly blue pixel inside the
  // frame would fail it.
  EXPECT_EQ(image.Count(84, 44, 126, 56, 0, 0, 255, 60), 0);      // only framed
  EXPECT_GT(image.Count(79, 39, 132, 62, 0, 0, 255, 60), 100);
}

TEST_F(PDFInterfaceTest, FontManagerMatchesScreenFontsByContent) {
  CreateFolderPath(FontsFolder());
  AddFont("LIBERATION.TTF", pdftest::TrueTypeFont());   // capitals count
  AddFont("copy-of-liberation.ttf", pdftest::TrueTypeFont());
  AddFont("DejaVu.ttf", pdftest::SecondTrueTypeFont());
  AddFont(".ttf", pdftest::CffFont());                   // nothing before the extension
  AddFont("nimbus.otf.txt", pdftest::CffFont());         // the extension anywhere after the start
  WriteAll(Path("Fonts/readme.txt"), {'h', 'i'});
  CreateFolderPath(Path("Fonts/sub.ttf/").c_str());      // a folder is not a file

  CPDFInterface pdf(FontsFolder());
  // The folder holds usable fonts, but the default is looked up by file name and none of these
  // names qualifies.
  EXPECT_EQ(pdf.GetCurrentFont(), nullptr);  // no default file
  CPDFFontManager& fonts = pdf.GetFontManager();
  publishtest::CFileFontData source;
  source.Add("Liberation Sans", pdftest::TrueTypeFont());
  source.Add("DejaVu Sans", pdftest::SecondTrueTypeFont());
  source.Add("Nimbus Sans", pdftest::CffFont());
  // This face has a path with no file behind it, standing for a screen font whose data cannot be
  // had.
  source.Add("Unknown", pdftest::SecondTrueTypeFont() + ".missing");

  // Matching compares against hashes of the folder's files, so a lookup before RegisterSystemFonts
  // finds nothing.
  EXPECT_EQ(fonts.FontForLogFont(publishtest::LogFont("Liberation Sans")), nullptr);  // nothing hashed
  ASSERT_TRUE(fonts.RegisterSystemFonts(&source));
  // Seven entries lie in the folder, and three distinct contents remain: the Liberation, DejaVu
  // and CFF fonts.
  EXPECT_EQ(fonts.GetFontFileCount(), 3);  // two copies of one font count once

  CPDFFont* liberation = fonts.FontForLogFont(publishtest::LogFont("Liberation Sans", -14, 700));
  ASSERT_NE(liberation, nullptr);
  // The first path in name order stays for a content.
  EXPECT_STREQ(CKeelString(liberation->GetPath()).GetNarrowText(), Path("Fonts/copy-of-liberation.ttf").c_str());
  EXPECT_EQ(fonts.FontForName("Liberation Sans Bold"), liberation);
  EXPECT_NE(fonts.FontForLogFont(publishtest::LogFont("Nimbus Sans")), nullptr);
  EXPECT_EQ(fonts.FontForLogFont(publishtest::LogFont("Unknown")), nullptr);
  EXPECT_EQ(fonts.FontForLogFont(publishtest::LogFont("")), nullptr);

  EXPECT_TRUE(fonts.RegisterFont(publishtest::LogFont("DejaVu Sans"), 1));
  // Key 1 already belongs to DejaVu Sans. The second registration is refused and does not replace
  // it, as the lookup of key 1 below confirms.
  EXPECT_FALSE(fonts.RegisterFont(publishtest::LogFont("Liberation Sans"), 1));  // key taken
  EXPECT_FALSE(fonts.RegisterFont(publishtest::LogFont("Unknown"), 2));
  EXPECT_STREQ(fonts.FontForKey(1)->GetProgram().PostScriptName().GetBuffer(), "DejaVuSans");
  EXPECT_EQ(fonts.FontForKey(2), nullptr);

  // Clearing drops the registered keys as well as the hashed files.
  fonts.ClearAll();
  EXPECT_EQ(fonts.FontForKey(1), nullptr);
  EXPECT_EQ(fonts.GetFontFileCount(), 0);
  EXPECT_FALSE(CPDFFontManager(nullptr).RegisterSystemFonts(&source));
}

TEST_F(PDFInterfaceTest, FileHashIsTheCrcOfTheBytes) {
  std::vector<uint8_t> bytes = ReadAll(pdftest::TrueTypeFont());
  EXPECT_EQ(CPDFFontManager::CalculateFileCrc64(pdftest::TrueTypeFont().c_str()),
            CalculateCrc64(bytes.data(), static_cast<int32_t>(bytes.size())));
  WriteAll(Path("empty.ttf"), {});
  // An empty file, a missing file and an empty path all give -1, so callers cannot tell these
  // cases apart by the result.
  EXPECT_EQ(CPDFFontManager::CalculateFileCrc64(Path("empty.ttf").c_str()), -1);
  EXPECT_EQ(CPDFFontManager::CalculateFileCrc64(Path("missing.ttf").c_str()), -1);
  EXPECT_EQ(CPDFFontManager::CalculateFileCrc64(""), -1);
}

}  // namespace
