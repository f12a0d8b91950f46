/*
 * Computes where a strip's groups and arrows lie, which groups show and when the mouse has rested.
 * Visibility, the right arrow and the fill step read rectangles or flags left by earlier steps, so
 * LayoutCaptionGroups comes first and UpdateCaptionVisibility second. The caller keeps the first
 * group index; the hover clock is the one part with state of its own.
 */
#include "ui/core/CaptionStripLayout.h"

#include <cstddef>

#include "foundation/DateTime.h"

namespace {

const int32_t kSideMargin = 12;
const int32_t kTopBottomMargin = 5;
const int32_t kGroupGap = 12;
const int32_t kLeftArrowIndent = 4;
const int32_t kRestMilliseconds = 1500;
const int32_t kHeightAroundControls = 56;

}  // namespace

KeelRect CaptionContentRect(const KeelRect& client) {
  KeelRect r;
  r.left = client.left + kSideMargin;
  r.right = client.right - kSideMargin;
  r.top = client.top + kTopBottomMargin;
  r.bottom = client.bottom - kTopBottomMargin;
  return r;
}

KeelRect CaptionLeftArrowRect(const KeelRect& client, int32_t arrowWidth, int32_t arrowHeight) {
  int32_t h = client.Height();
  KeelRect r;
  r.left = client.left;
  r.right = client.left + arrowWidth;
  // Only the height is used and client.top is not added, so the rectangle is expected to start at
  // 0.
  r.top = h / 2 - arrowHeight / 2;
  r.bottom = h / 2 + arrowHeight / 2;
  return r;
}

KeelRect CaptionRightArrowRect(const KeelRect& client, int32_t arrowWidth, int32_t arrowHeight) {
  KeelRect r = CaptionLeftArrowRect(client, arrowWidth, arrowHeight);
  r.left = client.right - arrowWidth;
  r.right = client.right;
  return r;
}

void LayoutCaptionGroups(std::vector<SCaptionGroup>* groups, const KeelRect& content, int32_t firstGroup,
                         bool leftArrowShown) {
  // With content.left 12 and the left arrow shown, a group 100 wide takes 16 to 116 and the next
  // starts at 128.
  int32_t x = content.left + (leftArrowShown ? kLeftArrowIndent : 0);
  for (size_t i = firstGroup < 0 ? 0 : (size_t)firstGroup; i < groups->size(); ++i) {
    SCaptionGroup& g = (*groups)[i];
    g.rect.left = x;
    g.rect.top = content.top;
    g.rect.right = x + g.width;
    g.rect.bottom = content.bottom;
    x = g.rect.right + kGroupGap;
  }
}

void UpdateCaptionVisibility(std::vector<SCaptionGroup>* groups, const KeelRect& content, int32_t firstGroup) {
  for (size_t i = 0; i < groups->size(); ++i) {
    SCaptionGroup& g = (*groups)[i];
    g.visible = (int32_t)i >= firstGroup && g.rect.left >= content.left && g.rect.right <= content.right;
  }
}

bool CaptionRightArrowNeeded(const std::vector<SCaptionGroup>& groups, int32_t firstGroup) {
  // The first group itself is not counted, so one too wide for the strip does not call for the
  // arrow.
  for (size_t i = 0; i < groups.size(); ++i)
    if ((int32_t)i > firstGroup && !groups[i].visible) return true;
  return false;
}

int32_t ScrollCaptionGroups(int32_t firstGroup, bool left) {
  if (left) return firstGroup > 0 ? firstGroup - 1 : 0;
  return firstGroup + 1;
}

bool CaptionScrollToFillSpace(const std::vector<SCaptionGroup>& groups, const KeelRect& content,
                              int32_t* firstGroup) {
  if (*firstGroup <= 0 || groups.empty() || !groups.back().visible) return false;
  int32_t free = content.right - groups.back().rect.right;
  if (free <= 0) return false;
  int32_t index = *firstGroup;
  for (int32_t n = *firstGroup - 1; n >= 0 && n < (int32_t)groups.size(); --n) {
    // With 150 free and earlier groups 80 and 60 wide, the nearer one needs 72 and leaves 78; the
    // other needs 92, so the index goes back by one.
    int32_t need = groups[(size_t)n].width + kGroupGap;
    if (need >= free) break;
    index = n;
    free -= need;
  }
  if (index == *firstGroup) return false;
  *firstGroup = index;
  return true;
}

int32_t CaptionHeightForControls(int32_t tallestControls) { return tallestControls + kHeightAroundControls; }

bool CCaptionHoverClock::Tick(int32_t x, int32_t y, int64_t now) {
  if (!m_bTracking) {
    m_bTracking = true;
    m_stamp = now;
    m_x = x;
    m_y = y;
    return false;
  }
  if (x != m_x || y != m_y) {
    // The new point is not stored here but by the next tick. With ticks 500 ms apart, a move seen
    // at 0 starts tracking at 500 and reports a rest at 2000.
    Reset(now);
    return false;
  }
  if (GetMillisecondsBetween(m_stamp, now) < kRestMilliseconds) return false;
  Reset(now);
  return true;
}

void CCaptionHoverClock::Reset(int64_t now) {
  m_bTracking = false;
  m_x = 0;
  m_y = 0;
  m_stamp = now;
}
