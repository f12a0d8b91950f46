// Populating and painting a chart of 8 series x 3,650 daily points (ten years) under Wine: the
// populator's hand-over of the data model to the control, the layout and a full paint of the
// window, and a paint after a legend highlight. Each step is the median of several runs.
//   chart_paint_bench [--runs=N] [--out=FILE.md]
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "foundation/DateTime.h"
#include "platform/harness/GuiHarness.h"
#include "platform/kit/XTPChartControl.h"
#include "reports/core/ChartPopulator.h"

namespace {

// Reads the performance counter as milliseconds. The frequency is asked for once and kept in the
// static, since it doesn't change while the system runs. The zero point is arbitrary, so only the
// difference of two calls means anything.
double Now() {
  static LARGE_INTEGER frequency = {};
  if (!frequency.QuadPart) ::QueryPerformanceFrequency(&frequency);
  LARGE_INTEGER t;
  ::QueryPerformanceCounter(&t);
  return (double)t.QuadPart * 1000.0 / (double)frequency.QuadPart;
}

// Takes its own copy, so sorting leaves the caller's runs in order. With an even count it returns
// the upper of the two middle values: for 4 runs, index 2, the third smallest. The vector must not
// be empty.
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

const int kSeries = 8;
const int kDays = 3650;
// One day in FILETIME units of 100 nanoseconds: 86,400 seconds times 10,000,000.
const int64_t kDay = 864000000000LL;

}  // namespace

int main(int argc, char** argv) {
  int runs = 7;
  std::string out;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Text that is no number reads as 0 and is raised to 1, so Median has at least one value.
    if (a.rfind("--runs=", 0) == 0) runs = std::max(1, std::atoi(a.c_str() + 7));
    if (a.rfind("--out=", 0) == 0) out = a.substr(6);
  }
  CXTPChartControl chart;
  chart.Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 1280, 800), nullptr, 0);
  gui::PumpPending();
  CChartDataManager data(nullptr);
  CChartPopulator populator(&chart.GetContent(), &data);
  const int64_t end = GetCurrentFileTime();
  // One day less than kDays, because the first and the last day both count as points.
  const int64_t start = end - (int64_t)(kDays - 1) * kDay;
  for (int s = 0; s < kSeries; ++s) {
    CChartDataSeriesEntry* series = data.GetOrCreateDateSeries(
        CKeelString(("Series " + std::to_string(s + 1)).c_str()), s + 1, start, end, kChartIntervalDay);
    double value = 1000.0 * (s + 1);
    for (size_t b = 0; b < series->BinCount(); ++b) {
      // A fixed pseudo-random step between -99.5 and 99.5, so every run draws the same curves. For
      // s = 0 and b = 1, 7919 % 200 is 119 and the step is 19.5.
      value += ((b * 7919 + s * 104729) % 200) - 99.5;
      series->Bins()[b]->Value = value;
    }
  }
  const size_t points = data.Series().empty() ? 0 : data.Series()[0]->BinCount();
  // Drawn into an off-screen picture of the window's size, as the window paints itself.
  const CRect client(0, 0, 1280, 800);
  HDC screen = ::GetDC(nullptr);
  HDC memory = ::CreateCompatibleDC(screen);
  HBITMAP bitmap = ::CreateCompatibleBitmap(screen, client.Width(), client.Height());
  // The previous bitmap is kept to be selected back at the end, because a bitmap can't be deleted
  // while a device context holds it.
  HGDIOBJ old = ::SelectObject(memory, bitmap);
  ::ReleaseDC(nullptr, screen);
  std::vector<double> populate, paint, highlight;
  for (int r = 0; r < runs; ++r) {
    // The turn before left series key 3 highlighted; without this reset only the first turn would
    // time a plain chart.
    populator.SetHighlightedKey(-1);
    double t0 = Now();
    chart.GetContent().RemoveAllSeries();
    populator.PopulateSeries(kChartCodeLine);
    populator.SetAxisTitles("Date", "Balance");
    populator.ApplyLineStyle();
    populator.ApplyDiagramOptions();
    populator.ApplyAxisOptions();
    populate.push_back(Now() - t0);
    t0 = Now();
    chart.Refresh();
    chart.Draw(memory, client);
    paint.push_back(Now() - t0);

    populator.SetHighlightedKey(3);
    chart.GetContent().RemoveAllSeries();
    populator.PopulateSeries(kChartCodeLine);
    populator.ApplyLineStyle();
    // The clock starts after the series are filled again, so this figure holds the layout and
    // drawing alone, like the paint figure above.
    t0 = Now();
    chart.Refresh();
    chart.Draw(memory, client);
    highlight.push_back(Now() - t0);
  }
  char table[1024];
  std::snprintf(table, sizeof table,
                "| step (%d series x %zu points, 1280 x 800 picture) | median of %d | goal |\n|---|---|---|\n"
                "| populate (data model to the control's content) | %.1f ms | |\n"
                "| full paint (layout and drawing) | %.1f ms | under 50 ms |\n"
                "| full paint with a highlighted series | %.1f ms | under 50 ms |\n",
                kSeries, points, runs, Median(populate), Median(paint), Median(highlight));
  std::fputs(table, stdout);

  if (!out.empty()) {
    FILE* f = std::fopen(out.c_str(), "w");
    if (f != nullptr) {
      std::fputs(table, f);
      std::fclose(f);
    }
  }
  ::SelectObject(memory, old);
  ::DeleteObject(bitmap);
  ::DeleteDC(memory);
  chart.DestroyWindow();
  return 0;
}
