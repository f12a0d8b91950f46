#include "platform/chart/ChartLayout.h"

#include <algorithm>
#include <cmath>

#include "foundation/KeelFormat.h"
#include "foundation/NumberFormat.h"

namespace {

const int32_t kMargin = 8;
const int32_t kSwatch = 12;
const int32_t kLegendGap = 6;
const int32_t kTickLength = 4;

std::string Narrow(const CKeelString& text) {
  CKeelString copy(text);
  const char* narrow = copy.GetNarrowText();
  return narrow != nullptr ? narrow : "";
}

void ValueRange(const ChartContent& content, bool secondary, double* low, double* high,
                bool* any) {
  *any = false;
  for (const ChartSeries& s : content.series) {
    if (s.style == kChartStylePie || s.onSecondaryAxis != secondary) continue;
    for (const ChartPoint& p : s.points) {
      if (!std::isfinite(p.value)) continue;
      if (!*any) *low = *high = p.value;
      *low = std::min(*low, p.value);
      *high = std::max(*high, p.value);
      *any = true;
    }
  }
  if (!*any) *low = *high = 0.0;
}

int32_t WidestTick(const ChartScale& scale, const ChartAxis& axis, const ChartTextWidth& width) {
  int32_t widest = 0;
  for (double tick : scale.ticks) widest = std::max(widest, width(FormatAxisValue(axis, tick)));
  return widest;
}

}  // namespace

ChartScale ComputeNiceScale(double low, double high, int32_t maxTicks) {
  ChartScale scale;
  low = std::min(low, 0.0);
  high = std::max(high, 0.0);
  if (!std::isfinite(low) || !std::isfinite(high)) low = high = 0.0;
  if (high - low < 1e-12) high = low + 1.0;
  maxTicks = std::max(2, maxTicks);
  const double rough = (high - low) / maxTicks;
  const double power = std::pow(10.0, std::floor(std::log10(rough)));
  double step = power;
  for (double factor : {1.0, 2.0, 5.0, 10.0}) {
    step = factor * power;
    if (step >= rough) break;
  }
  scale.step = step;
  scale.minimum = std::floor(low / step) * step;
  scale.maximum = std::ceil(high / step) * step;
  for (double v = scale.minimum; v <= scale.maximum + step / 2; v += step) {
    scale.ticks.push_back(std::fabs(v) < step / 1e6 ? 0.0 : v);
  }
  return scale;
}

std::string FormatAxisValue(const ChartAxis& axis, double value) {
  char text[128];
  if (!axis.labelFormat.empty()) {
    KeelFormat(text, sizeof text, axis.labelFormat.c_str(), value);
    std::string s = text;
    s.erase(0, s.find_first_not_of(' '));
    return s;
  }
  if (axis.moneyFormat) {
    std::string amount = Narrow(FormatAmount(value));
    if (amount.size() > 3 && amount.compare(amount.size() - 3, 3, ".00") == 0) {
      amount.resize(amount.size() - 3);
    }
    return "$" + amount;
  }
  KeelFormat(text, sizeof text, "%g", value);
  return text;
}

size_t ChartLayout::ArgumentIndexOf(const std::string& argument) const {
  const auto found = argumentIndex.find(argument);
  return found == argumentIndex.end() ? arguments.size() : found->second;
}

int32_t ChartLayout::SlotWidth() const {
  return arguments.empty() ? plot.Width()
                           : std::max<int32_t>(1, plot.Width() / static_cast<int32_t>(arguments.size()));
}

int32_t ChartLayout::XOf(size_t argument) const {
  if (arguments.empty()) return plot.left;
  return plot.left + static_cast<int32_t>(plot.Width() * (2 * argument + 1) /
                                          (2 * arguments.size()));
}

int32_t ChartLayout::YOf(double value, bool secondary) const {
  const ChartScale& s = secondary && hasSecondary ? secondaryScale : scale;
  const double span = s.maximum - s.minimum;
  const double share = span > 0 ? (value - s.minimum) / span : 0.0;
  return plot.bottom - static_cast<int32_t>(std::lround(share * plot.Height()));
}

uint32_t SeriesColour(const ChartContent& content, size_t series) {
  const ChartSeries& s = content.series[series];
  return s.hasColour ? s.colour : ChartPaletteColour(series);
}

ChartLayout ComputeChartLayout(const ChartContent& content, const ChartRect& client,
                               const ChartTextWidth& textWidth, int32_t textHeight) {
  ChartLayout layout;
  layout.client = client;
  ChartRect area = client;
  area.left += kMargin;
  area.top += kMargin;
  area.right -= kMargin;
  area.bottom -= kMargin;

  if (!content.titles.empty() && !content.titles.front().empty()) {
    layout.title = {area.left, area.top, area.right, area.top + textHeight + 4};
    area.top = layout.title.bottom + 4;
  }

  layout.pies = !content.series.empty() && content.series.front().style == kChartStylePie;
  if (content.legendVisible) {
    std::vector<std::pair<std::string, uint32_t>> entries;
    if (layout.pies) {
      const ChartSeries& pie = content.series.front();
      for (size_t i = 0; i < pie.points.size(); ++i) {
        const ChartPoint& p = pie.points[i];
        entries.push_back({p.legendText, p.hasColour ? p.colour : ChartPaletteColour(i)});
      }
    } else {
      for (size_t i = 0; i < content.series.size(); ++i) {
        entries.push_back({content.series[i].name, SeriesColour(content, i)});
      }
    }
    int32_t widest = 0;
    for (const auto& e : entries) widest = std::max(widest, textWidth(e.first));
    const int32_t entryHeight = std::max(textHeight, kSwatch) + 2;
    const int32_t legendWidth = std::min(area.Width() / 3, kSwatch + kLegendGap + widest + 8);
    layout.legend = {area.right - legendWidth, area.top, area.right,
                     area.top + entryHeight * static_cast<int32_t>(entries.size()) + 4};
    int32_t y = layout.legend.top + 2;
    for (const auto& e : entries) {
      ChartLegendEntry entry;
      entry.rect = {layout.legend.left + 2, y, layout.legend.right - 2, y + entryHeight};
      entry.text = e.first;
      entry.colour = e.second;
      layout.legendEntries.push_back(entry);
      y += entryHeight;
    }
    if (!entries.empty()) area.right = layout.legend.left - kMargin;
  }

  if (layout.pies) {
    const size_t n = content.series.size();
    const int32_t width = area.Width() / static_cast<int32_t>(std::max<size_t>(1, n));
    for (size_t i = 0; i < n; ++i) {
      const int32_t titleRows = static_cast<int32_t>(content.series[i].pieTitles.size());
      const int32_t top = area.top + titleRows * textHeight;
      const int32_t side = std::max(0, std::min(width - 2 * kMargin, area.bottom - top));
      const int32_t left = area.left + static_cast<int32_t>(i) * width + (width - side) / 2;
      layout.pieRects.push_back({left, top, left + side, top + side});
    }
    layout.plot = area;
    return layout;
  }

  double low = 0, high = 0;
  bool any = false;
  ValueRange(content, false, &low, &high, &any);
  const int32_t maxTicks = std::max(2, area.Height() / std::max(1, 3 * textHeight));
  layout.scale = ComputeNiceScale(low, high, maxTicks);
  layout.hasSecondary = content.secondaryAxisShown;
  if (layout.hasSecondary) {
    ValueRange(content, true, &low, &high, &any);
    layout.secondaryScale = ComputeNiceScale(low, high, maxTicks);
  }
  layout.arguments = content.Arguments();
  layout.argumentIndex.reserve(layout.arguments.size());
  for (size_t i = 0; i < layout.arguments.size(); ++i) layout.argumentIndex.emplace(layout.arguments[i], i);

  int32_t left = area.left + WidestTick(layout.scale, content.yAxis, textWidth) + kTickLength + 4;
  if (content.yAxis.titleVisible && !content.yAxis.title.empty()) left += textHeight + 4;
  int32_t right = area.right;
  if (layout.hasSecondary) {
    right -= WidestTick(layout.secondaryScale, content.secondaryYAxis, textWidth) + kTickLength + 4;
    if (content.secondaryYAxis.titleVisible) right -= textHeight + 4;
  }
  int32_t longest = 0;
  for (const std::string& a : layout.arguments) longest = std::max(longest, textWidth(a));
  const bool slanted = content.xAxis.labelAngle % 180 != 0;
  int32_t bottom = area.bottom - (slanted ? std::min(longest * 7 / 10 + textHeight, area.Height() / 3)
                                          : textHeight + 4);
  if (content.xAxis.titleVisible && !content.xAxis.title.empty()) bottom -= textHeight + 4;
  layout.plot = {left, area.top + textHeight / 2, std::max(left + 1, right),
                 std::max(area.top + textHeight / 2 + 1, bottom)};
  return layout;
}

int32_t LegendEntryAt(const ChartLayout& layout, int32_t x, int32_t y) {
  for (size_t i = 0; i < layout.legendEntries.size(); ++i) {
    if (layout.legendEntries[i].rect.Contains(x, y)) return static_cast<int32_t>(i);
  }
  return -1;
}

bool PointAt(const ChartContent& content, const ChartLayout& layout, int32_t x, int32_t y,
             int32_t radius, size_t* series, size_t* point) {
  if (layout.pies || layout.arguments.empty()) return false;
  int64_t best = -1;
  int64_t bestDistance = static_cast<int64_t>(radius) * radius + 1;
  size_t bars = 0;
  for (const ChartSeries& s : content.series) bars += s.style == kChartStyleBar || s.style == kChartStyleDefault;
  size_t barIndex = 0;
  for (size_t si = 0; si < content.series.size(); ++si) {
    const ChartSeries& s = content.series[si];
    const bool bar = s.style == kChartStyleBar || s.style == kChartStyleDefault;
    for (size_t pi = 0; pi < s.points.size(); ++pi) {
      const size_t arg = layout.ArgumentIndexOf(s.points[pi].argument);
      const int32_t py = layout.YOf(s.points[pi].value, s.onSecondaryAxis);
      if (bar) {
        const int32_t slot = layout.SlotWidth() * 8 / 10;
        const int32_t each = std::max<int32_t>(1, slot / static_cast<int32_t>(std::max<size_t>(1, bars)));
        const int32_t left = layout.XOf(arg) - slot / 2 + static_cast<int32_t>(barIndex) * each;
        const int32_t zero = layout.YOf(0.0, s.onSecondaryAxis);
        if (x >= left && x < left + each && y >= std::min(py, zero) && y <= std::max(py, zero)) {
          *series = si;
          *point = pi;
          return true;
        }
        continue;
      }
      const int64_t dx = x - layout.XOf(arg);
      const int64_t dy = y - py;
      const int64_t d = dx * dx + dy * dy;
      if (d < bestDistance) {
        bestDistance = d;
        best = static_cast<int64_t>(si << 32 | pi);
        *series = si;
        *point = pi;
      }
    }
    if (bar) ++barIndex;
  }
  return best >= 0;
}
