#include "platform/core/BarLayout.h"

#include <gtest/gtest.h>

TEST(BarLayout, BarsDockAlongTheEdgesOfWhatIsLeft) {
  BarRect free = {0, 0, 800, 600};
  BarRect ribbon = DockBar(kBarEdgeTop, 120, &free);
  BarRect status = DockBar(kBarEdgeBottom, 22, &free);
  BarRect tree = DockBar(kBarEdgeLeft, 200, &free);
  BarRect side = DockBar(kBarEdgeRight, 30, &free);
  struct Case {
    BarRect r;
    int l, t, rr, b;
  } cases[] = {{ribbon, 0, 0, 800, 120}, {status, 0, 578, 800, 600}, {tree, 0, 120, 200, 578},
               {side, 770, 120, 800, 578}, {free, 200, 120, 770, 578}};
  for (const Case& c : cases) {
    EXPECT_EQ(c.l, c.r.left);
    EXPECT_EQ(c.t, c.r.top);
    EXPECT_EQ(c.rr, c.r.right);
    EXPECT_EQ(c.b, c.r.bottom);
  }
  BarRect none = DockBar(kBarEdgeNone, 50, &free);
  EXPECT_EQ(0, none.right);
  EXPECT_EQ(770, free.right);
}

TEST(BarLayout, StatusPanesShareTheWidth) {
  // Stretch pane, a hidden pane, two fixed panes.
  std::vector<StatusPane> panes = {{100, true, true}, {80, false, false}, {120, true, false}, {60, true, false}};
  StatusParts wide = ComputeStatusParts(panes, 800);
  EXPECT_EQ((std::vector<int32_t>{620, 740, 800}), wide.edges);
  EXPECT_EQ((std::vector<int32_t>{0, -1, 1, 2}), wide.partOfPane);
  // Too narrow: the stretch pane keeps its own width, the parts run past the client.
  StatusParts narrow = ComputeStatusParts(panes, 150);
  EXPECT_EQ((std::vector<int32_t>{100, 220, 280}), narrow.edges);
  // Nothing visible: one part to the end.
  StatusParts empty = ComputeStatusParts({{50, false, false}}, 400);
  EXPECT_EQ((std::vector<int32_t>{-1}), empty.edges);
  EXPECT_EQ((std::vector<int32_t>{-1}), empty.partOfPane);
}
