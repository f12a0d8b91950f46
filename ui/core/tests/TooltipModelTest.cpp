/*
 * Checks the sums behind tooltips and one-line text fields without opening a window: line cutting,
 * fade and background values, shortening, scrolling, pointer rest and packed points. Text is
 * measured at a fixed 7 pixels per character, so expected cuts can be worked out by counting. The
 * rest detector carries state between ticks, so its calls only make sense in order.
 */
#include "ui/core/TooltipModel.h"

#include <gtest/gtest.h>

#include <string>

namespace {

CKeelString Repeat(char c, int n) { return CKeelString(std::string((size_t)n, c).c_str()); }

// Every character 7 pixels wide.
int32_t Fixed7(const CKeelString& s) { return 7 * s.GetLength(); }

}  // namespace

// Empty text still gives one line, of length 0, and 130 characters become 61 + 61 + 8.
TEST(Tooltip, LongTextsAreCutIntoLinesOf61) {
  struct Case {
    int length;
    std::vector<int> lines;
  } cases[] = {{0, {0}}, {60, {60}}, {61, {61}}, {62, {61, 1}}, {130, {61, 61, 8}}};
  for (const Case& c : cases) {
    std::vector<CKeelString> lines;
    EXPECT_TRUE(TooltipSplitText(Repeat('x', c.length), &lines));
    ASSERT_EQ(c.lines.size(), lines.size()) << c.length;
    for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(c.lines[i], lines[i].GetLength()) << c.length;
  }
}

TEST(Tooltip, FadeOpacityAndAlpha) {
  EXPECT_EQ(10, TooltipFadeOpacity(true, 0, 300));
  EXPECT_EQ(10 + 89 * 150 / 300, TooltipFadeOpacity(true, 150, 300));
  EXPECT_EQ(99, TooltipFadeOpacity(true, 300, 300));
  EXPECT_EQ(99, TooltipFadeOpacity(false, 0, 300));
  // Division drops the fraction: 89 * 299 / 300 is 88, giving 11, so the floor of 10 is reached at
  // the full 300 and then holds.
  EXPECT_EQ(99 - 89 * 299 / 300, TooltipFadeOpacity(false, 299, 300));
  EXPECT_EQ(10, TooltipFadeOpacity(false, 5000, 300));
  EXPECT_EQ(99 * 255 / 100, TooltipAlphaForOpacity(99));
  EXPECT_EQ(25, TooltipAlphaForOpacity(10));
  EXPECT_EQ(-1, TooltipAlphaForOpacity(100));
  EXPECT_EQ(-1, TooltipAlphaForOpacity(9));
}

TEST(Tooltip, BackgroundRunsFromWhiteTowardsTheBlueGrey) {
  EXPECT_EQ(0xFFFFFFu, TooltipGradientColor(0, 20));
  // Last row: start + (1 * (255 - start)) / 20 per channel.
  EXPECT_EQ((0xF0u + 15 / 20) << 16 | (0xE5u + 26 / 20) << 8 | (0xE5u + 26 / 20), TooltipGradientColor(19, 20));
  uint32_t previous = 0xFFFFFF;
  for (int row = 0; row < 20; ++row) {
    uint32_t c = TooltipGradientColor(row, 20);
    // Compares the lowest byte alone; equal neighbours are allowed because whole-number division
    // can repeat a value.
    EXPECT_LE(c & 0xFF, previous & 0xFF);
    previous = c;
  }
}

TEST(Tooltip, OnlyNonAsciiWideTextCountsAsWide) {
  CKeelString wide;
  wide.Assign(u"caf\u00e9");
  CKeelString wideAscii;
  wideAscii.Assign(u"cafe");
  // Both strings are assigned from 16-bit text, so the accented letter decides, not the way the
  // text was assigned.
  EXPECT_TRUE(TooltipHasWideLines({CKeelString("a"), wide}));
  EXPECT_FALSE(TooltipHasWideLines({CKeelString("a"), wideAscii}));
}

TEST(StaticField, PlainTextIsOneLine) {
  EXPECT_EQ(CKeelString("one two three"), StaticFieldPlainText("one\r\ntwo\n\n\nthree"));
  EXPECT_EQ(CKeelString("a b"), StaticFieldPlainText("a     b"));
}

TEST(StaticField, ShorteningAndScrollLimit) {
  // 100 pixels of client leave 90 for the text: 12 characters of 7.
  CStaticFieldFit fit(Fixed7, 100);
  CKeelString text("abcdefghijklmnopqrst");  // 20 characters
  bool shortened = false;
  // The 20 characters need 140 pixels. The dots take 21 of the 90, and the 69 left hold nine
  // letters.
  EXPECT_EQ(CKeelString("abcdefghi..."), fit.DisplayText(text, 0, &shortened));
  EXPECT_TRUE(shortened);
  // 20 - 12 = 8, the first offset from which the rest fits whole.
  EXPECT_EQ(8, fit.MaxScrollOffset(text));
  EXPECT_EQ(CKeelString("ijklmnopqrst"), fit.DisplayText(text, 8, &shortened));
  EXPECT_FALSE(shortened);
  // An offset outside 1..length-1 is ignored.
  EXPECT_EQ(CKeelString("abcdefghi..."), fit.DisplayText(text, 20, &shortened));
  // A field too narrow for anything shows the dots alone.
  EXPECT_EQ(CKeelString("..."), CStaticFieldFit(Fixed7, 20).DisplayText(text, 0, &shortened));
  // Without a measure the text is shown whole.
  EXPECT_EQ(text, CStaticFieldFit(nullptr, 10).DisplayText(text, 0, &shortened));
  EXPECT_FALSE(shortened);
  EXPECT_EQ(0, fit.MaxScrollOffset("short"));
}

TEST(StaticField, KeysScrollWithinTheLimit) {
  struct Case {
    uint32_t key;
    int offset, expected;
  } cases[] = {{0x23, 0, 8}, {0x24, 5, 0}, {0x25, 0, 0}, {0x25, 3, 2},
               {0x27, 8, 8}, {0x27, 7, 8}, {'A', 4, 4}};
  // With a limit of 8, 0x23 jumps to 8 and 0x24 to 0; 0x25 and 0x27 move by one and stop at the
  // ends.
  for (const Case& c : cases) EXPECT_EQ(c.expected, StaticFieldScrollForKey(c.key, c.offset, 8)) << c.key;
}

TEST(StaticField, RestNeedsTwoSecondsAtOnePoint) {
  CHoverRestDetector rest(0);
  EXPECT_FALSE(rest.Tick(5, 5, 0));      // starts tracking
  EXPECT_FALSE(rest.Tick(5, 5, 1000));
  EXPECT_TRUE(rest.Tick(5, 5, 2000));    // rested 2000
  EXPECT_FALSE(rest.IsTracking());
  EXPECT_FALSE(rest.Tick(5, 5, 3000));
  EXPECT_FALSE(rest.Tick(6, 5, 4000));   // moved: restarts
  EXPECT_FALSE(rest.Tick(6, 5, 5000));
  // 2000 after the move is still too early: counting starts at the 5000 tick, the first to find
  // the point unchanged, so the rest is due at 7000.
  EXPECT_FALSE(rest.Tick(6, 5, 6000));
  EXPECT_TRUE(rest.Tick(6, 5, 7000));
}

// Reading a coordinate back as unsigned 16 bits would turn -1920 into 63616; the last case takes
// both ends of the signed range.
TEST(StaticField, PointsLeftOfAndAboveThePrimaryMonitorKeepTheirSign) {
  struct Case {
    int x, y;
  } cases[] = {{0, 0}, {-1, -1}, {-1920, 300}, {2500, -1080}, {32767, -32768}};
  for (const Case& c : cases) {
    int32_t x = 0, y = 0;
    UnpackSignedPoint(PackSignedPoint(c.x, c.y), &x, &y);
    EXPECT_EQ(c.x, x);
    EXPECT_EQ(c.y, y);
  }
}
