// Gradient stops and the arithmetic of the framework's gradient bands: colour steps, the fixed
// selection gradients, and fitting a list of stops to a band of a given height. Colours are
// COLORREF values (0x00BBGGRR) held in uint32_t.
#pragma once

#include <cstdint>
#include <vector>

typedef uint32_t KeelColor;

inline int KeelRed(KeelColor c) { return (int)(c & 0xFF); }
inline int KeelGreen(KeelColor c) { return (int)((c >> 8) & 0xFF); }
inline int KeelBlue(KeelColor c) { return (int)((c >> 16) & 0xFF); }
inline KeelColor KeelRgb(int r, int g, int b) {
  return (KeelColor)((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}

struct CGradientStop {
  KeelColor color;
  bool droppable;  // may be left out when the band is lower than the list
};

// A list of stops, top line first.
typedef std::vector<CGradientStop> CGradientStopList;

// Per channel (to - from) / steps.
void DrawingComputeGradientSteps(int steps, KeelColor to, KeelColor from, double* dRed, double* dGreen,
                                 double* dBlue);
// Per channel start + trunc((position - startPosition) * d), never past the limit's channel in
// the direction of d.
KeelColor DrawingInterpolateGradientColor(int position, KeelColor limit, KeelColor start, int startPosition,
                                          double dRed, double dGreen, double dBlue);

bool DrawingAddGradientStop(CGradientStopList* list, KeelColor color, bool droppable);
// False when the list was already empty.
bool DrawingClearGradientStops(CGradientStopList* list);
// The three fixed lists of 21 stops: selected with focus, caret, selected without focus.
bool DrawingBuildSelectionGradients(CGradientStopList* selected, CGradientStopList* caret,
                                    CGradientStopList* inactive);
// 21 stops from top to bottom, none droppable: stop i = bottom + trunc((21 - i) * (top - bottom)
// / 21) per channel, never past the top colour. True when the list holds 21 stops.
bool DrawingBuildTwoColorGradient(CGradientStopList* list, KeelColor top, KeelColor bottom);

// Fits the stops to a band of height lines: droppable stops are left out while the band is lower
// than the list, and the middle stop is repeated while it is higher. Writes exactly
// min(height, capacity) colours into out (never more, whatever the list), one per line.
// False for a null output, an empty list or a height below 1.
bool DrawingExpandGradient(KeelColor* out, int capacity, const CGradientStopList& stops, int height);
