#include "platform/chart/ChartLayout.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "foundation/KeelFormat.h"
#include "foundation/NumberFormat.h"

namespace {

const int32_t kMargin = 8;
const int32_t kSwatch = 12;
const int32_t kLegendGap = 6;
const int32_t kTickLength = 4;
const double kPi = 3.14159265358979323846;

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

int32_t ChartLayout::BarWidth() const {
  return std::max<int32_t>(1, SlotWidth() * 8 / 10 / static_cast<int32_t>(std::max<size_t>(1, barCount)));
}

int32_t ChartLayout::BarLeft(size_t argument, size_t series) const {
  const int32_t place = series < barPlace.size() ? std::max(0, barPlace[series]) : 0;
  return XOf(argument) - SlotWidth() * 8 / 10 / 2 + place * BarWidth();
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

namespace {

// The text cut short with "..." so that it measures at most width; the whole text when it fits.
std::string Shorten(const std::string& text, int32_t width, const ChartTextWidth& textWidth) {
  if (width <= 0) return std::string();
  if (textWidth(text) <= width) return text;
  std::string cut = text;
  while (!cut.empty()) {
    cut.pop_back();
    if (textWidth(cut + "...") <= width) return cut + "...";
  }
  return std::string();
}

// The text a point's label shows: the series' format with the point's label text for "{V}".
std::string PointLabelText(const ChartSeries& s, const ChartPoint& p) {
  std::string text = s.label.format.empty() ? p.labelText : s.label.format;
  const size_t at = text.find("{V}");
  if (at != std::string::npos) text.replace(at, 3, p.labelText.substr(0, p.labelText.find('%')));
  return text;
}

int32_t NormalAngle(int32_t angle) { return ((angle % 360) + 360) % 360; }

// The angle a text is drawn at: a text that would read upside down is turned half a turn, to
// run along the same line the right way up.
int32_t ReadableAngle(int32_t angle) {
  const int32_t a = NormalAngle(angle);
  return a > 90 && a < 270 ? a - 180 : a;
}

// The spacing at which labels of one size and angle, standing on one row, stop overlapping.
double RowSpacing(int32_t angle, int32_t width, int32_t height, double gap) {
  const double a = NormalAngle(angle) * kPi / 180.0;
  const double c = std::fabs(std::cos(a)), s = std::fabs(std::sin(a));
  double spacing = 1e18;
  if (c > 1e-9) spacing = std::min(spacing, (width + 2 * gap) / c);
  if (s > 1e-9) spacing = std::min(spacing, (height + 2 * gap) / s);
  return spacing;
}

// A category label under the axis at x, its nearest end at the tick: a text that runs down
// from the axis starts there, one that runs up ends there, an upright one is centred under it.
ChartLabel ArgumentLabel(const std::string& text, int32_t width, int32_t height, int32_t angle, double x,
                         int32_t top) {
  const int32_t a = ReadableAngle(angle);
  ChartLabel label;
  if (a == 0) {
    label = MakeChartLabel(kChartLabelArgument, text, width, height, 0, x, top, 0.5, 0.0);
  } else {
    const bool down = a > 180;  // the text runs down and to the right
    label = MakeChartLabel(kChartLabelArgument, text, width, height, a, x, top, down ? 0.0 : 1.0, 0.5);
  }
  double l, t, r, b;
  label.Bounds(&l, &t, &r, &b);
  ShiftChartLabel(&label, 0, static_cast<int32_t>(std::ceil(top - t)));
  return label;
}

// The upright bounds of the labels placed so far, made once each: a label is tried against every
// one placed before it, and most are far apart.
struct PlacedBounds {
  std::vector<std::array<double, 4>> bounds;
  void CatchUp(const std::vector<ChartLabel>& placed) {
    while (bounds.size() < placed.size()) {
      std::array<double, 4> b;
      placed[bounds.size()].Bounds(&b[0], &b[1], &b[2], &b[3]);
      bounds.push_back(b);
    }
  }
};

bool OverlapsAny(const ChartLabel& label, const std::vector<ChartLabel>& placed, double gap, PlacedBounds* cache) {
  cache->CatchUp(placed);
  double l, t, r, b;
  label.Bounds(&l, &t, &r, &b);
  for (size_t i = 0; i < placed.size(); ++i) {
    const std::array<double, 4>& o = cache->bounds[i];
    if (l - gap >= o[2] + gap || o[0] - gap >= r + gap || t - gap >= o[3] + gap || o[1] - gap >= b + gap) continue;
    if (ChartLabelsOverlap(label, placed[i], gap)) return true;
  }
  return false;
}

bool OverlapsRect(const ChartLabel& label, const ChartRect& r, double gap) {
  if (r.Width() <= 0 || r.Height() <= 0) return false;
  double l, t, rr, b;
  label.Bounds(&l, &t, &rr, &b);
  return !(l - gap >= r.right || rr + gap <= r.left || t - gap >= r.bottom || b + gap <= r.top);
}

const double kLabelGap = 2.0;

bool IsBar(ChartSeriesStyle style) { return style == kChartStyleBar || style == kChartStyleDefault; }

// Whether a line series runs, at half of its points or more, under a later line series.
bool IsCoveredByLater(const ChartContent& content, size_t si, const std::vector<std::vector<int32_t>>& rows) {
  const std::vector<int32_t>& mine = rows[si];
  size_t points = 0;
  for (int32_t y : mine) points += y != INT32_MIN;
  if (points == 0) return false;
  for (size_t later = si + 1; later < content.series.size(); ++later) {
    if (content.series[later].style != kChartStyleLine || rows[later].empty()) continue;
    size_t same = 0;
    for (size_t i = 0; i < mine.size(); ++i) {
      if (mine[i] != INT32_MIN && rows[later][i] != INT32_MIN && std::abs(mine[i] - rows[later][i]) <= 1) ++same;
    }
    if (2 * same >= points) return true;
  }
  return false;
}

void ChooseLooks(const ChartContent& content, ChartLayout* layout) {
  const size_t n = content.series.size();
  layout->looks.assign(n, ChartSeriesLook());
  // Each line's pixel row at each category, to find lines drawn over one another.
  std::vector<std::vector<int32_t>> rows(n);
  for (size_t si = 0; si < n; ++si) {
    const ChartSeries& s = content.series[si];
    if (s.style != kChartStyleLine) continue;
    rows[si].assign(layout->arguments.size(), INT32_MIN);
    for (const ChartPoint& p : s.points) {
      const size_t a = layout->ArgumentIndexOf(p.argument);
      if (a < rows[si].size()) rows[si][a] = layout->YOf(p.value, s.onSecondaryAxis);
    }
  }
  const int32_t slot = layout->SlotWidth();
  size_t line = 0;
  for (size_t si = 0; si < n; ++si) {
    const ChartSeries& s = content.series[si];
    ChartSeriesLook& look = layout->looks[si];
    if (s.style != kChartStyleLine) continue;
    // Dense lines (points closer than three pixels) are drawn one pixel wide: a wide pen there
    // changes nothing to the eye and costs GDI a polygon per segment.
    look.lineWidth = s.dashStyle != 0 || slot < 3 ? 1 : 2;
    look.marker = static_cast<ChartMarkerShape>(line++ % 5);
    look.markerRadius = 3;
    if (IsCoveredByLater(content, si, rows)) {
      look.lineWidth += 3;
      look.markerRadius += 2;
    }
    // Where points stand closer than a marker is wide the markers would only thicken the line.
    look.markers = (s.markerVisible || s.displayOptions) &&
                   (s.points.size() == 1 || slot >= 2 * look.markerRadius + 2);
  }
}

// The legend on the right: a swatch and a text per entry, texts cut short to fit a third of the
// width at most.
void PlaceLegend(const ChartContent& content, ChartRect* area, const ChartTextWidth& textWidth,
                 int32_t textHeight, ChartLayout* layout) {
  std::vector<std::pair<std::string, uint32_t>> entries;
  if (layout->pies) {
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
  if (entries.empty()) return;
  int32_t widest = 0;
  for (const auto& e : entries) widest = std::max(widest, textWidth(e.first));
  const int32_t entryHeight = std::max(textHeight, kSwatch) + 2;
  const int32_t legendWidth = std::min(area->Width() / 3, kSwatch + kLegendGap + widest + 8);
  const int32_t textRoom = legendWidth - (kSwatch + kLegendGap + 8);
  // Entries that would run below the chart are left out of the box; the rest stay readable.
  const int32_t fits = std::max(1, (area->Height() - 4) / entryHeight);
  const int32_t shown = std::min<int32_t>(fits, static_cast<int32_t>(entries.size()));
  layout->legend = {area->right - legendWidth, area->top, area->right, area->top + entryHeight * shown + 4};
  int32_t y = layout->legend.top + 2;
  for (int32_t i = 0; i < shown; ++i) {
    ChartLegendEntry entry;
    entry.rect = {layout->legend.left + 2, y, layout->legend.right - 2, y + entryHeight};
    entry.text = entries[static_cast<size_t>(i)].first;
    entry.colour = entries[static_cast<size_t>(i)].second;
    layout->legendEntries.push_back(entry);
    const std::string text = Shorten(entry.text, textRoom, textWidth);
    if (!text.empty()) {
      layout->labels.push_back(MakeChartLabel(kChartLabelLegend, text, textWidth(text), textHeight, 0,
                                              entry.rect.left + 20, entry.rect.top + 1, 0.0, 0.0));
    }
    y += entryHeight;
  }
  area->right = layout->legend.left - kMargin;
}

// Slice labels: in two columns beside a single pie, their lines led to the slices; inside the
// slices of several pies, where each fits. A label that cannot stand clear of the others is
// left out (the legend still names its slice).
void PlacePieLabels(const ChartContent& content, const ChartRect& area, const ChartTextWidth& textWidth,
                    int32_t textHeight, ChartLayout* layout) {
  const size_t n = content.series.size();
  const bool columns = n == 1 && content.series[0].pieLabelPlacement == 3;
  int32_t widest = 0;
  if (columns) {
    for (const ChartPoint& p : content.series[0].points) widest = std::max(widest, textWidth(p.labelText));
    widest = std::min(widest, area.Width() / 4);
  }
  const int32_t column = columns ? widest + 24 : 0;
  const int32_t width = area.Width() / static_cast<int32_t>(std::max<size_t>(1, n));
  for (size_t i = 0; i < n; ++i) {
    const ChartSeries& s = content.series[i];
    const int32_t titleRows = static_cast<int32_t>(s.pieTitles.size());
    const int32_t top = area.top + titleRows * textHeight;
    const int32_t side = std::max(0, std::min(width - 2 * kMargin - 2 * column, area.bottom - top));
    const int32_t left = area.left + static_cast<int32_t>(i) * width + (width - side) / 2;
    const ChartRect pie = {left, top, left + side, top + side};
    layout->pieRects.push_back(pie);
    for (int32_t t = 0; t < titleRows; ++t) {
      const std::string& title = s.pieTitles[static_cast<size_t>(t)];
      if (title.find_first_not_of(' ') == std::string::npos) continue;  // a spacer line
      const std::string text = Shorten(title, width - 2 * kMargin, textWidth);
      layout->labels.push_back(MakeChartLabel(kChartLabelPieTitle, text, textWidth(text), textHeight, 0,
                                              (pie.left + pie.right) / 2.0, area.top + t * textHeight, 0.5, 0.0));
    }
    double total = 0.0;
    for (const ChartPoint& p : s.points) total += std::max(0.0, p.value);
    if (total <= 0.0 || side <= 0) continue;
    const double cx = (pie.left + pie.right) / 2.0, cy = (pie.top + pie.bottom) / 2.0, radius = side / 2.0;
    struct Pending {
      ChartLabel label;
      double targetY, edgeX, edgeY, sweep;
      bool right;
    };
    std::vector<Pending> pending;
    PlacedBounds placed;
    double angle = 0.0;
    for (size_t pi = 0; pi < s.points.size(); ++pi) {
      const ChartPoint& p = s.points[pi];
      const double sweep = std::max(0.0, p.value) / total * 2 * kPi;
      if (sweep <= 0.0) continue;
      const double mid = angle + sweep / 2;
      angle += sweep;
      if (p.labelText.empty()) continue;
      const double cosMid = std::cos(mid), sinMid = std::sin(mid);
      if (columns) {
        const std::string text = Shorten(p.labelText, widest, textWidth);
        const bool right = cosMid >= 0;
        const double x = right ? pie.right + 16 : pie.left - 16;
        const double y = cy - sinMid * radius * 1.05;
        Pending entry{MakeChartLabel(kChartLabelSlice, text, textWidth(text), textHeight, 0, x, y,
                                     right ? 0.0 : 1.0, 0.5),
                      y, cx + cosMid * radius, cy - sinMid * radius, sweep, right};
        entry.label.series = i;
        entry.label.point = pi;
        pending.push_back(entry);
      } else {
        ChartLabel label = MakeChartLabel(kChartLabelSlice, p.labelText, textWidth(p.labelText), textHeight, 0,
                                          cx + cosMid * radius * 0.62, cy - sinMid * radius * 0.62, 0.5, 0.5);
        label.series = i;
        label.point = pi;
        if (ChartLabelInside(label, pie.left, pie.top, pie.right, pie.bottom) &&
            !OverlapsAny(label, layout->labels, kLabelGap, &placed)) {
          layout->labels.push_back(label);
        }
      }
    }
    if (!columns) continue;
    // Each column from the top down, every label at least a line below the one above it and
    // none below the chart; the smallest slices give way when a column is full.
    for (int side2 = 0; side2 < 2; ++side2) {
      std::vector<Pending> col;
      for (const Pending& e : pending) {
        if (e.right == (side2 == 0)) col.push_back(e);
      }
      const size_t room = static_cast<size_t>(std::max(1, area.Height() / (textHeight + 2)));
      while (col.size() > room) {
        col.erase(std::min_element(col.begin(), col.end(),
                                   [](const Pending& a, const Pending& b) { return a.sweep < b.sweep; }));
      }
      std::sort(col.begin(), col.end(), [](const Pending& a, const Pending& b) { return a.targetY < b.targetY; });
      double nextTop = area.top;
      for (Pending& e : col) {
        const double top0 = std::max(e.targetY - textHeight / 2.0, nextTop);
        ShiftChartLabel(&e.label, 0, static_cast<int32_t>(std::lround(top0 - e.label.y)));
        nextTop = e.label.y + textHeight + 2;
      }
      double lastBottom = area.bottom;
      for (size_t k = col.size(); k-- > 0;) {
        Pending& e = col[k];
        if (e.label.y + textHeight > lastBottom) {
          ShiftChartLabel(&e.label, 0, static_cast<int32_t>(std::floor(lastBottom - textHeight)) - e.label.y);
        }
        lastBottom = e.label.y - 2;
      }
      for (const Pending& e : col) {
        if (OverlapsAny(e.label, layout->labels, kLabelGap, &placed)) continue;
        layout->labels.push_back(e.label);
        const int32_t lx = e.right ? e.label.x - 2 : e.label.x + e.label.width + 2;
        layout->connectors.push_back({static_cast<int32_t>(std::lround(e.edgeX)),
                                      static_cast<int32_t>(std::lround(e.edgeY)), lx, e.label.y + textHeight / 2});
      }
    }
  }
}

// A point label 7 pixels from its point at (x, y), leading the way its asked angle points
// (side 0) or the other way (side 1), drawn at the readable angle.
ChartLabel PointLabelOnSide(const std::string& text, int32_t width, int32_t textHeight, int32_t asked, int32_t angle,
                            double x, double y, int side) {
  if (asked == 0) {
    return MakeChartLabel(kChartLabelPoint, text, width, textHeight, 0, x, side == 0 ? y - 5 : y + 5, 0.5,
                          side == 0 ? 1.0 : 0.0);
  }
  const double a = asked * kPi / 180.0;
  const double sx = (side == 0 ? 1 : -1) * std::cos(a), sy = (side == 0 ? -1 : 1) * std::sin(a);
  const double r = angle * kPi / 180.0;
  const bool startsNear = std::cos(r) * sx - std::sin(r) * sy > 0;
  return MakeChartLabel(kChartLabelPoint, text, width, textHeight, angle, x + 7 * sx, y + 7 * sy,
                        startsNear ? 0.0 : 1.0, 0.5);
}

// Moves the label up (a bar over zero) or down until its whole box clears the bar's end at row
// y: a text at a shallow angle centred on its start would dip into the bar by half its height.
void PutBeyondBarEnd(double y, bool up, ChartLabel* label) {
  double l, t, r, b;
  label->Bounds(&l, &t, &r, &b);
  if (up && b > y - kLabelGap) ShiftChartLabel(label, 0, static_cast<int32_t>(std::floor(y - kLabelGap - b)));
  if (!up && t < y + kLabelGap) ShiftChartLabel(label, 0, static_cast<int32_t>(std::ceil(y + kLabelGap - t)));
}

// Point labels of the series that show them: every n-th point of a series, n as their size and
// angle ask; then each in turn where it stands clear of every text placed before it, inside
// the chart (its title's band too) and above the X axis.
void PlacePointLabels(const ChartContent& content, const ChartRect& area, const ChartTextWidth& textWidth,
                      int32_t textHeight, ChartLayout* layout) {
  PlacedBounds placed;
  // A label may rise into the band of the chart's title, clear of the title's text: a point at
  // the top of the plot whose way down is taken would otherwise show no value at all.
  const double top = layout->client.top + kMargin;
  const double spacing = layout->arguments.empty()
                             ? 1.0
                             : static_cast<double>(layout->plot.Width()) / static_cast<double>(layout->arguments.size());
  for (size_t si = 0; si < content.series.size(); ++si) {
    const ChartSeries& s = content.series[si];
    if (!s.label.visible || s.points.empty() || s.style == kChartStylePie) continue;
    const int32_t asked = NormalAngle(s.label.angle);
    const int32_t angle = ReadableAngle(asked);
    // The longest text stands for them all in the spacing: measuring every label of a dense
    // series would cost more than drawing it.
    size_t longest = 0;
    for (size_t pi = 1; pi < s.points.size(); ++pi) {
      if (s.points[pi].labelText.size() > s.points[longest].labelText.size()) longest = pi;
    }
    const int32_t widest = textWidth(PointLabelText(s, s.points[longest]));
    const size_t stride = std::max<size_t>(
        1, static_cast<size_t>(std::ceil(RowSpacing(angle, widest, textHeight, kLabelGap) / std::max(1e-9, spacing))));
    for (size_t pi = 0; pi < s.points.size(); ++pi) {
      const ChartPoint& p = s.points[pi];
      const size_t argument = layout->ArgumentIndexOf(p.argument);
      if (argument % stride != 0) continue;
      const std::string text = PointLabelText(s, p);
      if (text.empty()) continue;
      // A bar's label stands over the middle of its own bar, beside the bars of the others.
      const double x = IsBar(s.style) ? layout->BarLeft(argument, si) + layout->BarWidth() / 2.0
                                      : layout->XOf(argument);
      const double y = layout->YOf(p.value, s.onSecondaryAxis);
      const int32_t width = textWidth(text);
      // The label leads away from its point the way its angle points, clear of the marker; where
      // there is no room (at the top of the chart, over another label) it leads the other way.
      // A bar's label stands first beyond the bar's end (above a bar over zero, below one under
      // it), leading either way, and only then the other way into the bar: over its own bar or
      // a neighbour's it would read as that bar's value.
      struct Try {
        int side;
        bool beyondBar;
      };
      Try tries[3] = {{0, false}, {1, false}};
      int tryCount = 2;
      // A line's label may lead past a value axis from its first or last point, clear of the
      // axis's values; a bar's stays between the axes, where across the axis line it would
      // stand among the axis's values.
      double left = area.left, right = area.right;
      if (IsBar(s.style)) {
        left = layout->plot.left;
        right = layout->plot.right;
        const bool firstLeadsUp = asked == 0 || std::sin(asked * kPi / 180.0) > 0;
        const int away = firstLeadsUp == (p.value >= 0) ? 0 : 1;
        tries[0] = {away, true};
        tries[1] = {1 - away, true};
        tries[2] = {1 - away, false};
        tryCount = 3;
      }
      for (int i = 0; i < tryCount; ++i) {
        const Try& t = tries[i];
        ChartLabel label = PointLabelOnSide(text, width, textHeight, asked, angle, x, y, t.side);
        if (t.beyondBar) PutBeyondBarEnd(y, p.value >= 0, &label);
        label.series = si;
        label.point = pi;
        if (!ChartLabelInside(label, left, top, right, layout->plot.bottom)) continue;
        if (OverlapsRect(label, layout->legend, kLabelGap)) continue;
        if (OverlapsAny(label, layout->labels, kLabelGap, &placed)) continue;
        layout->labels.push_back(label);
        break;
      }
    }
  }
}

}  // namespace

namespace {

void PlaceTitle(const ChartContent& content, ChartRect* area, const ChartTextWidth& textWidth, int32_t textHeight,
                ChartLayout* layout) {
  if (content.titles.empty() || content.titles.front().empty()) return;
  layout->title = {area->left, area->top, area->right, area->top + textHeight + 4};
  const std::string text = Shorten(content.titles.front(), area->Width(), textWidth);
  layout->labels.push_back(MakeChartLabel(kChartLabelTitle, text, textWidth(text), textHeight, 0,
                                          (area->left + area->right) / 2.0, area->top, 0.5, 0.0));
  area->top = layout->title.bottom + 4;
}

// The value scales, the bar series' places and the categories in their order.
void ComputeScales(const ChartContent& content, const ChartRect& area, int32_t textHeight, ChartLayout* layout) {
  double low = 0, high = 0;
  bool any = false;
  ValueRange(content, false, &low, &high, &any);
  const int32_t maxTicks = std::max(2, area.Height() / std::max(1, 3 * textHeight));
  layout->scale = ComputeNiceScale(low, high, maxTicks);
  layout->hasSecondary = content.secondaryAxisShown;
  if (layout->hasSecondary) {
    ValueRange(content, true, &low, &high, &any);
    layout->secondaryScale = ComputeNiceScale(low, high, maxTicks);
  }
  layout->barPlace.assign(content.series.size(), -1);
  for (size_t i = 0; i < content.series.size(); ++i) {
    if (IsBar(content.series[i].style)) layout->barPlace[i] = static_cast<int32_t>(layout->barCount++);
  }
  layout->arguments = content.Arguments();
  layout->argumentIndex.reserve(layout->arguments.size());
  for (size_t i = 0; i < layout->arguments.size(); ++i) layout->argumentIndex.emplace(layout->arguments[i], i);
}

// The texts of the category labels and their widths. A label too long for the room is shortened.
// Many categories (a chart of years of days) are measured by their longest texts alone, and each
// shown one when it is placed: measuring every one would cost more than drawing the chart. A text
// the sample did not hold is kept within the widest measured, so that the depth and the spacing
// made from it hold for every label.
class CategoryTexts {
 public:
  CategoryTexts(const std::vector<std::string>& arguments, int32_t room, const ChartTextWidth& textWidth)
      : m_arguments(arguments), m_texts(arguments.size()), m_widths(arguments.size(), -1), m_room(room),
        m_textWidth(textWidth) {
    const size_t count = arguments.size();
    if (count <= 256) {
      for (size_t i = 0; i < count; ++i) m_widest = std::max(m_widest, Width(i));
      return;
    }
    std::vector<size_t> order(count);
    for (size_t i = 0; i < count; ++i) order[i] = i;
    const size_t sample = 32;
    std::partial_sort(order.begin(), order.begin() + sample, order.end(),
                      [&](size_t a, size_t b) { return arguments[a].size() > arguments[b].size(); });
    for (size_t k = 0; k < sample; ++k) m_widest = std::max(m_widest, Width(order[k]));
    m_room = std::min(m_room, m_widest);
  }
  int32_t Width(size_t i) {
    if (m_widths[i] >= 0) return m_widths[i];
    m_texts[i] = m_arguments[i];
    m_widths[i] = m_textWidth(m_texts[i]);
    if (m_widths[i] > m_room) {
      m_texts[i] = Shorten(m_arguments[i], m_room, m_textWidth);
      m_widths[i] = m_textWidth(m_texts[i]);
    }
    return m_widths[i];
  }
  const std::string& Text(size_t i) {
    Width(i);
    return m_texts[i];
  }
  int32_t Widest() const { return m_widest; }

 private:
  const std::vector<std::string>& m_arguments;
  std::vector<std::string> m_texts;
  std::vector<int32_t> m_widths;
  int32_t m_room;
  int32_t m_widest = 0;
  const ChartTextWidth& m_textWidth;
};

// Every n-th category is labelled, n such that neighbouring labels stand clear of each other;
// neighbours that still touch (a text wider than those measured) double the step.
void PlaceCategoryLabels(CategoryTexts* texts, int32_t angle, int32_t top, int32_t textHeight, ChartLayout* layout) {
  const size_t count = layout->arguments.size();
  if (count == 0) return;
  const double spacing = static_cast<double>(layout->plot.Width()) / static_cast<double>(count);
  layout->argumentStride = std::max<size_t>(
      1, static_cast<size_t>(std::ceil(RowSpacing(angle, texts->Widest(), textHeight, kLabelGap) / std::max(1e-9, spacing))));
  const size_t before = layout->labels.size();
  for (bool clear = false; !clear;) {
    clear = true;
    layout->labels.resize(before);
    for (size_t i = 0; i < count && clear; i += layout->argumentStride) {
      layout->labels.push_back(ArgumentLabel(texts->Text(i), texts->Width(i), textHeight, angle, layout->XOf(i), top));
      clear = layout->labels.size() < before + 2 ||
              !ChartLabelsOverlap(layout->labels[layout->labels.size() - 2], layout->labels.back(), kLabelGap / 2);
    }
    if (!clear) layout->argumentStride *= 2;
  }
}

// The value axes' texts beside their ticks (ticks stand three lines apart at the least) and the
// axes' titles: the value axes' turned upright at their outer sides, the X axis' at the bottom.
void PlaceAxisTexts(const ChartContent& content, const ChartRect& area, int32_t secondaryTickWidth,
                    const ChartTextWidth& textWidth, int32_t textHeight, ChartLayout* layout) {
  for (double tick : layout->scale.ticks) {
    const std::string text = FormatAxisValue(content.yAxis, tick);
    layout->labels.push_back(MakeChartLabel(kChartLabelTick, text, textWidth(text), textHeight, 0,
                                            layout->plot.left - kTickLength - 2, layout->YOf(tick, false), 1.0, 0.5));
  }
  if (layout->hasSecondary) {
    for (double tick : layout->secondaryScale.ticks) {
      const std::string text = FormatAxisValue(content.secondaryYAxis, tick);
      layout->labels.push_back(MakeChartLabel(kChartLabelSecondaryTick, text, textWidth(text), textHeight, 0,
                                              layout->plot.right + kTickLength + 2, layout->YOf(tick, true), 0.0,
                                              0.5));
    }
  }
  const double middle = (layout->plot.top + layout->plot.bottom) / 2.0;
  auto title = [&](const std::string& whole, int32_t room, int32_t angle, double x, double y, double across) {
    const std::string text = Shorten(whole, room, textWidth);
    layout->labels.push_back(
        MakeChartLabel(kChartLabelAxisTitle, text, textWidth(text), textHeight, angle, x, y, 0.5, across));
  };
  if (content.yAxis.titleVisible && !content.yAxis.title.empty()) {
    title(content.yAxis.title, layout->plot.Height(), 90, area.left, middle, 0.0);
  }
  if (layout->hasSecondary && content.secondaryYAxis.titleVisible && !content.secondaryYAxis.title.empty()) {
    title(content.secondaryYAxis.title, layout->plot.Height(), 90,
          layout->plot.right + kTickLength + 6 + secondaryTickWidth, middle, 0.0);
  }
  if (content.xAxis.titleVisible && !content.xAxis.title.empty()) {
    title(content.xAxis.title, layout->plot.Width(), 0, (layout->plot.left + layout->plot.right) / 2.0, area.bottom,
          1.0);
  }
}

}  // namespace

ChartLayout ComputeChartLayout(const ChartContent& content, const ChartRect& client,
                               const ChartTextWidth& textWidth, int32_t textHeight) {
  ChartLayout layout;
  layout.client = client;
  ChartRect area = {client.left + kMargin, client.top + kMargin, client.right - kMargin, client.bottom - kMargin};
  PlaceTitle(content, &area, textWidth, textHeight, &layout);
  layout.pies = !content.series.empty() && content.series.front().style == kChartStylePie;
  if (content.legendVisible) PlaceLegend(content, &area, textWidth, textHeight, &layout);
  if (layout.pies) {
    PlacePieLabels(content, area, textWidth, textHeight, &layout);
    layout.plot = area;
    layout.looks.assign(content.series.size(), ChartSeriesLook());
    return layout;
  }
  ComputeScales(content, area, textHeight, &layout);

  // The plot leaves room at its sides for the value axes' texts and titles.
  const int32_t tickWidth = WidestTick(layout.scale, content.yAxis, textWidth);
  const int32_t secondaryTickWidth =
      layout.hasSecondary ? WidestTick(layout.secondaryScale, content.secondaryYAxis, textWidth) : 0;
  int32_t left = area.left + tickWidth + kTickLength + 4;
  if (content.yAxis.titleVisible && !content.yAxis.title.empty()) left += textHeight + 6;
  int32_t right = area.right;
  if (layout.hasSecondary) {
    right -= secondaryTickWidth + kTickLength + 4;
    if (content.secondaryYAxis.titleVisible && !content.secondaryYAxis.title.empty()) right -= textHeight + 6;
  }

  // Below it the category labels: turned as the axis asks, no deeper than a quarter of the
  // chart's height, under the lowest tick's text (half a line under the axis) and above the axis
  // title.
  const int32_t angle = ReadableAngle(content.xAxis.labelAngle);
  const double ux = std::fabs(std::cos(angle * kPi / 180.0)), uy = std::fabs(std::sin(angle * kPi / 180.0));
  const int32_t depthRoom = std::max(textHeight, area.Height() / 4);
  const int32_t longestRoom =
      uy > 1e-9 ? static_cast<int32_t>((depthRoom - textHeight * ux) / uy) : std::max(1, area.Width());
  CategoryTexts texts(layout.arguments, longestRoom, textWidth);
  const int32_t depth = static_cast<int32_t>(std::ceil(texts.Widest() * uy + textHeight * ux));
  const int32_t labelTop = kTickLength + std::max(2, textHeight / 2 + 2);
  int32_t bottom = area.bottom - (layout.arguments.empty() ? 0 : depth + labelTop);
  if (content.xAxis.titleVisible && !content.xAxis.title.empty()) bottom -= textHeight + 6;
  const int32_t plotTop = area.top + textHeight / 2;

  for (int pass = 0; pass < 2; ++pass) {
    layout.plot = {left, plotTop, std::max(left + 1, right), std::max(plotTop + 1, bottom)};
    if (layout.arguments.empty()) break;
    // Labels that would run past the chart's sides take room from the plot, once.
    const size_t last = layout.arguments.size() - 1;
    const ChartLabel firstLabel = ArgumentLabel(texts.Text(0), texts.Width(0), textHeight, angle, layout.XOf(0),
                                                layout.plot.bottom + labelTop);
    const ChartLabel lastLabel = ArgumentLabel(texts.Text(last), texts.Width(last), textHeight, angle,
                                               layout.XOf(last), layout.plot.bottom + labelTop);
    double l0, t0, r0, b0, l1, t1, r1, b1;
    firstLabel.Bounds(&l0, &t0, &r0, &b0);
    lastLabel.Bounds(&l1, &t1, &r1, &b1);
    const int32_t overLeft = static_cast<int32_t>(std::ceil(area.left - l0));
    const int32_t overRight = static_cast<int32_t>(std::ceil(r1 - area.right));
    if (pass > 0 || (overLeft <= 0 && overRight <= 0)) break;
    if (overLeft > 0) left += overLeft;
    if (overRight > 0) right -= overRight;
  }

  PlaceCategoryLabels(&texts, angle, layout.plot.bottom + labelTop, textHeight, &layout);
  PlaceAxisTexts(content, area, secondaryTickWidth, textWidth, textHeight, &layout);
  ChooseLooks(content, &layout);
  PlacePointLabels(content, area, textWidth, textHeight, &layout);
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
  bool found = false;
  int64_t bestDistance = static_cast<int64_t>(radius) * radius + 1;
  for (size_t si = 0; si < content.series.size(); ++si) {
    const ChartSeries& s = content.series[si];
    const bool bar = IsBar(s.style);
    for (size_t pi = 0; pi < s.points.size(); ++pi) {
      const size_t arg = layout.ArgumentIndexOf(s.points[pi].argument);
      const int32_t py = layout.YOf(s.points[pi].value, s.onSecondaryAxis);
      if (bar) {
        const int32_t left = layout.BarLeft(arg, si);
        const int32_t zero = layout.YOf(0.0, s.onSecondaryAxis);
        if (x >= left && x < left + layout.BarWidth() && y >= std::min(py, zero) && y <= std::max(py, zero)) {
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
        found = true;
        *series = si;
        *point = pi;
      }
    }
  }
  return found;
}
