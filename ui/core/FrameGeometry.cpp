/*
 * Computes positions and rectangles for the splitters, status bar and main frame from plain
 * integers, with no state kept between calls. For a splitter, the limits from
 * ComputeSplitterLimits feed the clamping and dragging functions, and the position reached gives
 * the bar's rectangle. Between sessions the position can be kept as a ratio of the pane, so it
 * follows a changed pane size.
 */
#include "ui/core/FrameGeometry.h"

#include "foundation/KeelFormat.h"

namespace {
const int32_t kLimitInset = 50;
const int32_t kBarThickness = 8;
const int32_t kSmallestRestoredPosition = 50;
}  // namespace

bool ComputeSplitterLimits(int32_t orientation, const KeelRect& span, int32_t* minimum,
                           int32_t* maximum) {
  // A span under 100 pixels passes this test but yields reversed limits: 0 to 80 gives 50 and 30.
  // ClampSplitterPosition puts such a pair in order.
  if (span.Height() <= 0 || span.Width() <= 0) return false;
  if (orientation == kSplitterHorizontal) {
    *minimum = span.top + kLimitInset;
    *maximum = span.bottom - kLimitInset;
  } else {
    *minimum = span.left + kLimitInset;
    *maximum = span.right - kLimitInset;
  }
  return true;
}

bool ClampSplitterPosition(int32_t* position, int32_t* minimum, int32_t* maximum) {
  // The exchange is written back to the caller's limits, even when the position stays and the
  // result is false.
  if (*maximum < *minimum) {
    int32_t t = *minimum;
    *minimum = *maximum;
    *maximum = t;
  }
  if (*position > *maximum) {
    *position = *maximum;
    return true;
  }
  if (*position < *minimum) {
    *position = *minimum;
    return true;
  }
  return false;
}

bool ComputeSplitterDrag(int32_t position, int32_t offset, int32_t minimum, int32_t maximum,
                         int32_t* newPosition) {
  // Added in 64 bits so that extreme values cannot overflow before the comparison. With a maximum
  // of 160, position 100 and offset 60 are refused, offset 59 is taken.
  int64_t moved = (int64_t)position + offset;
  if (moved <= minimum || moved >= maximum) return false;
  *newPosition = (int32_t)moved;
  return true;
}

KeelRect ComputeSplitterBarRect(int32_t orientation, const KeelRect& span, int32_t position) {
  KeelRect bar = span;
  if (orientation == kSplitterHorizontal) {
    bar.top = position - kBarThickness / 2;
    bar.bottom = bar.top + kBarThickness;
  } else if (orientation == kSplitterVertical) {
    bar.left = position - kBarThickness / 2;
    bar.right = bar.left + kBarThickness;
  }
  return bar;
}

bool SplitterPositionFromRatio(const CKeelString* stored, int32_t extent, int32_t* position) {
  bool applied = false;
  if (stored) {
    CKeelString text(*stored);
    double ratio = 0;
    // "0.2500" of 800 gives 200. A ratio of 0.05 gives 40, which the floor below raises to 50, and
    // the result is still true.
    if (KeelScan(text.GetNarrowText(), "%lf", &ratio) == 1 && ratio > 0) {
      *position = (int32_t)(ratio * extent);
      applied = true;
    } else {
      *position = kSmallestRestoredPosition;
    }
  } else {
    *position = extent / 2;
  }
  if (*position < kSmallestRestoredPosition) *position = kSmallestRestoredPosition;
  return applied;
}

CKeelString FormatSplitterRatio(int32_t position, int32_t extent) {
  CKeelString text;
  if (extent <= 0) return text;
  char buffer[64];
  // Four decimals limit the precision: 1000 of 3000 is saved as 0.3333 and comes back as 999.
  KeelFormat(buffer, sizeof buffer, "%12.4lf", (double)position / (double)extent);
  text = buffer;
  text.TrimLeft();
  text.TrimRight();
  return text;
}

int32_t ComputeStatusPaneWidth(bool empty, int32_t textWidth) { return empty ? 50 : textWidth + 30; }

KeelRect ComputeCentredRect(int32_t desktopWidth, int32_t desktopHeight, int32_t cx, int32_t cy) {
  KeelRect r;
  // Each size is halved on its own with integer division, so an odd cx of 801 gives a rectangle
  // 800 wide.
  r.left = desktopWidth / 2 - cx / 2;
  r.top = desktopHeight / 2 - cy / 2;
  r.right = cx / 2 + desktopWidth / 2;
  r.bottom = cy / 2 + desktopHeight / 2;
  return r;
}

KeelRect CorrectFrameBounds(const KeelRect& window, FrameBoundsSource source) {
  KeelRect r = window;
  // Left and top stay as they are; a source outside the three cases leaves the whole rectangle
  // unchanged.
  switch (source) {
    case kBoundsComposited: r.right += 6; r.bottom += 3; break;
    case kBoundsCallFailed: r.right -= 2; r.bottom -= 9; break;
    case kBoundsNoLibrary: r.right -= 2; r.bottom -= 2; break;
  }
  return r;
}
