/*
 * Checks what the populator makes of hand-filled series: styles, colours, points, labels and
 * tooltips in the chart content. No book is needed, as each test sets the bins itself and then
 * calls a Populate method, which takes the series from the data manager in the order they were
 * created. Area transparency and label angles are applied afterwards to content that is already
 * populated.
 */
#include <gtest/gtest.h>

#include "reports/core/ChartPopulator.h"
#include "reports/core/tests/ChartTestBook.h"

namespace {

class ChartPopulatorTest : public ::testing::Test {
 protected:
  // Return values are a tenth of the values and counts equal the bin index, so a test can tell
  // which field was drawn. Bins beyond the given values stay visible and still produce points.
  // Each series needs its own key, since a known key returns the existing series.
  CChartDataSeriesEntry* Monthly(const char* label, int64_t key, std::vector<double> values) {
    CChartDataSeriesEntry* s = data.GetOrCreateDateSeries(
        label, key, LocalDate(2024, 1, 1, 0), LocalDate(2024, 12, 31, 23), kChartIntervalMonth);
    for (size_t i = 0; i < values.size() && i < s->BinCount(); ++i) {
      s->Bins()[i]->Value = values[i];
      s->Bins()[i]->ReturnValue = values[i] / 10;
      s->Bins()[i]->Count = static_cast<int32_t>(i);
    }
    return s;
  }

  CChartDataManager data{nullptr};
  ChartContent content;
  CChartPopulator populator{&content, &data};
};

}  // namespace

TEST_F(ChartPopulatorTest, SeriesPointsTextsAndColours) {
  CChartDataSeriesEntry* money = Monthly("Spent", 1, {1234.5, -20});
  money->OwnColour = true;
  money->Colour = ChartRgb(224, 32, 0);
  money->LineDash = 5;
  CChartDataSeriesEntry* rate = Monthly("Rate", 2, {50, 60});
  CChartDataSeriesEntry* hidden = Monthly("Hidden", 3, {});
  for (const auto& bin : hidden->Bins()) bin->Visible = false;
  money->Bins()[2]->Visible = false;

  // The series passed along with a code of its own is drawn apart from the rest: rate becomes bars
  // of its return value while the others are lines.
  ASSERT_TRUE(populator.PopulateSeries(kChartCodeLine, nullptr, 0, rate, kChartCodeReturnBar));
  ASSERT_EQ(3u, content.series.size());
  const ChartSeries& m = content.series[0];
  EXPECT_EQ("Spent", m.name);
  EXPECT_EQ(kChartStyleLine, m.style);
  EXPECT_TRUE(m.hasColour);
  // The colour gains full opacity in the top byte: 224, 32, 0 becomes FF E0 20 00.
  EXPECT_EQ(0xFFE02000u, m.colour);
  EXPECT_EQ(5, m.dashStyle);
  EXPECT_EQ(11u, m.points.size());  // the invisible bin is left out
  EXPECT_EQ("01/2024", m.points[0].argument);
  EXPECT_EQ("1,234.50", m.points[0].labelText);
  EXPECT_EQ("Spent 01/2024 [$1,234.50]", m.points[0].tooltipText);
  EXPECT_EQ("Spent 02/2024 [$-20.00]", m.points[1].tooltipText);

  const ChartSeries& r = content.series[1];
  EXPECT_EQ(kChartStyleBar, r.style);
  EXPECT_FALSE(r.hasColour);  // palette colour
  EXPECT_EQ("{V}%", r.label.format);
  EXPECT_DOUBLE_EQ(6.0, r.points[1].value);
  EXPECT_EQ("6.00%", r.points[1].labelText);
  EXPECT_EQ("Rate 02/2024 [6.00%]", r.points[1].tooltipText);

  // a series whose bins are all hidden keeps its legend entry, without points
  EXPECT_EQ("Hidden", content.series[2].name);
  EXPECT_TRUE(content.series[2].points.empty());
  EXPECT_EQ(400, content.tooltipInitialDelayMs);
}

TEST_F(ChartPopulatorTest, HighlightSecondaryAxisAndTrend) {
  Monthly("Balance", 7, {1, 2, 3});
  CChartDataSeriesEntry* special = Monthly("Return", 8, {10, 20});
  data.AddTrendLine(data.GetSeries(7), kTrendValue);
  // Set before populating, since that is when the series gets its colour.
  populator.SetHighlightedKey(7);
  EXPECT_EQ(7, populator.FindSeriesForLegendEntry("Balance"));
  EXPECT_EQ(-1, populator.FindSeriesForLegendEntry("Nothing"));
  ASSERT_TRUE(populator.PopulateSeries(kChartCodeSplineArea, special, kChartCodeReturnLine));
  EXPECT_EQ(kChartHighlightColour, content.series[0].colour);
  EXPECT_EQ(kChartStyleSplineArea, content.series[0].style);
  EXPECT_TRUE(content.series[1].onSecondaryAxis);
  EXPECT_EQ(kChartStyleLine, content.series[1].style);
  EXPECT_TRUE(content.secondaryAxisShown);
  ASSERT_TRUE(populator.AddTrendLineSeries(false));
  const ChartSeries& trend = content.series.back();
  EXPECT_EQ("Trend Line", trend.name);
  EXPECT_EQ(kChartTrendColour, trend.colour);
  EXPECT_FALSE(trend.markerVisible);
  // Balance was given values in three bins only, yet the trend covers all twelve of its months.
  EXPECT_EQ(12u, trend.points.size());

  populator.ApplyAreaStyle();
  EXPECT_EQ(80, content.series[0].transparency);
  EXPECT_EQ(0, content.series[1].transparency);  // a line has no area
  populator.SetStaggeredLabelAngles(300);
  EXPECT_EQ(300, content.series[0].label.angle);
  // Labels of the second series are turned 120 degrees further, and 420 wraps round to 60.
  EXPECT_EQ((300 + 120) % 360, content.series[1].label.angle);
}

TEST_F(ChartPopulatorTest, PiesDrawEveryBin) {
  CChartDataSeriesEntry* s = Monthly("Slices", 1, {5, 7, 9});
  s->Bins()[1]->Visible = false;
  // The special slice follows the count and not the value: this bin was given no value, but its
  // count of 30 beats the 2 set by the helper.
  s->Bins()[3]->Count = 30;  // the busiest bin
  ASSERT_TRUE(populator.PopulatePie(kPointValue));
  const ChartSeries& pie = content.series[0];
  EXPECT_EQ(kChartStylePie, pie.style);
  EXPECT_EQ(3, pie.pieLabelPlacement);
  ASSERT_EQ(12u, pie.points.size());
  // The bin value itself is printed with a percent sign; it is not the share of 5 in the sum of
  // 21.
  EXPECT_EQ("01/2024  5.00%", pie.points[0].labelText);
  EXPECT_EQ("02/2024", pie.points[1].labelText);  // hidden: its label only
  EXPECT_TRUE(pie.points[3].special);
  EXPECT_FALSE(pie.points[0].special);
}

TEST_F(ChartPopulatorTest, BudgetPoints) {
  CChartDataSeriesEntry* s = Monthly("Budget", 6171, {100, 200});
  s->Presentation = 6;
  s->OwnColour = true;
  s->Colour = ChartRgb(0, 0, 220);
  // The bin is given only the address, so the item must live until PopulateBudget has read it.
  CBudgetItem item;
  s->Bins()[0]->BudgetItem = &item;
  s->Bins()[0]->Days = 150;
  s->Bins()[0]->BudgetFlag = true;
  s->Bins()[0]->SecondValue = 80;
  ASSERT_TRUE(populator.PopulateBudget(kPointBudgetBars));
  const ChartSeries& bars = content.series[0];
  EXPECT_EQ(kChartStyleBar, bars.style);
  EXPECT_EQ("01/2024\nBudget: $100.00\nActual: $80.00", bars.points[0].tooltipText);
  EXPECT_EQ("", bars.points[1].tooltipText);  // no budget item: no tooltip
  // Without a budget item the bar still takes the series colour, 220 being DC in hex.
  EXPECT_EQ(0xFF0000DCu, bars.points[1].colour);
}

// The X axis runs in date order whatever order the series add their dates in: a first series
// whose early bins are hidden does not push the dates only a later series shows to the end.
TEST_F(ChartPopulatorTest, TheXAxisRunsInDateOrder) {
  CChartDataSeriesEntry* late = Monthly("Late", 1, {1, 2, 3, 4, 5, 6});
  Monthly("Early", 2, {1, 2, 3, 4, 5, 6});
  // Only May and June of the first series stay visible. Taken in the order the series add them,
  // the axis would begin 05, 06, 01.
  for (size_t i = 0; i < 4; ++i) late->Bins()[i]->Visible = false;
  for (size_t i = 6; i < 12; ++i) late->Bins()[i]->Visible = false;
  ASSERT_TRUE(populator.PopulateSeries(kChartCodeLine));
  // The trend line comes from the same mostly hidden series and is added after the other points,
  // so it must leave the date order intact too.
  data.AddTrendLine(late, kTrendValue);
  populator.AddTrendLineSeries(false);
  const std::vector<std::string> arguments = content.Arguments();
  ASSERT_EQ(12u, arguments.size());
  EXPECT_EQ("05/2024", content.series[0].points[0].argument);
  for (size_t i = 0; i < 12; ++i) {
    char expected[16];
    snprintf(expected, sizeof expected, "%02zu/2024", i + 1);
    EXPECT_EQ(expected, arguments[i]);
  }
}
