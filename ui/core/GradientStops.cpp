/*
 * Builds lists of colour stops for gradient bands and turns them into one colour per line. A list
 * comes either from the fixed selection table or from interpolation between two colours, where
 * DrawingComputeGradientSteps supplies the channel steps that DrawingInterpolateGradientColor
 * applies. DrawingExpandGradient then fits the list to the band's real height. The builders append
 * to the lists they are given, so a list that is to be rebuilt must be cleared first.
 */
#include "ui/core/GradientStops.h"

#include <cstddef>

namespace {

// The sign of step tells on which side the limit lies; a step of 0 returns start. From 100 to 200
// in 21 steps, offset 10 adds 47.6, cut to 47, and gives 147; offset 25 would give 219 and is held
// at 200.
int Channel(int start, int limit, double step, int offset) {
  int value = start + (int)(offset * step);
  if (step > 0 && value > limit) value = limit;
  if (step < 0 && value < limit) value = limit;
  return value;
}

// One line of all three gradients, each with its own drop flag, so the lists can lose different
// lines when the band is low.
struct FixedStop {
  KeelColor selected, caret, inactive;
  bool selectedDrop, caretDrop, inactiveDrop;
};

// Top line first; the first and last stop of each list is its frame colour.
const FixedStop kSelectionStops[21] = {
    {0xDDAC84, 0xFBD6B8, 0xA5A5A5, false, false, false},
    {0xFEF7F1, 0xFEFDFC, 0xF6F6F6, false, false, false},
    {0xFEF4EB, 0xFDFBFA, 0xF2F2F2, false, false, false},
    {0xFEF3EA, 0xFDFBF9, 0xF1F1F1, false, false, false},
    {0xFEF2E8, 0xFDFBF9, 0xF0F0F0, true, true, false},
    {0xFEF1E7, 0xFDFAF8, 0xEFEFEF, false, false, true},
    {0xFEF1E5, 0xFDFAF7, 0xEEEEEE, true, false, false},
    {0xFEEFE3, 0xFDF9F6, 0xEDEDED, false, true, true},
    {0xFEEEE2, 0xFDF9F5, 0xECECEC, false, false, false},
    {0xFEEDDF, 0xFDF8F3, 0xEAEAEA, true, false, false},
    {0xFEECDD, 0xFDF7F3, 0xE9E9E9, false, true, true},
    {0xFEEBDB, 0xFDF7F1, 0xE8E8E8, false, false, false},
    {0xFEE9D9, 0xFDF6F0, 0xE6E6E6, true, true, false},
    {0xFEE8D6, 0xFDF5EF, 0xE5E5E5, false, false, false},
    {0xFEE7D4, 0xFDF5EE, 0xE3E3E3, true, false, true},
    {0xFEE6D3, 0xFDF4ED, 0xE3E3E3, false, true, false},
    {0xFEE5D1, 0xFDF4EC, 0xE1E1E1, false, false, false},
    {0xFEE5D0, 0xFDF3EB, 0xE1E1E1, true, false, true},
    {0xFEE4CF, 0xFDF3EB, 0xE0E0E0, false, true, true},
    {0xFEEDDE, 0xFDF7F2, 0xEAEAEA, false, false, false},
    {0xDDAC84, 0xFBD6B8, 0xA5A5A5, false, false, false},
};

}  // namespace

void DrawingComputeGradientSteps(int steps, KeelColor to, KeelColor from, double* dRed, double* dGreen,
                                 double* dBlue) {
  // Zero steps would divide by zero; treated as one step, the whole difference becomes the step.
  if (steps == 0) steps = 1;
  *dRed = (double)(KeelRed(to) - KeelRed(from)) / steps;
  *dGreen = (double)(KeelGreen(to) - KeelGreen(from)) / steps;
  *dBlue = (double)(KeelBlue(to) - KeelBlue(from)) / steps;
}

KeelColor DrawingInterpolateGradientColor(int position, KeelColor limit, KeelColor start, int startPosition,
                                          double dRed, double dGreen, double dBlue) {
  int offset = position - startPosition;
  return KeelRgb(Channel(KeelRed(start), KeelRed(limit), dRed, offset),
                 Channel(KeelGreen(start), KeelGreen(limit), dGreen, offset),
                 Channel(KeelBlue(start), KeelBlue(limit), dBlue, offset));
}

bool DrawingAddGradientStop(CGradientStopList* list, KeelColor color, bool droppable) {
  if (!list) return false;
  list->push_back({color, droppable});
  return true;
}

bool DrawingClearGradientStops(CGradientStopList* list) {
  if (!list || list->empty()) return false;
  list->clear();
  return true;
}

bool DrawingBuildSelectionGradients(CGradientStopList* selected, CGradientStopList* caret,
                                    CGradientStopList* inactive) {
  if (!selected || !caret || !inactive) return false;
  // One pass fills all three lists, which keeps them equally long if they started so.
  for (const FixedStop& s : kSelectionStops) {
    DrawingAddGradientStop(selected, s.selected, s.selectedDrop);
    DrawingAddGradientStop(caret, s.caret, s.caretDrop);
    DrawingAddGradientStop(inactive, s.inactive, s.inactiveDrop);
  }
  return !selected->empty() && !caret->empty() && !inactive->empty();
}

bool DrawingBuildTwoColorGradient(CGradientStopList* list, KeelColor top, KeelColor bottom) {
  if (!list) return false;
  double dr, dg, db;
  // The steps run from bottom to top, so the loop counts its position down from 21 to 1. A channel
  // of 210 at the top and 0 at the bottom has step 10 and gives 210, 200 and so on to 10; the last
  // line lies one step short of the bottom colour.
  DrawingComputeGradientSteps(21, top, bottom, &dr, &dg, &db);
  for (int i = 0; i < 21; ++i)
    DrawingAddGradientStop(list, DrawingInterpolateGradientColor(21 - i, top, bottom, 0, dr, dg, db), false);
  // False also when the list already held stops, though the 21 new ones have been appended.
  return list->size() == 21;
}

bool DrawingExpandGradient(KeelColor* out, int capacity, const CGradientStopList& stops, int height) {
  if (!out || stops.empty() || height < 1) return false;
  int n = (int)stops.size();
  // At most one of toDrop and extra is above 0, so the middle stop is never dropped in a band that
  // has to repeat it.
  int toDrop = height < n ? n - height : 0;
  int extra = height > n ? height - n : 0;
  int limit = height < capacity ? height : capacity;
  int written = 0, dropped = 0;
  // Writing stops at the band's height: a list with too few droppable stops would otherwise run
  // past a buffer sized to the band.
  for (int i = 0; i < n && written < limit; ++i) {
    const CGradientStop& s = stops[(size_t)i];
    // Droppable stops go from the top down until enough are gone. Each fixed selection list has 6
    // of them, so 21 stops fit down to 15 lines; below that the end of the list is cut off.
    if (s.droppable && dropped < toDrop) {
      ++dropped;
      continue;
    }
    // The copies go in just before the middle stop itself: for 21 stops and a height of 25, stop
    // 10 fills 5 lines.
    if (i == n / 2)
      for (int k = 0; k < extra && written < limit; ++k) out[written++] = s.color;
    if (written < limit) out[written++] = s.color;
  }
  return true;
}
