/*
 * Checks where a chart's texts land, first on single boxes and then on whole charts. Small helpers
 * build the chart content from formulas and measure text at a fixed width, so the results depend
 * on no font or device. That content goes with a window rectangle through ComputeChartLayout, and
 * the checks read the labels and plot area of the layout that comes back. The tests share no
 * state, since each builds its own charts.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/chart/ChartLayout.h"

namespace {

// Seven pixels per byte, whatever the letter: "Date" measures 28.
int32_t Width(const std::string& s) { return static_cast<int32_t>(s.size()) * 7; }

// Sets geometry only; x and y are the corner the text is turned about, its own top-left.
ChartLabel Box(int32_t x, int32_t y, int32_t angle, int32_t width = 40, int32_t height = 14) {
  ChartLabel l;
  l.x = x;
  l.y = y;
  l.angle = angle;
  l.width = width;
  l.height = height;
  return l;
}

// Values run from scale to twice scale and repeat after 11 points, because 37 and 11 share no
// factor: with scale 1000 they start 1000, 1400, 1800, 1100. The pattern must take exactly one
// size_t, and an argument is cut at 63 characters.
ChartSeries Series(const char* name, ChartSeriesStyle style, size_t points, double scale, int32_t angle,
                   const char* argumentPattern = "%02zu/2024") {
  ChartSeries s;
  s.name = name;
  s.style = style;
  s.label.visible = true;
  s.label.angle = angle;
  for (size_t i = 0; i < points; ++i) {
    ChartPoint p;
    char argument[64];
    snprintf(argument, sizeof argument, argumentPattern, i + 1);
    p.argument = argument;
    // Ascending orders keep the categories in the sequence they are made in.
    p.argumentOrder = static_cast<int64_t>(i);
    p.value = scale * (1.0 + static_cast<double>((i * 37) % 11) / 10.0);
    p.labelText = std::to_string(static_cast<long long>(p.value)) + ".00";
    s.points.push_back(p);
  }
  return s;
}

ChartContent Titled(std::vector<ChartSeries> series, int32_t xAngle) {
  ChartContent c;
  c.titles = {"A chart whose title is long enough to be measured"};
  c.series = std::move(series);
  c.xAxis.title = "Date";
  c.xAxis.titleVisible = true;
  c.xAxis.labelAngle = xAngle;
  c.yAxis.title = "Amount";
  c.yAxis.titleVisible = true;
  c.yAxis.moneyFormat = true;
  return c;
}

// Both indexes must lie within labels. The assertion that streams this text evaluates it only when
// it fails, so the starting zeros are not used on an empty list.
std::string Describe(const std::vector<ChartLabel>& labels, size_t a, size_t b) {
  return "\"" + labels[a].text + "\" and \"" + labels[b].text + "\"";
}

}  // namespace

TEST(ChartLabels, OverlapOfTurnedBoxes) {
  struct Case {
    ChartLabel a, b;
    bool overlap;
  } cases[] = {
      {Box(0, 0, 0), Box(39, 0, 0), true},
      {Box(0, 0, 0), Box(40, 0, 0), false},  // touching only
      {Box(0, 0, 0), Box(0, 14, 0), false},
      // Two texts at 45 degrees a little apart: their upright bounds cross, the texts do not.
      {Box(0, 100, 45), Box(22, 100, 45), false},
      {Box(0, 100, 45), Box(12, 100, 45), true},
      // A text turned upright through a flat one.
      {Box(0, 20, 0, 100), Box(50, 60, 90), true},
      {Box(0, 20, 0, 100), Box(110, 60, 90), false},
  };
  // Each pair is tried both ways round, as overlap must not depend on order. For the 45 degree
  // pairs the distance across the text decides: 22 pixels sideways is 22 * 0.707 = 15.6, more than
  // the height of 14, while 12 gives only 8.5.
  for (const Case& c : cases) {
    EXPECT_EQ(c.overlap, ChartLabelsOverlap(c.a, c.b, 0.0)) << c.a.x << "," << c.a.y << "/" << c.b.x << "," << c.b.y;
    EXPECT_EQ(c.overlap, ChartLabelsOverlap(c.b, c.a, 0.0));
  }
  // The corner a label is made from: its text's top-left stays where the point asks.
  const ChartLabel centred = MakeChartLabel(kChartLabelTitle, "t", 40, 14, 0, 100, 10, 0.5, 0.0);
  // Half of the width of 40 is taken off the anchor: 100 - 20 = 80.
  EXPECT_EQ(80, centred.x);
  EXPECT_EQ(10, centred.y);
  const ChartLabel upright = MakeChartLabel(kChartLabelAxisTitle, "t", 40, 14, 90, 8, 200, 0.5, 0.0);
  EXPECT_EQ(8, upright.x);
  // At 90 degrees text reads upwards, so half its length is added: 200 + 20 = 220. It then covers
  // rows 180 to 220 and columns 8 to 22, which holds column 12 but not 30.
  EXPECT_EQ(220, upright.y);
  EXPECT_TRUE(ChartLabelContains(upright, 12, 190, 0));
  EXPECT_FALSE(ChartLabelContains(upright, 30, 190, 0));
}

// Whatever the chart, window size, point count, angles and text lengths, no two of its texts
// overlap and every one stays inside the window.
TEST(ChartLabels, NoTwoTextsOfAChartOverlap) {
  std::vector<std::pair<std::string, ChartContent>> charts;
  charts.push_back({"lines", Titled({Series("Checking", kChartStyleLine, 12, 1000, 45),
                                     Series("Net Worth", kChartStyleLine, 12, 1100, 45),
                                     Series("Savings", kChartStyleLine, 12, 300, 45)},
                                    315)});
  // With 3650 categories in at most 1280 pixels, each has less than half a pixel, so most labels
  // have to be left out.
  charts.push_back({"dense lines", Titled({Series("Daily", kChartStyleLine, 3650, 5000, 45),
                                           Series("Other", kChartStyleLine, 3650, 4000, 45)},
                                          315)});
  ChartContent returns = Titled({Series("Balance", kChartStyleLine, 30, 4000, 315),
                                 Series("Annualized", kChartStyleLine, 30, 900, 45),
                                 Series("Actual", kChartStyleLine, 30, 700, 135),
                                 Series("Broker", kChartStyleLine, 30, 500, 225)},
                                315);
  returns.series[0].onSecondaryAxis = true;
  returns.secondaryAxisShown = true;
  returns.secondaryYAxis.title = "Balance";
  returns.secondaryYAxis.titleVisible = true;
  returns.yAxis.labelFormat = "%12.0lf%%";
  charts.push_back({"returns", returns});
  charts.push_back({"bars", Titled({Series("2024", kChartStyleBar, 12, 150, 315, "%zu/1"),
                                    Series("2025", kChartStyleBar, 12, 160, 45, "%zu/1"),
                                    Series("2026", kChartStyleBar, 12, 170, 135, "%zu/1")},
                                   315)});
  ChartContent budget = Titled({Series("Budget", kChartStyleBar, 9, 2000, 45, "Category number %zu of the budget"),
                                Series("Actual", kChartStyleBar, 9, 2100, 45, "Category number %zu of the budget")},
                               290);
  // With no value labels here, the check for labelled points further down skips this chart by its
  // name, "budget"; the two must stay in step.
  for (ChartSeries& s : budget.series) s.label.visible = false;
  charts.push_back({"budget", budget});
  charts.push_back({"flat", Titled({Series("Flat", kChartStyleSplineArea, 40, 100, 0)}, 0)});
  ChartContent pie = Titled({Series("Shares", kChartStylePie, 14, 100, 0, "Account %zu")}, 0);
  pie.series[0].pieLabelPlacement = 3;
  for (ChartPoint& p : pie.series[0].points) {
    p.legendText = p.argument;
    p.labelText = p.argument + " 12.50%";
  }
  // The twelve other slices are at least 100 each, so 0.01 spans at most about 0.003 of a degree.
  pie.series[0].points[3].value = 0.01;  // slices too thin for their label
  pie.series[0].points[4].value = 0.01;
  charts.push_back({"pie", pie});
  // Copied after the changes above, so both pies have the long label texts and the thin slices.
  ChartContent pies = pie;
  pies.series.push_back(pie.series[0]);
  for (ChartSeries& s : pies.series) {
    s.pieLabelPlacement = 1;
    s.pieTitles = {" ", s.name, " "};
  }
  charts.push_back({"pies", pies});

  const ChartRect sizes[] = {{0, 0, 980, 500}, {0, 0, 640, 400}, {0, 0, 360, 240}, {0, 0, 1280, 800}};
  for (const auto& chart : charts) {
    for (const ChartRect& client : sizes) {
      SCOPED_TRACE(chart.first + " " + std::to_string(client.right) + "x" + std::to_string(client.bottom));
      const ChartLayout layout = ComputeChartLayout(chart.second, client, Width, 14);
      size_t a = 0, b = 0;
      EXPECT_FALSE(FindOverlappingLabels(layout.labels, &a, &b)) << Describe(layout.labels, a, b);
      size_t points = 0, arguments = 0;
      for (const ChartLabel& label : layout.labels) {
        EXPECT_TRUE(ChartLabelInside(label, client.left, client.top, client.right, client.bottom)) << label.text;
        // A comparison adds 1 when true and 0 when false.
        points += label.kind == kChartLabelPoint || label.kind == kChartLabelSlice;
        arguments += label.kind == kChartLabelArgument;
      }
      // The chart still says something: categories on the axis, points or slices labelled.
      if (!layout.pies) EXPECT_GT(arguments, 0u);
      // The 360 pixel window may drop all its point labels; the wider ones must keep at least one.
      if (chart.first != "budget" && client.right >= 640) EXPECT_GT(points, 0u);
    }
  }
}

// The rotated category labels stand between the axis and its title, never on it.
TEST(ChartLabels, TurnedCategoriesLeaveRoomForTheAxisTitle) {
  // A name of 32 characters measures 224 pixels, so drawn whole at 290 degrees it would reach
  // about 215 pixels down in a window of 500.
  ChartContent c = Titled({Series("Budget", kChartStyleBar, 3, 2000, 45, "A category of a very long name %zu")}, 290);
  const ChartLayout layout = ComputeChartLayout(c, {0, 0, 900, 500}, Width, 14);
  const ChartLabel* title = nullptr;
  for (const ChartLabel& l : layout.labels) {
    // The text tells this title from the value axis's "Amount", which is of the same kind. The
    // pointer stays valid because layout is const and outlives it.
    if (l.kind == kChartLabelAxisTitle && l.text == "Date") title = &l;
  }
  // Stops the test here, as title is dereferenced below.
  ASSERT_NE(nullptr, title);
  for (const ChartLabel& l : layout.labels) {
    if (l.kind != kChartLabelArgument) continue;
    double left, top, right, bottom;
    // A turned label's y is only one corner, so its upright bounds are compared instead.
    l.Bounds(&left, &top, &right, &bottom);
    EXPECT_GE(top, layout.plot.bottom);
    EXPECT_LE(bottom, title->y);
  }
}
