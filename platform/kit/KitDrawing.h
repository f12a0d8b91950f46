// Drawing helpers shared by the kit's self-drawn bars.
#pragma once

#include "platform/framework/Framework.h"

// Draws image index of the list at (x, y); disabled images are drawn grey and faint.
bool DrawKitImage(HDC dc, HIMAGELIST list, int index, int x, int y, bool disabled);
// A one-pixel frame.
void DrawKitFrame(HDC dc, const RECT& r, COLORREF color);
// A small filled triangle pointing down, centred on (cx, cy).
void DrawKitDropArrow(HDC dc, int cx, int cy, COLORREF color);
