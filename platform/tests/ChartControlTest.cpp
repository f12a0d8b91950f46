// The chart control under Wine: each series style, the legend and its clicks, the secondary
// axis, the highlight, a point's tooltip, the spacing of slanted texts and the halo round point
// labels, read back from captured pixels and real input.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/harness/GuiHarness.h"
#include "platform/kit/XTPChartControl.h"
#include "platform/tests/ChartLabelChecks.h"

namespace {

const uint32_t kRed = 0xFFDC1E1E, kBlue = 0xFF1E3CDC, kGreen = 0xFF1EA03C, kGold = 0xFFD6C714;

COLORREF Ref(uint32_t argb) { return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF); }

ChartSeries Series(const char* name, ChartSeriesStyle style, uint32_t colour, std::vector<double> values) {
  ChartSeries s;
  s.name = name;
  s.style = style;
  s.hasColour = true;
  s.colour = colour;
  for (size_t i = 0; i < values.size(); ++i) {
    ChartPoint p;
    p.argument = "0" + std::to_string(i + 1) + "/2024";
    p.value = values[i];
    p.labelText = std::to_string(static_cast<int>(values[i]));
    p.tooltipText = std::string(name) + " " + p.argument;
    s.points.push_back(p);
  }
  return s;
}

const ChartLabel* PointLabel(const ChartLayout& layout, size_t series, size_t point) {
  for (const ChartLabel& l : layout.labels) {
    if (l.kind == kChartLabelPoint && l.series == series && l.point == point) return &l;
  }
  return nullptr;
}

class ClickRecorder : public CXTPChartControl {
 public:
  std::vector<int32_t> clicked;

 protected:
  void OnLegendClicked(int32_t entry, CPoint) override { clicked.push_back(entry); }
};

// Moves the real pointer to a client point of the window, through the system's input path.
void MovePointer(HWND window, int x, int y) {
  POINT p = {x, y};
  ::ClientToScreen(window, &p);
  ::SetCursorPos(p.x - 1, p.y);
  INPUT input = {};
  input.type = INPUT_MOUSE;
  input.mi.dx = 1;
  input.mi.dy = 0;
  input.mi.dwFlags = MOUSEEVENTF_MOVE;
  ::SendInput(1, &input, sizeof input);
}

void ClickPointer(HWND window, int x, int y) {
  MovePointer(window, x, y);
  INPUT input[2] = {};
  input[0].type = input[1].type = INPUT_MOUSE;
  input[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  input[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  ::SendInput(2, input, sizeof input[0]);
}

class ChartControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host.CreateEx(0, nullptr, "chart host", WS_POPUP | WS_VISIBLE, CRect(40, 40, 700, 460), nullptr, 0));
    ASSERT_TRUE(chart.Create(WS_VISIBLE, CRect(0, 0, 660, 420), &host, 100));
  }
  gui::Picture Show() {
    chart.Refresh();
    chart.UpdateWindow();
    return gui::Capture(chart.m_hWnd, true);
  }
  RECT Plot() {
    const ChartRect& r = chart.GetLayout().plot;
    return RECT{r.left, r.top, r.right, r.bottom};
  }

  CWnd host;
  ClickRecorder chart;
};

}  // namespace

TEST_F(ChartControlTest, EveryStyleDrawsInItsColour) {
  ChartContent& c = chart.GetContent();
  c.titles = {"Styles"};
  c.series = {Series("Line", kChartStyleLine, kRed, {10, 40, 20, 30}),
              Series("Bars", kChartStyleBar, kBlue, {15, 25, 35, 5}),
              Series("Area", kChartStyleArea, kGreen, {5, 10, 5, 10}),
              Series("Spline", kChartStyleSplineArea, kGold, {2, 4, 3, 2})};
  gui::Picture picture = Show();
  const RECT plot = Plot();
  EXPECT_GT(picture.CountColor(plot, Ref(kRed)), 100);
  EXPECT_GT(picture.CountColor(plot, Ref(kBlue)), 500);
  EXPECT_GT(picture.CountColor(plot, Ref(kGreen)), 300);
  EXPECT_GT(picture.CountColor(plot, Ref(kGold)), 100);
  // the legend carries each series' swatch
  const ChartLayout& l = chart.GetLayout();
  ASSERT_EQ(4u, l.legendEntries.size());
  const ChartRect& e = l.legendEntries[1].rect;
  EXPECT_EQ(Ref(kBlue), picture.ColorAt(e.left + 8, (e.top + e.bottom) / 2));
}

TEST_F(ChartControlTest, SecondaryAxisAndHighlight) {
  ChartContent& c = chart.GetContent();
  c.series = {Series("Balance", kChartStyleBar, kChartHighlightColour, {1000, 2000, 1500}),
              Series("Return", kChartStyleLine, kRed, {5, -3, 8})};
  c.series[1].onSecondaryAxis = true;
  c.secondaryAxisShown = true;
  c.secondaryYAxis.labelFormat = "%12.0lf%%";
  gui::Picture picture = Show();
  const RECT plot = Plot();
  EXPECT_GT(picture.CountColor(plot, RGB(0, 255, 255)), 500);  // the highlighted series is cyan
  const ChartLayout& l = chart.GetLayout();
  ASSERT_TRUE(l.hasSecondary);
  // the secondary axis' ticks are written right of the plot, left of the legend
  RECT labels = {plot.right + 2, plot.top, l.legend.left, plot.bottom};
  EXPECT_LT(picture.CountColor(labels, RGB(255, 255, 255)), (labels.right - labels.left) * (labels.bottom - labels.top));
  // the return line is drawn against its own scale: its highest point is near the plot's top
  EXPECT_LT(l.YOf(8, true), l.YOf(8, false));
}

TEST_F(ChartControlTest, LegendClicksAndTooltipsThroughRealInput) {
  ChartContent& c = chart.GetContent();
  c.series = {Series("Income", kChartStyleLine, kGreen, {10, 20, 30}),
              Series("Expenses", kChartStyleLine, kRed, {5, 15, 10})};
  Show();
  host.SetForegroundWindow();
  const ChartLayout& l = chart.GetLayout();
  const ChartRect& second = l.legendEntries[1].rect;
  ClickPointer(chart.m_hWnd, second.left + 30, (second.top + second.bottom) / 2);
  ASSERT_TRUE(gui::PumpUntil([&] { return !chart.clicked.empty(); }));
  EXPECT_EQ(1, chart.clicked.front());
  EXPECT_EQ("Expenses", chart.GetLegendEntryText(1));

  MovePointer(chart.m_hWnd, l.XOf(1), l.YOf(20, false));
  ASSERT_TRUE(gui::PumpUntil([&] { return !chart.GetShownTooltip().empty(); }));
  EXPECT_EQ("Income 02/2024", chart.GetShownTooltip());
  MovePointer(chart.m_hWnd, l.plot.left + 2, l.plot.top + 2);
  ASSERT_TRUE(gui::PumpUntil([&] { return chart.GetShownTooltip().empty(); }));
}

TEST_F(ChartControlTest, PiesDrawEverySlice) {
  ChartContent& c = chart.GetContent();
  ChartSeries pie = Series("Spending", kChartStylePie, 0, {50, 30, 20});
  pie.hasColour = false;
  pie.points[0].hasColour = true;
  pie.points[0].colour = kRed;
  pie.points[1].hasColour = true;
  pie.points[1].colour = kBlue;
  pie.points[2].hasColour = true;
  pie.points[2].colour = kGreen;
  pie.points[0].special = true;
  for (ChartPoint& p : pie.points) p.legendText = p.argument;
  c.series = {pie};
  gui::Picture picture = Show();
  const ChartRect& r = chart.GetLayout().pieRects.at(0);
  RECT area = {r.left - 20, r.top - 20, r.right + 20, r.bottom + 20};
  const int red = picture.CountColor(area, Ref(kRed));
  const int blue = picture.CountColor(area, Ref(kBlue));
  const int green = picture.CountColor(area, Ref(kGreen));
  EXPECT_GT(red, blue);  // slices in proportion to their values
  EXPECT_GT(blue, green);
  EXPECT_GT(green, 100);
  EXPECT_EQ(3u, chart.GetLayout().legendEntries.size());
}

// Two lines of the same values: the one drawn first still shows around the one over it.
TEST_F(ChartControlTest, ALineUnderAnotherStaysVisible) {
  ChartContent& c = chart.GetContent();
  c.series = {Series("Checking", kChartStyleLine, kRed, {10, 40, 20, 30}),
              Series("Net Worth", kChartStyleLine, kBlue, {10, 40, 20, 30})};
  gui::Picture picture = Show();
  const RECT plot = Plot();
  EXPECT_GT(picture.CountColor(plot, Ref(kBlue)), 200);
  EXPECT_GT(picture.CountColor(plot, Ref(kRed)), 200);
}

// A single pie's slices are named in two columns beside it, each led to its slice; several pies
// name their slices inside them where the text fits. Either way no text covers another.
TEST_F(ChartControlTest, PieSlicesCarryTheirLabels) {
  ChartContent& c = chart.GetContent();
  ChartSeries pie = Series("Accounts", kChartStylePie, 0, {40, 25, 12, 8, 6, 4, 3, 1, 0.5, 0.5});
  pie.hasColour = false;
  pie.pieLabelPlacement = 3;
  for (ChartPoint& p : pie.points) {
    p.legendText = "Account " + p.argument;
    p.labelText = p.legendText + " " + std::to_string((int)p.value) + ".00%";
  }
  c.titles = {"Distribution"};
  c.series = {pie};
  Show();
  size_t slices = 0;
  for (const ChartLabel& l : chart.GetLayout().labels) slices += l.kind == kChartLabelSlice;
  EXPECT_GE(slices, 8u);
  EXPECT_EQ(slices, chart.GetLayout().connectors.size());
  ExpectLabelsClearAndDrawnWhereLaidOut(&chart);

  ChartSeries second = pie;
  for (ChartSeries* s : {&pie, &second}) {
    s->pieLabelPlacement = 1;
    s->pieTitles = {" ", s->name, " "};
  }
  c.series = {pie, second};
  Show();
  slices = 0;
  for (const ChartLabel& l : chart.GetLayout().labels) slices += l.kind == kChartLabelSlice;
  EXPECT_GE(slices, 2u);
  ExpectLabelsClearAndDrawnWhereLaidOut(&chart);
}

// A slanted text keeps its glyphs' spacing: texts of full stops as point labels at 45 degrees
// and as categories at 315 show their stops one advance apart along the baseline. GDI's own
// turned font puts each glyph on a whole pixel of its own, which along a slant lie 1.4 pixels
// apart, and spaced such stops 2.8 and 4.2 pixels apart ("19,20 0.00").
TEST_F(ChartControlTest, SlantedTextsKeepTheirGlyphsEvenlySpaced) {
  ChartContent& c = chart.GetContent();
  c.series = {Series("Line", kChartStyleLine, kRed, {10, 40})};
  c.series[0].label.visible = true;
  c.series[0].label.angle = 45;
  c.series[0].points[0].argument = "...........";
  c.series[0].points[1].argument = "............";
  for (ChartPoint& p : c.series[0].points) p.labelText = "..............";
  c.xAxis.labelAngle = 315;
  const gui::Picture picture = Show();
  int slanted = 0;
  for (const ChartLabel& label : chart.GetLayout().labels) {
    if (label.angle % 90 == 0) continue;
    SCOPED_TRACE(label.angle);
    ++slanted;
    // The stops: runs of the text colour's pixels that touch, each at its mean place along the
    // baseline.
    double ox, oy, ux, uy;
    ChartLabelPointAt(label, 0, 0, &ox, &oy);
    ChartLabelPointAt(label, 1, 0, &ux, &uy);
    ux -= ox;
    uy -= oy;
    double left, top, right, bottom;
    label.Bounds(&left, &top, &right, &bottom);
    const int x0 = std::max(0, (int)left - 1), y0 = std::max(0, (int)top - 1);
    const int x1 = std::min(picture.width, (int)right + 2), y1 = std::min(picture.height, (int)bottom + 2);
    std::vector<char> seen((size_t)(x1 - x0) * (y1 - y0), 0);
    auto ink = [&](int x, int y) {
      return x >= x0 && y >= y0 && x < x1 && y < y1 && !seen[(size_t)(y - y0) * (x1 - x0) + (x - x0)] &&
             picture.ColorAt(x, y) == CXTPChartControl::kLabelColour && ChartLabelContains(label, x + 0.5, y + 0.5, 1.5);
    };
    std::vector<double> stops;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        if (!ink(x, y)) continue;
        std::vector<POINT> todo = {{x, y}};
        seen[(size_t)(y - y0) * (x1 - x0) + (x - x0)] = 1;
        double sum = 0;
        int count = 0;
        while (!todo.empty()) {
          const POINT p = todo.back();
          todo.pop_back();
          sum += (p.x + 0.5 - ox) * ux + (p.y + 0.5 - oy) * uy;
          ++count;
          for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
              if (!ink(p.x + dx, p.y + dy)) continue;
              seen[(size_t)(p.y + dy - y0) * (x1 - x0) + (p.x + dx - x0)] = 1;
              todo.push_back({p.x + dx, p.y + dy});
            }
          }
        }
        stops.push_back(sum / count);
      }
    }
    std::sort(stops.begin(), stops.end());
    ASSERT_EQ(label.text.size(), stops.size()) << label.text;
    const double advance = (double)label.width / label.text.size();
    for (size_t i = 1; i < stops.size(); ++i) {
      EXPECT_NEAR(advance, stops[i] - stops[i - 1], 0.75) << label.text << ": the stops " << i - 1 << " and " << i;
    }
  }
  EXPECT_GE(slanted, 3);
  ExpectLabelsClearAndDrawnWhereLaidOut(&chart);
}

// A line that runs under a point label stops a pixel short of its glyphs: a halo of the
// background lies round every stroke, upright, turned and slanted, so no pixel of the line
// touches one of the text.
TEST_F(ChartControlTest, LinesUnderAPointLabelStopShortOfItsGlyphs) {
  for (int32_t angle : {0, 45, 270}) {
    SCOPED_TRACE(angle);
    ChartContent& c = chart.GetContent();
    c.series = {Series("Labelled", kChartStyleLine, kBlue, {50, 50, 50}),
                Series("Under", kChartStyleLine, kRed, {50, 50, 50, 100})};  // 100 holds the scale
    c.series[0].label.visible = true;
    c.series[0].label.angle = angle;
    Show();
    ASSERT_NE(nullptr, PointLabel(chart.GetLayout(), 0, 1));
    const ChartLabel kept = *PointLabel(chart.GetLayout(), 0, 1);
    // The red line moved to run through the middle of the label.
    double cx, cy;
    ChartLabelPointAt(kept, kept.width / 2.0, kept.height / 2.0, &cx, &cy);
    const ChartLayout& l = chart.GetLayout();
    const double through = l.scale.minimum + (l.plot.bottom - cy) / l.plot.Height() * (l.scale.maximum - l.scale.minimum);
    for (int i = 0; i < 3; ++i) c.series[1].points[i].value = through;
    const gui::Picture picture = Show();
    const ChartLabel* again = PointLabel(chart.GetLayout(), 0, 1);
    ASSERT_TRUE(again != nullptr && again->x == kept.x && again->y == kept.y) << "the label stays where it was";
    const COLORREF red = Ref(kRed);
    double left, top, right, bottom;
    kept.Bounds(&left, &top, &right, &bottom);
    int ink = 0, redBeside = 0, redInBox = 0;
    for (int y = (int)top - 1; y <= (int)bottom + 1; ++y) {
      for (int x = (int)left - 1; x <= (int)right + 1; ++x) {
        const COLORREF p = picture.ColorAt(x, y);
        redInBox += p == red && ChartLabelContains(kept, x + 0.5, y + 0.5, 0);
        if (p != CXTPChartControl::kLabelColour) continue;
        ++ink;
        for (int dy = -1; dy <= 1; ++dy) {
          for (int dx = -1; dx <= 1; ++dx) {
            const COLORREF n = picture.ColorAt(x + dx, y + dy);
            redBeside += GetRValue(n) > 150 && GetGValue(n) < 120;
          }
        }
      }
    }
    EXPECT_GT(ink, 20);
    EXPECT_GT(redInBox, 0) << "the line runs under the label";
    EXPECT_EQ(0, redBeside) << "pixels of the line touching the text";
  }
  ExpectLabelsClearAndDrawnWhereLaidOut(&chart);
}
