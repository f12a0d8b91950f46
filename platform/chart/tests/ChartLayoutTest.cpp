#include <gtest/gtest.h>

#include "platform/chart/ChartLayout.h"

namespace {

ChartContent TwoSeries(ChartSeriesStyle first, ChartSeriesStyle second) {
  ChartContent c;
  c.titles = {"Net Worth"};
  ChartSeries a;
  a.name = "Checking";
  a.style = first;
  ChartSeries b;
  b.name = "Savings";
  b.style = second;
  for (int i = 0; i < 4; ++i) {
    ChartPoint p;
    p.argument = "0" + std::to_string(i + 1) + "/2024";
    p.value = 100.0 * (i + 1);
    a.points.push_back(p);
    p.value = -50.0 * i;
    b.points.push_back(p);
  }
  c.series = {a, b};
  return c;
}

ChartLayout Layout(const ChartContent& c) {
  ChartRect client{0, 0, 640, 400};
  return ComputeChartLayout(
      c, client, [](const std::string& s) { return static_cast<int32_t>(s.size()) * 7; }, 14);
}

}  // namespace

TEST(ChartLayout, NiceScales) {
  struct Case {
    double low, high;
    int32_t ticks;
    double min, max, step;
  } cases[] = {
      {0, 97, 5, 0, 100, 20},
      {12, 97, 5, 0, 100, 20},       // zero always shows
      {-130, 420, 6, -200, 500, 100},
      {0, 0, 5, 0, 1, 0.2},          // nothing to show still gives an axis
      {-0.04, -0.01, 4, -0.04, 0, 0.01},
  };
  for (const Case& c : cases) {
    ChartScale s = ComputeNiceScale(c.low, c.high, c.ticks);
    EXPECT_DOUBLE_EQ(c.min, s.minimum) << c.low << " " << c.high;
    EXPECT_DOUBLE_EQ(c.max, s.maximum) << c.low << " " << c.high;
    EXPECT_NEAR(c.step, s.step, 1e-12) << c.low << " " << c.high;
    EXPECT_DOUBLE_EQ(s.maximum, s.ticks.back());
  }
}

TEST(ChartLayout, AxisTexts) {
  ChartAxis percent;
  percent.labelFormat = "%12.0lf%%";
  EXPECT_EQ("25%", FormatAxisValue(percent, 25.0));
  ChartAxis money;
  money.moneyFormat = true;
  EXPECT_EQ("$1,500", FormatAxisValue(money, 1500.0));
  EXPECT_EQ("$-12.50", FormatAxisValue(money, -12.5));
  EXPECT_EQ("0.5", FormatAxisValue(ChartAxis(), 0.5));
}

TEST(ChartLayout, PartsDoNotOverlapAndValuesMapInside) {
  ChartContent c = TwoSeries(kChartStyleLine, kChartStyleBar);
  ChartLayout l = Layout(c);
  EXPECT_LE(l.title.bottom, l.plot.top);
  EXPECT_LE(l.plot.right, l.legend.left);
  ASSERT_EQ(2u, l.legendEntries.size());
  EXPECT_EQ("Savings", l.legendEntries[1].text);
  EXPECT_EQ(ChartPaletteColour(1), l.legendEntries[1].colour);
  EXPECT_EQ(4u, l.arguments.size());
  EXPECT_EQ(l.plot.bottom, l.YOf(l.scale.minimum, false));
  EXPECT_EQ(l.plot.top, l.YOf(l.scale.maximum, false));
  EXPECT_LT(l.XOf(0), l.XOf(3));
  EXPECT_GE(l.XOf(0), l.plot.left);
  EXPECT_LT(l.XOf(3), l.plot.right);

  const ChartRect& entry = l.legendEntries[1].rect;
  EXPECT_EQ(1, LegendEntryAt(l, entry.left + 3, entry.top + 3));
  EXPECT_EQ(-1, LegendEntryAt(l, l.plot.left + 1, l.plot.top + 1));

  size_t series = 9, point = 9;
  ASSERT_TRUE(PointAt(c, l, l.XOf(2) + 2, l.YOf(300.0, false) - 2, 6, &series, &point));
  EXPECT_EQ(0u, series);
  EXPECT_EQ(2u, point);
  EXPECT_FALSE(PointAt(c, l, l.plot.left + 1, l.plot.top + 1, 6, &series, &point));
}

TEST(ChartLayout, PiesShareTheWidth) {
  ChartContent c = TwoSeries(kChartStylePie, kChartStylePie);
  c.series[0].pieTitles = {" ", "Checking", " "};
  ChartLayout l = Layout(c);
  ASSERT_TRUE(l.pies);
  ASSERT_EQ(2u, l.pieRects.size());
  EXPECT_LE(l.pieRects[0].right, l.pieRects[1].left);
  EXPECT_EQ(l.pieRects[0].Width(), l.pieRects[0].Height());
  EXPECT_EQ(4u, l.legendEntries.size());  // a pie's legend lists its slices
}

// Arguments with an order of their own stand in that order, the earliest any point gives them;
// without one they keep the order they were first added in.
TEST(ChartLayout, ArgumentsInTheirOrder) {
  ChartContent c;
  ChartSeries a, b;
  auto point = [](const char* argument, int64_t order) {
    ChartPoint p;
    p.argument = argument;
    p.argumentOrder = order;
    return p;
  };
  a.points = {point("Mar", 3), point("Apr", 4)};
  b.points = {point("Jan", 1), point("Feb", 2), point("Mar", 3), point("Apr", 4)};
  c.series = {a, b};
  EXPECT_EQ((std::vector<std::string>{"Jan", "Feb", "Mar", "Apr"}), c.Arguments());
  c.series[1].points[0].argumentOrder = INT64_MIN;  // one without: first seen
  EXPECT_EQ((std::vector<std::string>{"Mar", "Apr", "Jan", "Feb"}), c.Arguments());
}

// A line drawn over another (the same balances) leaves the one below visible: the covered line
// is wider with larger markers, and each line has a marker shape of its own.
TEST(ChartLayout, ACoveredLineStaysVisible) {
  ChartContent c = TwoSeries(kChartStyleLine, kChartStyleLine);
  ChartSeries third = c.series[0];
  third.name = "Net Worth";
  c.series.push_back(third);  // the same values as the first, drawn after it
  ChartLayout l = Layout(c);
  ASSERT_EQ(3u, l.looks.size());
  EXPECT_GT(l.looks[0].lineWidth, l.looks[2].lineWidth);
  EXPECT_GT(l.looks[0].markerRadius, l.looks[2].markerRadius);
  EXPECT_EQ(l.looks[1].lineWidth, l.looks[2].lineWidth);  // a line of its own is not widened
  EXPECT_NE(l.looks[0].marker, l.looks[1].marker);
  EXPECT_NE(l.looks[0].marker, l.looks[2].marker);
  EXPECT_NE(l.looks[1].marker, l.looks[2].marker);
}

// A bar's value label stands beyond the end of its bar, whatever way its angle points: up from
// a bar above zero, down from one below, never over its own bar or a neighbour's, where it
// would read as that bar's value.
TEST(ChartLayout, BarLabelsStandBeyondTheirBars) {
  for (int32_t angle : {0, 45, 75, 195, 270, 315}) {
    for (double value : {100.0, -100.0}) {
      SCOPED_TRACE(std::to_string(angle) + " " + std::to_string(value));
      ChartContent c;
      for (const char* name : {"2024", "2025", "2026"}) {
        ChartSeries s;
        s.name = name;
        s.style = kChartStyleBar;
        s.label.visible = true;
        s.label.angle = angle;
        for (const char* month : {"1/1", "2/1", "3/1"}) {
          ChartPoint p;
          p.argument = month;
          p.value = value;
          p.labelText = "9.00";
          s.points.push_back(p);
        }
        c.series.push_back(s);
      }
      // A line three times as far from zero leaves room beyond the bars' ends.
      ChartSeries room = c.series[0];
      room.name = "Room";
      room.style = kChartStyleLine;
      room.label.visible = false;
      for (ChartPoint& p : room.points) p.value = 3 * value;
      c.series.push_back(room);
      const ChartLayout l = Layout(c);
      std::vector<ChartLabel> bars;
      for (size_t si = 0; si < 3; ++si) {
        for (size_t a = 0; a < l.arguments.size(); ++a) {
          const int32_t end = l.YOf(value, false), base = l.YOf(0.0, false);
          const int32_t top = std::min(end, base), bottom = std::max(end, base);
          bars.push_back(MakeChartLabel(kChartLabelTitle, "", l.BarWidth(), bottom - top, 0, l.BarLeft(a, si), top, 0, 0));
        }
      }
      int placed = 0;
      for (const ChartLabel& label : l.labels) {
        if (label.kind != kChartLabelPoint) continue;
        ++placed;
        for (const ChartLabel& bar : bars) EXPECT_FALSE(ChartLabelsOverlap(label, bar, 0)) << label.series << "/" << label.point;
      }
      EXPECT_EQ(9, placed);
    }
  }
}

// Bar labels stay between the value axes: a label that would lead from the first bar across the
// axis line, between the axis's values, goes another way (as in the three-year comparison).
TEST(ChartLayout, BarLabelsStayBetweenTheValueAxes) {
  ChartContent c;
  const int32_t angles[] = {315, 75, 195};
  for (int y = 0; y < 3; ++y) {
    ChartSeries s;
    s.name = "Groceries " + std::to_string(2024 + y);
    s.style = kChartStyleBar;
    s.label.visible = true;
    s.label.angle = angles[y];
    for (int m = 1; m <= 12; ++m) {
      ChartPoint p;
      p.argument = std::to_string(m) + "/1";
      const int whole = 337 + 2 * ((m * 7 + y * 3) % 11);
      p.value = whole + 0.15;
      p.labelText = std::to_string(whole) + ".15";
      s.points.push_back(p);
    }
    c.series.push_back(s);
  }
  c.yAxis.moneyFormat = true;
  const ChartLayout l = ComputeChartLayout(
      c, ChartRect{0, 0, 1237, 640}, [](const std::string& s) { return static_cast<int32_t>(s.size()) * 6; }, 13);
  int placed = 0;
  for (const ChartLabel& label : l.labels) {
    if (label.kind != kChartLabelPoint) continue;
    ++placed;
    EXPECT_TRUE(ChartLabelInside(label, l.plot.left, 0, l.plot.right, l.plot.bottom)) << label.series << "/" << label.point;
  }
  EXPECT_GT(placed, 24);
}

// A point at the top of the plot keeps its label: where the way down is taken (by the secondary
// axis's values beside the last point), it leads up into the room under the chart's title.
TEST(ChartLayout, ThePointAtTheTopKeepsItsLabel) {
  ChartContent c;
  c.titles = {"Brokerage Rate of Return"};
  ChartSeries balance;
  balance.name = "Investment Balance";
  balance.style = kChartStyleLine;
  balance.onSecondaryAxis = true;
  balance.label.visible = true;
  balance.label.angle = 315;
  for (int m = 1; m <= 12; ++m) {
    ChartPoint p;
    p.argument = std::to_string(m) + "/2026";
    p.value = 11392 + 500 * (m - 1) + (m == 12 ? 28 : 0);
    p.labelText = m == 12 ? "16,920.00" : "1" + std::to_string(m % 10) + ",000.00";
    balance.points.push_back(p);
  }
  c.series = {balance};
  c.secondaryAxisShown = true;
  c.secondaryYAxis.moneyFormat = true;
  const ChartLayout l = ComputeChartLayout(
      c, ChartRect{0, 0, 1237, 640}, [](const std::string& s) { return static_cast<int32_t>(s.size()) * 7; }, 13);
  bool last = false;
  for (const ChartLabel& label : l.labels) last = last || (label.kind == kChartLabelPoint && label.point == 11);
  EXPECT_TRUE(last);
  size_t a = 0, b = 0;
  EXPECT_FALSE(FindOverlappingLabels(l.labels, &a, &b)) << l.labels[a].text << " / " << l.labels[b].text;
}
