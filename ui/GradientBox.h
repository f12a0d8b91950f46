// A gradient band with a one-pixel frame and rounded corners, drawn line by line into its own
// bitmap and copied once: the selection, caret, alternate-row and highlight bands of the list.
#pragma once

#include "platform/framework/Framework.h"
#include "ui/core/GradientStops.h"

// The band is refused (false, nothing drawn) for a null target, an empty list or a height above
// 1000 lines.
bool DrawGradientBox(HDC target, int left, int top, int right, int bottom, const CGradientStopList& stops);
