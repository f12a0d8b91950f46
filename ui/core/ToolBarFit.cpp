/*
 * Trades captions for width in one backward pass, taking each button's saving off a running total.
 */
#include "ui/core/ToolBarFit.h"

#include <cstddef>

std::vector<bool> CaptionsThatFit(const ToolBarFit& fit, int width) {
  std::vector<bool> captioned(fit.ids.size(), true);
  int needed = fit.wholeWidth;
  for (size_t i = fit.ids.size(); i > 0 && needed > width; --i) {
    const int saved = fit.captionedWidths[i - 1] - fit.imageWidth;
    // A caption that saves no width stays, since dropping it gains nothing.
    if (saved <= 0) continue;
    captioned[i - 1] = false;
    needed -= saved;
  }
  return captioned;
}
