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
