// Splitter limits, clamping, dragging and ratios; status pane widths; the frame's placement.
#include "ui/core/FrameGeometry.h"

#include <gtest/gtest.h>

namespace {

// The arguments are edges, not sizes: Rect(0, 10, 300, 410) is 400 high.
KeelRect Rect(int32_t l, int32_t t, int32_t r, int32_t b) {
  KeelRect k;
  k.left = l, k.top = t, k.right = r, k.bottom = b;
  return k;
}

// A horizontal splitter moves up and down, so its limits come from top and bottom: 10 + 50 = 60
// and 410 - 50 = 360. A vertical one uses left and right in the same way.
TEST(SplitterGeometry, LimitsLieFiftyPixelsInsideTheSpanAlongTheAxis) {
  int32_t lo = -1, hi = -1;
  ASSERT_TRUE(ComputeSplitterLimits(kSplitterHorizontal, Rect(0, 10, 300, 410), &lo, &hi));
  EXPECT_EQ(60, lo);
  EXPECT_EQ(360, hi);
  ASSERT_TRUE(ComputeSplitterLimits(kSplitterVertical, Rect(20, 0, 500, 40), &lo, &hi));
  EXPECT_EQ(70, lo);
  EXPECT_EQ(450, hi);
  // An empty span sets nothing.
  lo = hi = -7;
  // This rectangle is 400 high but has no width. Being empty across the axis is enough for a
  // refusal, and both outputs keep their old values.
  EXPECT_FALSE(ComputeSplitterLimits(kSplitterHorizontal, Rect(0, 0, 0, 400), &lo, &hi));
  EXPECT_FALSE(ComputeSplitterLimits(kSplitterHorizontal, Rect(0, 5, 300, 5), &lo, &hi));
  EXPECT_EQ(-7, lo);
  EXPECT_EQ(-7, hi);
}

// A span shorter than 100 pixels makes the two 50-pixel margins cross, so reversed limits are
// ordinary input here. They are put in order before the position is compared with them.
TEST(SplitterGeometry, ClampExchangesReversedLimitsAndReportsAChange) {
  struct Case {
    int32_t position, minimum, maximum;
    bool changed;
    int32_t position2, minimum2, maximum2;
  };
  const Case cases[] = {
      {50, 300, 100, true, 100, 100, 300},   // reversed limits exchanged, then clamped up
      {400, 300, 100, true, 300, 100, 300},  // and clamped down
      {200, 100, 300, false, 200, 100, 300}, // inside: unchanged
      {100, 100, 300, false, 100, 100, 300}, // a limit itself is allowed
      {55, 50, 10, true, 50, 10, 50},        // a pane 60 high: limits 50 and 10 exchanged
  };
  for (const Case& c : cases) {
    // The function writes through all three pointers, so it works on copies and the table keeps
    // the inputs.
    int32_t p = c.position, lo = c.minimum, hi = c.maximum;
    EXPECT_EQ(c.changed, ClampSplitterPosition(&p, &lo, &hi)) << c.position;
    EXPECT_EQ(c.position2, p);
    EXPECT_EQ(c.minimum2, lo);
    EXPECT_EQ(c.maximum2, hi);
  }
}

// The second argument is a distance: 200 + 30 gives 230. Unlike the clamp, which accepts a
// position on a limit, a drag that would land on or beyond one is refused and leaves the output
// untouched.
TEST(SplitterGeometry, DragStaysStrictlyBetweenTheLimits) {
  int32_t moved = -1;
  EXPECT_TRUE(ComputeSplitterDrag(200, 30, 100, 300, &moved));
  EXPECT_EQ(230, moved);
  moved = -1;
  EXPECT_FALSE(ComputeSplitterDrag(200, 100, 100, 300, &moved));  // onto the maximum
  EXPECT_FALSE(ComputeSplitterDrag(200, -100, 100, 300, &moved)); // onto the minimum
  EXPECT_FALSE(ComputeSplitterDrag(200, 500, 100, 300, &moved));
  EXPECT_EQ(-1, moved);
}

TEST(SplitterGeometry, BarIsEightPixelsCentredOnThePosition) {
  KeelRect h = ComputeSplitterBarRect(kSplitterHorizontal, Rect(5, 0, 205, 400), 100);
  EXPECT_EQ(5, h.left);
  EXPECT_EQ(205, h.right);
  EXPECT_EQ(96, h.top);
  EXPECT_EQ(104, h.bottom);
  KeelRect v = ComputeSplitterBarRect(kSplitterVertical, Rect(0, 10, 400, 110), 200);
  EXPECT_EQ(196, v.left);
  EXPECT_EQ(204, v.right);
  EXPECT_EQ(10, v.top);
  EXPECT_EQ(110, v.bottom);
  // An orientation that is neither of the two known ones gives the rectangle back unchanged.
  KeelRect other = ComputeSplitterBarRect(7, Rect(1, 2, 3, 4), 50);
  EXPECT_EQ(1, other.left);
  EXPECT_EQ(4, other.bottom);
}

// The position is the extent times the ratio, raised to at least 50. False does not mean the
// output is unset: unusable text gives 50, and nothing stored gives half the extent, also held to
// 50.
TEST(SplitterGeometry, RatioRestoresAndSaves) {
  struct Case {
    const char* stored;  // null: nothing stored
    int32_t extent, position;
    bool applied;
  };
  const Case cases[] = {
      {"0.2500", 400, 100, true},
      {"0", 400, 50, false},
      {"-0.5", 400, 50, false},
      {"text", 400, 50, false},
      {nullptr, 400, 200, false},
      {nullptr, 60, 50, false},      // half of 60 is below the smallest position
      {"0.05", 400, 50, true},       // 20 raised to 50, still an applied ratio
      {"0.999", 1000, 999, true},    // truncated, not rounded
  };
  for (const Case& c : cases) {
    CKeelString text(c.stored ? c.stored : "");
    int32_t position = -1;
    // Null and unusable text are different cases: at an extent of 400 the first gives 200, the
    // second 50.
    EXPECT_EQ(c.applied, SplitterPositionFromRatio(c.stored ? &text : nullptr, c.extent, &position))
        << (c.stored ? c.stored : "(none)");
    EXPECT_EQ(c.position, position) << (c.stored ? c.stored : "(none)");
  }
  // Four decimals are what the restore reads back: 100 of 400 is saved as "0.2500" and returns as
  // 100. A zero extent yields an empty string, since there is nothing to divide by.
  EXPECT_STREQ("0.2500", FormatSplitterRatio(100, 400).GetNarrowText());
  EXPECT_STREQ("1.0000", FormatSplitterRatio(400, 400).GetNarrowText());
  EXPECT_TRUE(FormatSplitterRatio(100, 0).IsEmpty());
}

TEST(FrameGeometry, StatusPaneWidthPlacementAndBounds) {
  EXPECT_EQ(150, ComputeStatusPaneWidth(false, 120));
  EXPECT_EQ(50, ComputeStatusPaneWidth(true, 0));

  // Half the size is truncated and used on both sides, so an odd width loses a pixel: 675 gives
  // 337 each way, from 175 to 849, which is 674 wide.
  KeelRect centred = ComputeCentredRect(1024, 768, 675, 550);
  EXPECT_EQ(512 - 337, centred.left);
  EXPECT_EQ(384 - 275, centred.top);
  EXPECT_EQ(337 + 512, centred.right);
  EXPECT_EQ(275 + 384, centred.bottom);

  // The correction depends on how the bounds were obtained and moves the right and bottom edges by
  // separate amounts: +6 and +3 when composited, -2 and -9 after a failed call, -2 and -2 without
  // the library.
  KeelRect window = Rect(10, 20, 700, 600);
  KeelRect a = CorrectFrameBounds(window, kBoundsComposited);
  KeelRect b = CorrectFrameBounds(window, kBoundsCallFailed);
  KeelRect c = CorrectFrameBounds(window, kBoundsNoLibrary);
  EXPECT_EQ(706, a.right);
  EXPECT_EQ(603, a.bottom);
  EXPECT_EQ(698, b.right);
  EXPECT_EQ(591, b.bottom);
  EXPECT_EQ(698, c.right);
  EXPECT_EQ(598, c.bottom);
  EXPECT_EQ(10, c.left);
  EXPECT_EQ(20, c.top);
}

}  // namespace
