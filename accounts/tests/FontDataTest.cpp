#include <gtest/gtest.h>

#include "accounts/GdiFontDataSource.h"
#include "accounts/core/PDFInterface.h"

namespace {

// The program's Fonts folder under Wine holds Debian's Liberation and DejaVu files; the font
// Windows draws for "Liberation Sans" is found there by its content.
TEST(FontData, ScreenFontsAreFoundInTheFontsFolderByContent) {
  CPDFInterface pdf;
  ASSERT_FALSE(pdf.GetFontsFolder().IsEmpty());
  CGdiFontDataSource source(nullptr);
  std::vector<uint8_t> data;
  CPDFLogFont font;
  font.faceName = "Liberation Sans";
  font.height = -14;
  ASSERT_TRUE(source.ReadFontData(font, &data));
  EXPECT_GT(data.size(), 10000u);
  ASSERT_TRUE(pdf.GetFontManager().RegisterSystemFonts(&source));
  CPDFFont* found = pdf.GetFontManager().FontForLogFont(font);
  ASSERT_NE(found, nullptr);
  EXPECT_STREQ(found->GetProgram().PostScriptName().GetBuffer(), "LiberationSans");
  font.weight = 700;
  CPDFFont* bold = pdf.GetFontManager().FontForLogFont(font);
  ASSERT_NE(bold, nullptr);
  EXPECT_STREQ(bold->GetProgram().PostScriptName().GetBuffer(), "LiberationSans-Bold");
  font.faceName = "";
  EXPECT_FALSE(source.ReadFontData(font, &data));
}

}  // namespace
