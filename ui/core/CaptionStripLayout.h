// Window-free arithmetic of the caption strip above a report or chart: where its groups lie,
// which of them show, scrolling by whole groups with the arrows, bringing scrolled-out groups
// back when room appears, the arrows' rectangles, the strip's height for its tallest group, and
// the hover clock that decides when the mouse has rested long enough for a tip.
#pragma once

#include <cstdint>
#include <vector>

#include "ui/core/FrameGeometry.h"

struct SCaptionGroup {
  int32_t width = 0;
  KeelRect rect;         // in the strip's client coordinates
  bool visible = true;   // lies wholly inside the content area and is not scrolled out
};

// The area groups are laid out in: the client rectangle less 12 at each side and 5 above and below.
KeelRect CaptionContentRect(const KeelRect& client);

// The arrows sit at the strip's ends, centred vertically (integer halves).
KeelRect CaptionLeftArrowRect(const KeelRect& client, int32_t arrowWidth, int32_t arrowHeight);
KeelRect CaptionRightArrowRect(const KeelRect& client, int32_t arrowWidth, int32_t arrowHeight);

// Lays the groups from firstGroup on out from the content's left edge (4 further right when the
// left arrow shows), 12 apart; groups before firstGroup keep their rectangles.
void LayoutCaptionGroups(std::vector<SCaptionGroup>* groups, const KeelRect& content, int32_t firstGroup,
                         bool leftArrowShown);

// Marks each group visible when it is at or after firstGroup and lies horizontally inside the
// content area.
void UpdateCaptionVisibility(std::vector<SCaptionGroup>* groups, const KeelRect& content, int32_t firstGroup);

// The right arrow shows while some group after the first shown one is not visible.
bool CaptionRightArrowNeeded(const std::vector<SCaptionGroup>& groups, int32_t firstGroup);

// An arrow click: the left one steps back (not below 0), the right one forward. Returns the new
// first group index.
int32_t ScrollCaptionGroups(int32_t firstGroup, bool left);

// When the last group shows and room is left at the right, steps the first group index back
// over groups that fit into that room (each with its 12-pixel gap, strictly less than the room).
// False, nothing changed, when the index is 0, the last group is not visible, there is no room
// or no group fits.
bool CaptionScrollToFillSpace(const std::vector<SCaptionGroup>& groups, const KeelRect& content,
                              int32_t* firstGroup);

// The strip height that holds the tallest group of controls.
int32_t CaptionHeightForControls(int32_t tallestControls);

// The mouse-rest clock of the hover tips. Every tick reads the cursor: the first tick starts
// tracking; at the same point, a tick that finds 1,500 ms or more since tracking began reports a
// rest and starts over; a move starts over.
class CCaptionHoverClock {
 public:
  // True when this tick finds the mouse rested at (x, y).
  bool Tick(int32_t x, int32_t y, int64_t now);
  void Reset(int64_t now);
  bool IsTracking() const { return m_bTracking; }

 private:
  bool m_bTracking = false;
  int32_t m_x = 0, m_y = 0;
  int64_t m_stamp = 0;
};
