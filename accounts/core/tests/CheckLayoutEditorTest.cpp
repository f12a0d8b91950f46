/*
 * Checks the conversions behind the check layout editor: typed text into positions and widths,
 * layout values back into text, and panel coordinates to and from the sample fields. The cases pin
 * down which input is refused and that editing one field leaves the others alone.
 */
#include "accounts/core/CheckLayoutEditor.h"

#include <gtest/gtest.h>

namespace {

TEST(CheckLayoutEditor, PositionsAreTakenOnlyWhenTheLayoutStaysUsable) {
  struct Case {
    const char *height, *x, *y;
    // Heights 1 and 72 pass while 0 and 73 fail. An empty height is refused, but empty coordinates
    // are accepted.
    bool accepted;
  } cases[] = {
      {"72", "0", "0", true},   {"1", "2155", "230", true}, {"0", "10", "10", false},
      {"73", "10", "10", false}, {"12", "-1", "10", false},  {"12", "10", "-5", false},
      {"", "10", "10", false},  {"abc", "10", "10", false}, {"12", "", "", true},
  };
  for (const Case& c : cases) {
    CCheckPrintFormat layout;
    EXPECT_EQ(ApplyCheckPosition(&layout, CheckField::kPayee, c.height, c.x, c.y), c.accepted)
        << c.height << "," << c.x << "," << c.y;
  }
  CCheckPrintFormat layout;
  ASSERT_TRUE(ApplyCheckPosition(&layout, CheckField::kMemo, "14", "310", "1180"));
  EXPECT_EQ(layout.MemoPosition.FontSize, 14);
  EXPECT_EQ(layout.MemoPosition.Y, 1180);
  EXPECT_EQ(layout.DatePosition.FontSize, 10);  // the other fields keep theirs
  CKeelString h, x, y;
  FormatCheckPosition(layout, CheckField::kMemo, &h, &x, &y);
  EXPECT_STREQ(h.GetNarrowText(), "14");
  EXPECT_STREQ(x.GetNarrowText(), "310");
  EXPECT_STREQ(y.GetNarrowText(), "1180");
}

TEST(CheckLayoutEditor, WidthMustBePositive) {
  struct Case {
    const char* width;
    bool accepted;
    double value;
  } cases[] = {{"6", true, 6.0},   {"  8.5 ", true, 8.5}, {"0", false, 0},
               {"", false, 0},     {"-2", false, -2},     {"wide", false, 0}};
  for (const Case& c : cases) {
    CCheckPrintFormat layout;
    EXPECT_EQ(ApplyCheckWidth(&layout, c.width, true), c.accepted) << c.width;
    // A refused width is stored all the same: "-2" returns false and leaves CheckWidth at -2. The
    // orientation is taken in both cases.
    EXPECT_EQ(layout.CheckWidth, c.value) << c.width;
    EXPECT_TRUE(layout.VerticalOrientation);
  }
  EXPECT_STREQ(FormatCheckWidth(6.0).GetNarrowText(), "        6.00");
}

TEST(CheckLayoutEditor, SamplesStandAtFixedPlacesOnTheCentredPicture) {
  // An 800 x 600 area under a chooser ending at 40: the picture starts at (100, 184).
  CheckSampleRect payee = CheckSampleInPanel(CheckField::kPayee, 800, 600, 40);
  // Measured from the picture's corner at (100, 184), the payee sample starts 90 across and 100
  // down and is 350 by 16.
  EXPECT_EQ(payee.left, 190);
  EXPECT_EQ(payee.top, 284);
  EXPECT_EQ(payee.right, 540);
  EXPECT_EQ(payee.bottom, 300);
  CheckField field = CheckField::kDate;
  // field starts as kDate, so kAmount can only come from the call.
  ASSERT_TRUE(CheckSampleAt(600, 290, 800, 600, 40, &field));  // inside the amount sample
  EXPECT_EQ(field, CheckField::kAmount);
  ASSERT_TRUE(CheckSampleAt(520, 245, 800, 600, 40, &field));
  EXPECT_EQ(field, CheckField::kDate);
  // The picture's own corner lies in no sample.
  EXPECT_FALSE(CheckSampleAt(100, 184, 800, 600, 40, &field));
  CheckTexts texts = CheckSampleTexts("12/18/2026", "John Doe", "$123.45");
  EXPECT_STREQ(texts.amountInWords.GetNarrowText(), "One Hundred Twenty Three and 45/100");
  EXPECT_STREQ(texts.memo.GetNarrowText(), "Memo");
}

}  // namespace
