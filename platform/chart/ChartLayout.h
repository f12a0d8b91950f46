#pragma once
// Where a chart's parts go in a window of a given size, and how values map to pixels: the title,
// the legend and its entries, the plot area, the value scales of both value axes with their tick
// labels, the categories along the X axis, and which point or legend entry lies under a pixel.
// Text is measured through the caller, so the layout is the same arithmetic in both builds.

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/chart/ChartContent.h"
#include "platform/chart/ChartLabels.h"

struct ChartRect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  int32_t Width() const { return right - left; }
  int32_t Height() const { return bottom - top; }
  bool Contains(int32_t x, int32_t y) const {
    return x >= left && x < right && y >= top && y < bottom;
  }
};

// A value axis: round limits and the tick values between them.
struct ChartScale {
  double minimum = 0.0;
  double maximum = 1.0;
  double step = 1.0;
  std::vector<double> ticks;
};
// Limits that hold every value, on multiples of 1, 2 or 5 times a power of ten, with at most
// maxTicks steps; zero is always inside so that bars stand on it.
ChartScale ComputeNiceScale(double low, double high, int32_t maxTicks);

// A tick's text on a value axis: the axis's printf pattern, money, or a plain grouped number.
std::string FormatAxisValue(const ChartAxis& axis, double value);

struct ChartLegendEntry {
  ChartRect rect;
  std::string text;
  uint32_t colour = 0;
};

enum ChartMarkerShape : int32_t {
  kChartMarkerCircle = 0,
  kChartMarkerSquare = 1,
  kChartMarkerDiamond = 2,
  kChartMarkerTriangle = 3,
  kChartMarkerDownTriangle = 4,
};

// How a line series is drawn so that it stays visible where another runs over it: each has a
// marker shape of its own, and a line that a later one covers is drawn wider, its markers larger,
// so that it shows as a border around the one on top.
struct ChartSeriesLook {
  int32_t lineWidth = 2;
  ChartMarkerShape marker = kChartMarkerCircle;
  int32_t markerRadius = 3;
  bool markers = true;  // false where points stand closer than a marker is wide
};

struct ChartSegment {
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

struct ChartLayout {
  ChartRect client;
  ChartRect title;
  ChartRect legend;
  std::vector<ChartLegendEntry> legendEntries;
  ChartRect plot;
  ChartScale scale;
  ChartScale secondaryScale;
  bool hasSecondary = false;
  std::vector<std::string> arguments;
  // Each argument's place in arguments: a chart of years of days looks its points up by it.
  std::unordered_map<std::string, size_t> argumentIndex;
  bool pies = false;
  std::vector<ChartRect> pieRects;
  // Every text the chart shows, placed so that no two overlap, in drawing order.
  std::vector<ChartLabel> labels;
  // Pies: the lines from a slice to its label in a column beside the pie.
  std::vector<ChartSegment> connectors;
  // One per series.
  std::vector<ChartSeriesLook> looks;
  // Every how many categories one is labelled (and, where they crowd, has its tick).
  size_t argumentStride = 1;

  // The centre of category i along the X axis.
  int32_t XOf(size_t argument) const;
  // The pixel row of a value on the main or the secondary axis.
  int32_t YOf(double value, bool secondary) const;
  // The place of an argument; arguments.size() for one that is not there.
  size_t ArgumentIndexOf(const std::string& argument) const;
  // The width of one category's slot.
  int32_t SlotWidth() const;
  // Bars of several series stand side by side in a category's slot: the width of one, and the
  // left edge of a series' bar (its place among the bar series in barPlace).
  int32_t BarWidth() const;
  int32_t BarLeft(size_t argument, size_t series) const;
  std::vector<int32_t> barPlace;  // per series; -1 for a series that is not drawn as bars
  size_t barCount = 0;
};

using ChartTextWidth = std::function<int32_t(const std::string&)>;
ChartLayout ComputeChartLayout(const ChartContent& content, const ChartRect& client,
                               const ChartTextWidth& textWidth, int32_t textHeight);

// The legend entry under the pixel, -1 for none.
int32_t LegendEntryAt(const ChartLayout& layout, int32_t x, int32_t y);

// The series and point nearest the pixel within radius (bars: the bar that holds it); false
// when there is none.
bool PointAt(const ChartContent& content, const ChartLayout& layout, int32_t x, int32_t y,
             int32_t radius, size_t* series, size_t* point);
// The colour a series is drawn in: its own, or the palette's by its place.
uint32_t SeriesColour(const ChartContent& content, size_t series);
