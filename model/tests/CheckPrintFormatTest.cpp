/*
 * Checks how a check position turns into a "size,x,y" text and back, when a layout counts as
 * valid, and how a layout is read from the CheckPrint section of a profile. Reading and judging
 * are separate: three numbers are taken over even when out of range, and the result then says that
 * they are not valid. Unreadable positions fall back to 10,0,0 and unusable widths to 6.0.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "model/CheckPrintFormat.h"
#include "model/CheckPrintProfile.h"
#include "model/PrivateProfileFile.h"
#include "model/tests/TempFolderPath.h"

TEST(CheckPrintFormatTest, ParseEntry) {
  const struct {
    const char* text;
    bool valid;
    int32_t size, x, y;
  } cases[] = {
      {"12,150,40", true, 12, 150, 40},
      {"72,0,0", true, 72, 0, 0},
      {"0,5,5", false, 0, 5, 5},       // three numbers stand even out of range
      {"73,1,1", false, 73, 1, 1},
      {"10,-1,0", false, 10, -1, 0},
      {"12,150", false, 10, 0, 0},     // fewer than three keep the default
      {"abc", false, 10, 0, 0},
      {"", false, 10, 0, 0},
  };
  for (const auto& c : cases) {
    CCheckPrintFormatEntry position;
    // 99 is not the default, so a 10 afterwards shows that ParseEntry itself reset the position.
    // For "12,150" the 12 is dropped as well.
    position.FontSize = 99;
    EXPECT_EQ(c.valid, CCheckPrintFormat::ParseEntry(c.text, &position)) << c.text;
    EXPECT_EQ(c.size, position.FontSize) << c.text;
    EXPECT_EQ(c.x, position.X) << c.text;
    EXPECT_EQ(c.y, position.Y) << c.text;
  }
}

TEST(CheckPrintFormatTest, FormatEntryWritesOnlyValidPositions) {
  const struct {
    int32_t size, x, y;
    const char* text;
  } cases[] = {
      {72, 0, 0, "72,0,0"}, {12, 150, 40, "12,150,40"}, {1, 2147483647, 0, "1,2147483647,0"},
      {73, 0, 0, ""},       {0, 0, 0, ""},              {10, 0, -1, ""},
  };
  for (const auto& c : cases) {
    CCheckPrintFormatEntry position;
    position.FontSize = c.size;
    position.X = c.x;
    position.Y = c.y;
    // A refused position must empty the text: were "old" left in it, a caller could store a stale
    // position.
    CKeelString text("old");
    EXPECT_EQ(c.text[0] != 0, CCheckPrintFormat::FormatEntry(&text, &position));
    EXPECT_STREQ(c.text, text.GetNarrowText());
  }
}

TEST(CheckPrintFormatTest, IsValidNeedsAPositiveWidth) {
  // The smallest width accepted lies above zero: 1e-8 passes while 5e-9 is refused.
  const struct {
    double width;
    bool valid;
  } cases[] = {{6.0, true}, {1e-8, true}, {0.0, false}, {-6.0, false}, {5e-9, false}};
  for (const auto& c : cases) {
    CCheckPrintFormat layout;
    layout.CheckWidth = c.width;
    EXPECT_EQ(c.valid, layout.IsValid()) << c.width;
  }
  CCheckPrintFormat layout;
  layout.MemoPosition.FontSize = 0;
  EXPECT_FALSE(layout.IsValid());
  layout.AccountID = 5;
  layout.ID = 8;
  layout.VerticalOrientation = true;
  // The reset covers the positions and the orientation but keeps AccountID and ID, which the last
  // two checks rely on.
  layout.SetDefaults();
  EXPECT_TRUE(layout.IsValid());
  EXPECT_FALSE(layout.VerticalOrientation);
  EXPECT_EQ(5, layout.AccountID);
  EXPECT_EQ(8, layout.ID);
}

TEST(CheckPrintFormatTest, ConfiguredLayoutFromTheProfile) {
  // The lower-case section name, the spaces around DateText and its value, and the quotes around
  // 9,8,7 must not hinder the reading. WrittenAmountText is absent, so its size stays 10.
  const char text[] =
      "[FileFolder]\r\nDatabasePath=C:\\x\r\n"
      "[checkprint]\r\n"
      " DateText = 12,150,40\r\n"
      "PayeeText=abc\r\n"
      "AmountText=80,1,1\r\n"
      "MemoText=\"9,8,7\"\r\n"
      "CheckWidth=7.25\r\n";
  CPrivateProfileFile profile;
  profile.LoadText(text, static_cast<int64_t>(strlen(text)));
  CCheckPrintFormat layout;
  layout.CheckWidth = 1.0;
  // False here tells of an invalid layout, not of a read that stopped: the entries after
  // AmountText are still taken over.
  EXPECT_FALSE(LoadCheckPrintFormatFromProfile(profile, &layout));  // AmountText out of range
  EXPECT_EQ(12, layout.DatePosition.FontSize);
  EXPECT_EQ(150, layout.DatePosition.X);
  EXPECT_EQ(10, layout.PayeePosition.FontSize);
  EXPECT_EQ(80, layout.AmountPosition.FontSize);
  EXPECT_EQ(10, layout.WrittenAmountPosition.FontSize);
  EXPECT_EQ(9, layout.MemoPosition.FontSize);
  EXPECT_EQ(7.25, layout.CheckWidth);
}

TEST(CheckPrintFormatTest, WidthReplacesTheDefaultOnlyWhenPositive) {
  const char* widths[] = {"CheckWidth=0", "CheckWidth=-2", "CheckWidth=wide", ""};
  for (const char* w : widths) {
    std::string text = std::string("[CheckPrint]\n") + w + "\n";
    CPrivateProfileFile profile;
    profile.LoadText(text.data(), static_cast<int64_t>(text.size()));
    CCheckPrintFormat layout;
    // The result is true because the default width stands in for the refused one, and absent
    // positions keep their valid defaults.
    EXPECT_TRUE(LoadCheckPrintFormatFromProfile(profile, &layout)) << w;
    EXPECT_EQ(6.0, layout.CheckWidth) << w;
  }
}

TEST(CheckPrintFormatTest, ProfileFileFromDisk) {
  TempFolderPath folder;
  ASSERT_TRUE(folder.IsValid());
  const std::string path = folder.Path("Ledgerine.cfg");
  // The file begins with a UTF-8 byte order mark, which must not become part of the section name.
  ASSERT_TRUE(folder.Write("Ledgerine.cfg", "\xEF\xBB\xBF[CheckPrint]\nDateText=11,2,3\nPayeeText=\n"));
  CPrivateProfileFile profile;
  ASSERT_TRUE(profile.Load(path.c_str()));
  CKeelString value("untouched");
  // Section and key are found whatever their case.
  EXPECT_TRUE(profile.GetString("CHECKPRINT", "datetext", &value));
  EXPECT_STREQ("11,2,3", value.GetNarrowText());
  EXPECT_FALSE(profile.GetString("CheckPrint", "PayeeText", &value));  // empty value
  EXPECT_FALSE(profile.GetString("Other", "DateText", &value));
  // Neither failed lookup touched the value, so a caller can put a default in it beforehand.
  EXPECT_STREQ("11,2,3", value.GetNarrowText());
  EXPECT_FALSE(profile.Load(folder.Path("missing.cfg").c_str()));
}
