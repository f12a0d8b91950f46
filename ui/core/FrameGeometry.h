// Window-free arithmetic of the main frame and its splitters: splitter limits, clamping and
// dragging, the splitter position kept as a ratio of its pane, the status-bar pane widths, the
// frame's default placement and the correction of its saved bounds.
#pragma once

#include <cstdint>

#include "foundation/KeelString.h"

// A rectangle in plain integers (left, top, right, bottom), as the window code hands it over.
struct KeelRect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  int32_t Width() const { return right - left; }
  int32_t Height() const { return bottom - top; }
};

// Splitter orientations: a horizontal bar moves up and down, a vertical bar left and right.
enum { kSplitterHorizontal = 0, kSplitterVertical = 1 };

// Limits 50 pixels inside the span along the bar's axis. False, nothing written, when the span
// is empty (width or height not positive).
bool ComputeSplitterLimits(int32_t orientation, const KeelRect& span, int32_t* minimum,
                           int32_t* maximum);

// Exchanges reversed limits, then brings the position into [minimum, maximum]. True when the
// position changed.
bool ClampSplitterPosition(int32_t* position, int32_t* minimum, int32_t* maximum);

// A drag step: the position the bar moves to when the cursor lies offset pixels from the bar's
// centre line. A drag never reaches a limit: false, *newPosition untouched, unless the new
// position lies strictly between minimum and maximum.
bool ComputeSplitterDrag(int32_t position, int32_t offset, int32_t minimum, int32_t maximum,
                         int32_t* newPosition);

// The bar's rectangle in its parent for a position on a span: 8 pixels thick, centred on the
// position. Any orientation but the two known ones covers the whole span.
KeelRect ComputeSplitterBarRect(int32_t orientation, const KeelRect& span, int32_t position);

// The position restored from a stored ratio text (null when nothing is stored) for a pane of the
// given extent (its height for a horizontal bar, its width for a vertical one): ratio × extent
// for a ratio above 0, 50 for a ratio of 0 or below or unreadable text, extent / 2 without a
// stored value; never below 50. True only when a stored ratio above 0 was applied.
bool SplitterPositionFromRatio(const CKeelString* stored, int32_t extent, int32_t* position);

// The ratio text saved for a position: position / extent as "%12.4lf", trimmed. Empty for an
// extent that is not positive.
CKeelString FormatSplitterRatio(int32_t position, int32_t extent);

// Width of a status-bar pane that shows text of the given width: 50 for empty text, else the
// text width + 30.
int32_t ComputeStatusPaneWidth(bool empty, int32_t textWidth);

// The frame's default rectangle: a cx × cy window centred on a desktop of the given size.
KeelRect ComputeCentredRect(int32_t desktopWidth, int32_t desktopHeight, int32_t cx, int32_t cy);

// How the desktop composition library answered when the frame's bounds were read.
enum FrameBoundsSource { kBoundsComposited = 0, kBoundsCallFailed = 1, kBoundsNoLibrary = 2 };

// The window rectangle corrected at its right and bottom edges for the frame's invisible
// borders, by how the desktop composition library answered.
KeelRect CorrectFrameBounds(const KeelRect& window, FrameBoundsSource source);
