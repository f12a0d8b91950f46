// Layout arithmetic of the frame's bars, free of windows: a bar docked along one edge of the
// free client area takes its thickness off that edge; the status bar's panes share its width,
// fixed panes at their own width and the stretching pane taking what they leave.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct BarRect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
};

enum BarEdge { kBarEdgeNone, kBarEdgeTop, kBarEdgeBottom, kBarEdgeLeft, kBarEdgeRight };

// Docks a bar of the given thickness (height for top and bottom, width for left and right) along
// the edge of *free: returns the bar's rectangle and takes it off *free. An edge of none changes
// nothing and gives an empty rectangle.
BarRect DockBar(BarEdge edge, int32_t thickness, BarRect* free);

struct StatusPane {
  int32_t width = 0;
  bool visible = true;
  bool stretch = false;
};

// The status bar's parts: the right edge of each visible pane's part, from the left, and for every
// pane the index of its part (-1 when hidden). Fixed panes keep their widths; a stretching pane
// takes the client width the fixed ones leave, but never less than its own width. With no
// visible pane there is one part reaching to the right end (-1), as the system's bar wants.
struct StatusParts {
  std::vector<int32_t> edges;
  std::vector<int32_t> partOfPane;
};
StatusParts ComputeStatusParts(const std::vector<StatusPane>& panes, int32_t clientWidth);
