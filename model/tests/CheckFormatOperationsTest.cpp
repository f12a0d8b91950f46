/*
 * Takes an account's stored check layout through save, load, find, add and delete, with a fixture
 * of its own for each test. Adding the account already gives it a layout row, so a test can save
 * to it at once. One test writes the position texts into that row past SaveCheckFormat, to see how
 * loading reads texts that saving would not produce.
 */
#include <gtest/gtest.h>

#include "model/CheckPrintFormat.h"
#include "model/tests/ModelTestDatabase.h"

namespace {

class CheckFormatOperationsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(t.OpenCopy());
    ASSERT_TRUE(t.db.AddAccount("Checking", "", 0, &account));
  }
  // Writes the five position texts of the account's layout row as another tool might have.
  void WriteTexts(const char* text) {
    int32_t number = 0;
    // The row is prepared first because SetTextValue and CommitRow work on the number this call
    // hands out.
    ASSERT_TRUE(t.db.PrepareRowForUpdate("CheckFormat", t.db.FindCheckFormatId(account), &number));
    for (const char* column : {"DateText", "PayeeText", "AmountText", "WrittenAmountText", "MemoText"}) {
      t.db.SetTextValue(number, column, text);
    }
    ASSERT_TRUE(t.db.CommitRow(number));
  }

  ModelTestDatabase t;
  int64_t account = -1;
};

}  // namespace

TEST_F(CheckFormatOperationsTest, SaveAndLoad) {
  CCheckPrintFormat layout;
  layout.DatePosition = CCheckPrintFormatEntry();
  layout.DatePosition.FontSize = 12;
  layout.DatePosition.X = 150;
  layout.DatePosition.Y = 40;
  layout.PayeePosition.FontSize = 0;   // not valid: stored empty, loads as 10,0,0
  // 73 is one above the largest valid size and -1 is below the range of X, so these two positions
  // also load as the default.
  layout.AmountPosition.FontSize = 73;
  layout.MemoPosition.X = -1;
  layout.CheckWidth = 7.5;
  layout.VerticalOrientation = true;
  ASSERT_TRUE(t.db.SaveCheckFormat(account, layout));
  CCheckPrintFormat loaded;
  ASSERT_TRUE(t.db.LoadCheckFormat(account, &loaded));
  EXPECT_EQ(account, loaded.AccountID);
  EXPECT_EQ(12, loaded.DatePosition.FontSize);
  EXPECT_EQ(150, loaded.DatePosition.X);
  EXPECT_EQ(40, loaded.DatePosition.Y);
  EXPECT_EQ(10, loaded.PayeePosition.FontSize);
  EXPECT_EQ(10, loaded.AmountPosition.FontSize);
  EXPECT_EQ(0, loaded.MemoPosition.X);
  EXPECT_EQ(7.5, loaded.CheckWidth);
  EXPECT_TRUE(loaded.VerticalOrientation);
  // The layout is valid although three positions were not when saved: each came back as the
  // default.
  EXPECT_TRUE(loaded.IsValid());
}

TEST_F(CheckFormatOperationsTest, StoredTextsOfOtherTools) {
  const struct {
    const char* text;
    int32_t size, x, y;
    bool usable;
  } cases[] = {{"12,150,40", 12, 150, 40, true},
               {"12,150", 10, 0, 0, true},
               {"abc", 10, 0, 0, true},
               {"99,-5,3", 99, -5, 3, false}};  // read as stored, then not usable
  for (const auto& c : cases) {
    WriteTexts(c.text);
    CCheckPrintFormat layout;
    ASSERT_TRUE(t.db.LoadCheckFormat(account, &layout));
    // All five columns hold the same text, so the memo position stands for the other four.
    EXPECT_EQ(c.size, layout.MemoPosition.FontSize) << c.text;
    EXPECT_EQ(c.x, layout.MemoPosition.X) << c.text;
    EXPECT_EQ(c.y, layout.MemoPosition.Y) << c.text;
    EXPECT_EQ(c.usable, layout.IsValid()) << c.text;
  }
}

TEST_F(CheckFormatOperationsTest, MissingRows) {
  CCheckPrintFormat layout;
  // Differs from the default of 6.0, so that the check below shows a failed load resetting the
  // layout.
  layout.CheckWidth = 1.0;
  EXPECT_FALSE(t.db.LoadCheckFormat(-1, &layout));
  EXPECT_EQ(6.0, layout.CheckWidth);
  EXPECT_EQ(-1, t.db.FindCheckFormatId(-1));
  EXPECT_FALSE(t.db.SaveCheckFormat(-1, layout));
  EXPECT_FALSE(t.db.DeleteAccountCheckFormat(-1));

  ASSERT_TRUE(t.db.DeleteAccountCheckFormat(account));
  EXPECT_FALSE(t.db.DeleteAccountCheckFormat(account));
  // Saving only updates a row that is there: with the row deleted it fails, and the count stays 0.
  EXPECT_FALSE(t.db.SaveCheckFormat(account, layout));
  EXPECT_EQ(0, t.db.GetRowCount("CheckFormat"));
  layout.CheckWidth = 2.0;
  EXPECT_FALSE(t.db.LoadCheckFormat(account, &layout));
  EXPECT_EQ(6.0, layout.CheckWidth);

  // With two rows, find, load and save all use the first one the select returns.
  int64_t first = -1;
  int64_t second = -1;
  CCheckPrintFormat wide;
  wide.CheckWidth = 8.0;
  ASSERT_TRUE(t.db.AddCheckFormat(account, wide, &first));
  // The failed load left the defaults in layout, so this row has width 6.0 against the first one's
  // 8.0.
  ASSERT_TRUE(t.db.AddCheckFormat(account, layout, &second));
  const int64_t found = t.db.FindCheckFormatId(account);
  EXPECT_TRUE(found == first || found == second);
  wide.CheckWidth = 9.0;
  // 9.0 comes back only if save and load settle on the same row.
  ASSERT_TRUE(t.db.SaveCheckFormat(account, wide));
  ASSERT_TRUE(t.db.LoadCheckFormat(account, &layout));
  EXPECT_EQ(9.0, layout.CheckWidth);
  EXPECT_EQ(2, t.db.GetRowCount("CheckFormat"));
}
