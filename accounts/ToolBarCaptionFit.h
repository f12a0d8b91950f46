#pragma once
// A panel's toolbar kept inside the panel: the kit's toolbar has no chevron, so buttons past the
// panel's right edge could not be clicked. When the panel is narrower than the bar with every
// caption, the last buttons show their images alone (their tooltips still name them).

#include "ui/core/ToolBarFit.h"

class CXTPToolBar;

class CToolBarCaptionFit {
 public:
  // Shows the captions that fit the width and the rest of the bar's buttons as images. The
  // buttons are measured on the first call, while each shows its caption; a button that shows
  // no caption (Help) gives the width of an image alone. Nothing happens without a bar window.
  void Fit(CXTPToolBar* bar, int width);

 private:
  void Measure(CXTPToolBar* bar);
  ToolBarFit m_fit;
  bool m_bFitting = false;
};
