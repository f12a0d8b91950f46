#pragma once
// Which of a toolbar's buttons keep their caption in a panel too narrow for all of them. A
// button without its caption shows its image alone and is still named by its tooltip, so every
// command stays on the screen instead of lying past the panel's right edge.

#include <vector>

struct ToolBarFit {
  std::vector<int> ids;              // the buttons that have a caption, in the bar's order
  std::vector<int> captionedWidths;  // each one's width with its caption
  int imageWidth = 0;                // a button's width with its image alone
  int wholeWidth = 0;                // the bar's width with every caption shown
};

// All captions when the whole bar fits the width; otherwise captions are given up from the last
// button backwards until it fits, or none is left.
std::vector<bool> CaptionsThatFit(const ToolBarFit& fit, int width);
