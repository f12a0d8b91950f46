/*
 * Splits up client space with plain arithmetic, keeping no state between calls. Bars docked in
 * turn against the same free rectangle depend on call order: an earlier bar spans its whole edge,
 * a later one only what is left of it.
 */
#include "platform/core/BarLayout.h"

BarRect DockBar(BarEdge edge, int32_t thickness, BarRect* free) {
  BarRect bar;
  if (!free || edge == kBarEdgeNone) return bar;
  bar = *free;
  switch (edge) {
    case kBarEdgeTop:
      bar.bottom = bar.top + thickness;
      free->top += thickness;
      break;
    case kBarEdgeBottom:
      bar.top = bar.bottom - thickness;
      free->bottom -= thickness;
      break;
    case kBarEdgeLeft:
      bar.right = bar.left + thickness;
      free->left += thickness;
      break;
    case kBarEdgeRight:
      bar.left = bar.right - thickness;
      free->right -= thickness;
      break;
    default:
      break;
  }
  return bar;
}

StatusParts ComputeStatusParts(const std::vector<StatusPane>& panes, int32_t clientWidth) {
  StatusParts parts;
  parts.partOfPane.assign(panes.size(), -1);
  int64_t fixed = 0;
  for (const StatusPane& p : panes)
    if (p.visible && !p.stretch) fixed += p.width;
  int64_t x = 0;
  for (size_t i = 0; i < panes.size(); ++i) {
    const StatusPane& p = panes[i];
    if (!p.visible) continue;
    int64_t width = p.width;
    // With fixed panes of 120 and 60, a stretching pane of 100 widens to 620 in a client of 800
    // and stays 100 in one of 150.
    if (p.stretch && clientWidth - fixed > width) width = clientWidth - fixed;
    x += width;
    parts.partOfPane[i] = (int32_t)parts.edges.size();
    parts.edges.push_back((int32_t)x);
  }
  if (parts.edges.empty()) parts.edges.push_back(-1);
  return parts;
}
