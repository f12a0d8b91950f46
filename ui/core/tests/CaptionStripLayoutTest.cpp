/*
 * Checks the geometry and scrolling of a strip of caption groups, then its hover clock. The
 * scrolling tests follow one order: content rectangle, group layout, visibility, and only then the
 * questions about arrows or free space, which use the laid-out groups. The index of the first
 * shown group is held by the test and passed to each step. The clock is fed made-up times, so no
 * test waits.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ui/core/CaptionStripLayout.h"

namespace {

const int64_t kMs = 10000;  // FILETIME ticks per millisecond

KeelRect Client(int32_t width, int32_t height) {
  KeelRect r;
  r.right = width;
  r.bottom = height;
  return r;
}

std::vector<SCaptionGroup> Groups(std::initializer_list<int32_t> widths) {
  std::vector<SCaptionGroup> groups;
  for (int32_t w : widths) {
    SCaptionGroup g;
    g.width = w;
    groups.push_back(g);
  }
  return groups;
}

TEST(CaptionStrip, ContentAndArrowRectangles) {
  // The content is inset by 12 at the sides and 5 at top and bottom, so 300 x 61 leaves 12..288 by
  // 5..56.
  KeelRect content = CaptionContentRect(Client(300, 61));
  EXPECT_EQ(12, content.left);
  EXPECT_EQ(288, content.right);
  EXPECT_EQ(5, content.top);
  EXPECT_EQ(56, content.bottom);
  KeelRect left = CaptionLeftArrowRect(Client(300, 61), 14, 24);
  KeelRect right = CaptionRightArrowRect(Client(300, 61), 14, 24);
  EXPECT_EQ(0, left.left);
  EXPECT_EQ(14, left.right);
  EXPECT_EQ(18, left.top);     // 30 - 12
  EXPECT_EQ(42, left.bottom);  // 30 + 12
  EXPECT_EQ(286, right.left);
  EXPECT_EQ(300, right.right);
  EXPECT_EQ(left.top, right.top);
}

TEST(CaptionStrip, ThreeGroupsTooWideScrollOneAtATime) {
  // Three groups of 100 in content 250 wide (client 274): the third does not fit.
  KeelRect content = CaptionContentRect(Client(274, 80));
  ASSERT_EQ(250, content.Width());
  std::vector<SCaptionGroup> groups = Groups({100, 100, 100});
  // Each group starts 112 after the one before, its width of 100 plus a gap of 12. The third would
  // end at 336, past the content's right edge at 262.
  LayoutCaptionGroups(&groups, content, 0, false);
  UpdateCaptionVisibility(&groups, content, 0);
  EXPECT_EQ(12, groups[0].rect.left);
  EXPECT_EQ(124, groups[1].rect.left);
  EXPECT_EQ(236, groups[2].rect.left);
  EXPECT_TRUE(groups[1].visible);
  EXPECT_FALSE(groups[2].visible);
  EXPECT_TRUE(CaptionRightArrowNeeded(groups, 0));

  int32_t first = ScrollCaptionGroups(0, false);
  ASSERT_EQ(1, first);
  LayoutCaptionGroups(&groups, content, first, true);
  UpdateCaptionVisibility(&groups, content, first);
  EXPECT_EQ(content.left + 4, groups[1].rect.left);  // the left arrow pushes the groups 4 right
  EXPECT_EQ(12, groups[0].rect.left);                // a scrolled-out group keeps its place
  EXPECT_FALSE(groups[0].visible);
  // With group 1 at 16, group 2 spans 128..228 and now ends inside 262.
  EXPECT_TRUE(groups[2].visible);
  EXPECT_FALSE(CaptionRightArrowNeeded(groups, first));

  EXPECT_EQ(0, ScrollCaptionGroups(1, true));
  EXPECT_EQ(0, ScrollCaptionGroups(0, true));  // never below 0
}

TEST(CaptionStrip, RoomOnTheRightBringsScrolledOutGroupsBack) {
  KeelRect content = CaptionContentRect(Client(624, 80));  // 600 wide
  std::vector<SCaptionGroup> groups = Groups({100, 150, 100, 100});
  int32_t first = 2;
  LayoutCaptionGroups(&groups, content, first, true);
  UpdateCaptionVisibility(&groups, content, first);
  // Free: 612 - (16 + 212) = 384 → group 1 (162) fits, then group 0 (112 < 222) fits.
  ASSERT_TRUE(CaptionScrollToFillSpace(groups, content, &first));
  EXPECT_EQ(0, first);

  struct Case { int32_t first; int32_t clientWidth; bool moves; int32_t expected; };
  // In the 352 case the content ends at 340 and the last group at 228, so exactly 112 is free. In
  // the 290 case 278 - 116 = 162 is free: one group of 112 goes in, and the remaining 50 is too
  // little for another.
  const Case cases[] = {
      {0, 624, false, 0},  // nothing scrolled out
      {1, 200, false, 1},  // the last group does not show
      {1, 352, false, 1},  // room of 12 + 100 exactly: not strictly more, stays
      {2, 290, true, 1},   // room for one more group only
  };
  for (const Case& c : cases) {
    KeelRect area = CaptionContentRect(Client(c.clientWidth, 80));
    std::vector<SCaptionGroup> g = Groups({100, 100, 100});
    // The last argument says whether a left arrow takes room, which holds once a group is scrolled
    // out.
    LayoutCaptionGroups(&g, area, c.first, c.first > 0);
    UpdateCaptionVisibility(&g, area, c.first);
    int32_t index = c.first;
    EXPECT_EQ(c.moves, CaptionScrollToFillSpace(g, area, &index)) << c.first << " " << c.clientWidth;
    EXPECT_EQ(c.expected, index);
  }
}

TEST(CaptionStrip, HeightHoldsTheTallestControls) { EXPECT_EQ(96, CaptionHeightForControls(40)); }

TEST(CaptionStrip, HoverRestsAfterOneAndAHalfSecondsAtOnePoint) {
  CCaptionHoverClock clock;
  // An arbitrary large start time, since the clock is judged by differences.
  const int64_t t0 = 130000000000000000LL;
  EXPECT_FALSE(clock.Tick(10, 10, t0));  // starts tracking
  EXPECT_TRUE(clock.IsTracking());
  EXPECT_FALSE(clock.Tick(10, 10, t0 + 500 * kMs));
  EXPECT_FALSE(clock.Tick(10, 10, t0 + 1000 * kMs));
  EXPECT_TRUE(clock.Tick(10, 10, t0 + 1500 * kMs));  // the first tick at 1,500 ms or later
  // Firing ends the tracking, so the tick at 2,000 ms below only starts a new measurement.
  EXPECT_FALSE(clock.IsTracking());
  // A one-pixel move starts the measurement again.
  EXPECT_FALSE(clock.Tick(10, 10, t0 + 2000 * kMs));
  // Without the move this tick would fire, 1,600 ms after the start at 2,000.
  EXPECT_FALSE(clock.Tick(11, 10, t0 + 3600 * kMs));
  EXPECT_FALSE(clock.IsTracking());
  // Tracking restarts here, not at the move, so the wait ends at 5,500 ms and not at 5,100.
  EXPECT_FALSE(clock.Tick(11, 10, t0 + 4000 * kMs));
  EXPECT_FALSE(clock.Tick(11, 10, t0 + 5000 * kMs));
  EXPECT_TRUE(clock.Tick(11, 10, t0 + 5500 * kMs));
}

}  // namespace
