#pragma once
// The texts a chart draws, each as a box that may be turned: where its text starts, its angle
// and its size. The layout places every text of a chart (titles, legend, tick and category
// labels, point and slice labels) as one of these, the control draws exactly these, and no two
// of them may overlap: a text that would is moved, shortened or left out while placing.

#include <cstdint>
#include <string>
#include <vector>

enum ChartLabelKind : int32_t {
  kChartLabelTitle = 0,
  kChartLabelLegend = 1,
  kChartLabelTick = 2,           // a value on the main value axis
  kChartLabelSecondaryTick = 3,  // a value on the secondary value axis
  kChartLabelArgument = 4,       // a category on the X axis
  kChartLabelAxisTitle = 5,
  kChartLabelPoint = 6,
  kChartLabelPieTitle = 7,
  kChartLabelSlice = 8,
};

struct ChartLabel {
  ChartLabelKind kind = kChartLabelTitle;
  std::string text;
  // The text's top-left corner in its own frame, which is turned by angle degrees
  // counter-clockwise about this point: where the control draws it from.
  int32_t x = 0, y = 0;
  int32_t angle = 0;
  int32_t width = 0, height = 0;
  // Point and slice labels: whose they are.
  size_t series = 0, point = 0;

  // The box's corners on screen (y down), in order around it.
  void Corners(double xs[4], double ys[4]) const;
  // The smallest upright rectangle around the box.
  void Bounds(double* left, double* top, double* right, double* bottom) const;
};

// A label of the text's size whose point at (along, across) of its length and height (0 to 1
// each; 0, 0 is its top-left corner in its own frame) stands at (px, py).
ChartLabel MakeChartLabel(ChartLabelKind kind, const std::string& text, int32_t width, int32_t height,
                          int32_t angle, double px, double py, double along, double across);

// Whether the two boxes, each grown by gap pixels on every side, share any area: boxes that
// only touch do not overlap.
bool ChartLabelsOverlap(const ChartLabel& a, const ChartLabel& b, double gap);

// The point on screen that lies along pixels down the text from its start and across pixels
// below its top, in the label's own frame.
void ChartLabelPointAt(const ChartLabel& label, double along, double across, double* x, double* y);

// Whether the point lies in the box grown by grow pixels on every side.
bool ChartLabelContains(const ChartLabel& label, double x, double y, double grow);

// Whether the box lies within the rectangle.
bool ChartLabelInside(const ChartLabel& label, double left, double top, double right, double bottom);

// Moves the label by whole pixels.
void ShiftChartLabel(ChartLabel* label, int32_t dx, int32_t dy);

// The first pair of labels of the list whose boxes overlap (gap 0); false when none do.
bool FindOverlappingLabels(const std::vector<ChartLabel>& labels, size_t* first, size_t* second);
