#pragma once
// The content of one chart control: what the program hands the control to draw. A chart is a
// list of series, each a style, colours, label options and points (an argument text and a value,
// with their own texts and colours); titles; a legend; an X axis shared by every series as
// categories, a value axis and a secondary value axis.
//
// Colours are 0xAARRGGBB; a series or point without a colour of its own takes the palette's.

#include <cstdint>
#include <string>
#include <vector>

enum ChartSeriesStyle {
  kChartStyleDefault = 0,  // the control's own choice: bars
  kChartStyleLine = 1,
  kChartStyleSplineArea = 2,
  kChartStyleArea = 3,
  kChartStyleBar = 4,
  kChartStylePie = 5,
};

// The colour a COLORREF (0x00BBGGRR) gives, opaque.
uint32_t ChartColourFromRgb(uint32_t colorref);
const uint32_t kChartHighlightColour = 0xFF00FFFFu;  // cyan
const uint32_t kChartTrendColour = 0xFFFF00FFu;      // magenta
// The palette colour of the n-th series or pie slice.
uint32_t ChartPaletteColour(size_t index);

struct ChartPoint {
  std::string argument;  // the category the point stands at
  // Where the argument stands on the X axis (a date), when the arguments have an order of
  // their own; INT64_MIN keeps them in the order they were first added.
  int64_t argumentOrder = INT64_MIN;
  double value = 0.0;
  std::string labelText;
  std::string tooltipText;
  std::string legendText;  // pies: the slice's entry in the legend
  bool hasColour = false;
  uint32_t colour = 0;
  bool special = false;  // pies: the slice drawn pulled out
};

struct ChartSeriesLabel {
  bool visible = false;
  std::string format;  // "{V}%" style: {V} stands for the label text
  int32_t angle = 0;   // degrees
};

struct ChartSeries {
  std::string name;  // the legend text
  ChartSeriesStyle style = kChartStyleDefault;
  bool hasColour = false;
  uint32_t colour = 0;
  int32_t transparency = 0;  // areas: 0 opaque to 255 invisible
  ChartSeriesLabel label;
  int32_t dashStyle = 0;  // 0 solid, 5 dashed
  bool markerVisible = true;
  bool displayOptions = false;  // lines: markers drawn at each point
  bool onSecondaryAxis = false;
  std::vector<ChartPoint> points;
  // Pies with more than one series: each pie's own title lines.
  std::vector<std::string> pieTitles;
  int32_t pieLabelPlacement = 0;
};

struct ChartAxis {
  bool visible = true;
  std::string title;
  bool titleVisible = false;
  int32_t labelAngle = 0;
  bool labelAntialiasing = false;
  // Value labels: a printf pattern for the value ("%12.0lf%%"), or money when moneyFormat is set;
  // plain numbers otherwise.
  std::string labelFormat;
  bool moneyFormat = false;
  bool gridLines = true;
};

struct ChartContent {
  std::vector<std::string> titles;
  bool legendVisible = true;
  std::vector<ChartSeries> series;
  ChartAxis xAxis;
  ChartAxis yAxis;
  ChartAxis secondaryYAxis;
  bool secondaryAxisShown = false;
  bool allowZoom = false;
  bool allowScroll = false;
  bool xGridOption = false;
  int32_t tooltipInitialDelayMs = 0;
  int32_t tooltipReshowDelayMs = 0;

  // The categories of the X axis: every series' point arguments, in the order of their points'
  // argument order when every point has one (the earliest a point gives an argument), else in
  // first-seen order.
  std::vector<std::string> Arguments() const;
  void RemoveAllSeries() { series.clear(); }
};
