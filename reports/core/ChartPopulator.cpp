/*
 * Copies the chart's data model into the content the control draws, and sets that content's
 * titles, axes and label presets. The Populate methods append one drawn series per model series
 * and write its position back to KitSeries; they remove nothing, so a rebuild needs ClearChart
 * first. The highlighted key is read while series are being added and must be set beforehand. The
 * label and transparency setters loop over series already drawn, so they have to follow the
 * populating call.
 */
#include "reports/core/ChartPopulator.h"

#include <cmath>

#include "foundation/KeelFormat.h"
#include "foundation/NumberFormat.h"

namespace {

std::string Narrow(const CKeelString& text) {
  // The result is built while the copy is still alive, since the narrow text belongs to it; a null
  // text becomes an empty string.
  CKeelString copy(text);
  const char* narrow = copy.GetNarrowText();
  return narrow != nullptr ? narrow : "";
}

std::string Amount(double value) {
  double cents = std::round(value * 100.0) / 100.0;
  // Rounding a small loss gives negative zero: -0.004 becomes -0.0, which equals 0.0 and is
  // replaced here, so no minus sign reaches the label.
  if (cents == 0.0) cents = 0.0;
  return Narrow(FormatAmount(cents));
}

// The format must take its arguments as "%s" only, at most three and in the order a, b, c.
std::string Printf(const char* format, const std::string& a, const std::string& b,
                   const std::string& c) {
  char text[2048];
  KeelFormat(text, sizeof text, format, a.c_str(), b.c_str(), c.c_str());
  return text;
}

double ValueOfCode(int32_t code, const CChartDataHistogramEntry& bin) {
  switch (code) {
    case kChartCodeCount: return bin.Count;
    case kChartCodeReturnLine:
    case kChartCodeReturnBar: return bin.ReturnValue;
    case kChartCodeLine:
    case kChartCodeSplineArea:
    case kChartCodeBar: return bin.Value;
    // An unknown code plots zeros rather than failing.
    default: return 0.0;
  }
}

ChartSeriesStyle StyleOfCode(int32_t code) {
  switch (code) {
    case kChartCodeReturnLine:
    case kChartCodeLine: return kChartStyleLine;
    case kChartCodeSplineArea: return kChartStyleSplineArea;
    case kChartCodeBar:
    case kChartCodeReturnBar: return kChartStyleBar;
    default: return kChartStyleDefault;
  }
}

bool IsPercentCode(int32_t code) {
  return code == kChartCodeReturnLine || code == kChartCodeReturnBar;
}

}  // namespace

std::string ChartCurrencyText(double amount) { return Narrow(FormatCurrency(amount)); }

bool CChartPopulator::ClearChart() {
  // Both sides go together: KitSeries in the model refers to positions in the drawn list, which
  // would be stale if only one were emptied.
  m_content->RemoveAllSeries();
  m_data->ClearAll();
  return true;
}

void CChartPopulator::SetTitle(const std::string& title) {
  // Only the first title is replaced; further titles in the content stay.
  if (m_content->titles.empty()) {
    m_content->titles.push_back(title);
  } else {
    m_content->titles.front() = title;
  }
}

void CChartPopulator::SetAxisTitles(const std::string& x, const std::string& y) {
  // Turns the grid option off, so ApplyAreaStyle and ApplyLineStyle, which turn it on, must come
  // after this call to have effect.
  m_content->xGridOption = false;
  m_content->xAxis.title = x;
  m_content->xAxis.titleVisible = true;
  m_content->yAxis.title = y;
  m_content->yAxis.titleVisible = true;
}

void CChartPopulator::SetSecondaryAxisTitle(const std::string& title) {
  m_content->secondaryYAxis.title = title;
  m_content->secondaryYAxis.titleVisible = true;
}

void CChartPopulator::ShowSecondaryAxis() {
  m_content->secondaryAxisShown = true;
  m_content->secondaryYAxis.visible = true;
  m_content->secondaryYAxis.titleVisible = true;
}

void CChartPopulator::SetValueAxisFormat(bool secondary) {
  ChartAxis& axis = secondary ? m_content->secondaryYAxis : m_content->yAxis;
  // The money flag and the label format are set as a pair here and in SetValueAxisPercent, so
  // switching an axis from one to the other leaves nothing behind.
  axis.moneyFormat = true;
  axis.labelFormat.clear();
}

void CChartPopulator::SetValueAxisPercent(bool secondary) {
  ChartAxis& axis = secondary ? m_content->secondaryYAxis : m_content->yAxis;
  axis.moneyFormat = false;
  // No decimals, padded to twelve characters, and "%%" prints one percent sign: 25.4 shows as 25%.
  axis.labelFormat = "%12.0lf%%";
}

void CChartPopulator::SetLabelsVisible(bool visible) {
  for (ChartSeries& s : m_content->series) s.label.visible = visible;
}

void CChartPopulator::SetLabelAngle(int32_t degrees) {
  for (ChartSeries& s : m_content->series) s.label.angle = degrees;
}

void CChartPopulator::SetStaggeredLabelAngles(int32_t start) {
  const int32_t n = static_cast<int32_t>(m_content->series.size());
  for (int32_t i = 0; i < n; ++i) {
    // Spreads the labels evenly around the circle: four series from 45 get 45, 135, 225 and 315,
    // and three from 300 get 300, 60 and 180. The step is a whole number of degrees, so seven
    // series are 51 apart. With no series the loop does not run and nothing is divided by zero.
    m_content->series[i].label.angle = (start + i * (360 / n)) % 360;
  }
}

void CChartPopulator::SetAreaTransparency(int32_t value) {
  for (ChartSeries& s : m_content->series) {
    // Line, bar and pie series in the same chart keep their own transparency.
    if (s.style == kChartStyleArea || s.style == kChartStyleSplineArea) s.transparency = value;
  }
}

void CChartPopulator::ApplyAreaStyle() {
  SetAreaTransparency(80);
  SetLabelsVisible(true);
  SetLabelAngle(45);
  m_content->xGridOption = true;
}

void CChartPopulator::ApplyLineStyle() {
  SetLabelsVisible(true);
  SetLabelAngle(45);
  m_content->xGridOption = true;
}

void CChartPopulator::ApplyDiagramOptions() {
  m_content->allowZoom = true;
  m_content->allowScroll = true;
}

void CChartPopulator::ApplyAxisOptions() {
  m_content->xAxis.labelAntialiasing = true;
  m_content->yAxis.labelAntialiasing = true;
  // Replaces an angle set earlier through SetXAxisLabelAngle; a different angle has to be set
  // after this call.
  m_content->xAxis.labelAngle = 315;
}

void CChartPopulator::ApplySeriesColour(const CChartDataSeriesEntry& s, ChartSeries* out) const {
  // The highlight wins over the series' own colour. With neither, the output is left untouched and
  // no colour is forced on the control.
  if (IsHighlighted(s)) {
    out->hasColour = true;
    out->colour = kChartHighlightColour;
  } else if (s.OwnColour) {
    out->hasColour = true;
    out->colour = ChartColourFromRgb(s.Colour);
  }
}

bool CChartPopulator::PopulateSeries(int32_t defaultCode, const CChartDataSeriesEntry* special,
                                     int32_t specialCode, const CChartDataSeriesEntry* second,
                                     int32_t secondCode, const CChartDataSeriesEntry* third,
                                     int32_t thirdCode) {
  bool any = false;
  for (const auto& owned : m_data->Series()) {
    CChartDataSeriesEntry* s = owned.get();
    ChartSeries out;
    out.name = Narrow(s->Label);
    // Style and values have separate codes because the third series may be drawn differently while
    // still showing the default's values.
    int32_t styleCode = defaultCode;
    int32_t valueCode = defaultCode;
    if (s == special) {
      // The axis is shown only once the special series is really met in the model, so a null or
      // absent one leaves the secondary axis alone.
      ShowSecondaryAxis();
      out.style = specialCode == kChartCodeSplineArea ? kChartStyleSplineArea : kChartStyleLine;
      out.displayOptions = true;
      out.onSecondaryAxis = true;
      styleCode = valueCode = specialCode;
    } else {
      if (s == second) styleCode = valueCode = secondCode;
      if (s == third) styleCode = thirdCode;  // the third keeps the default's values
      out.style = StyleOfCode(styleCode);
      if (IsPercentCode(styleCode)) out.label.format = "{V}%";
    }
    ApplySeriesColour(*s, &out);
    out.dashStyle = s->LineDash;
    m_content->tooltipInitialDelayMs = m_content->tooltipReshowDelayMs = 400;
    for (int64_t id = 0; id < static_cast<int64_t>(s->BinCount()); ++id) {
      const CChartDataHistogramEntry* bin = s->GetBin(id);
      // Ids run from 0 to the bin count less one; an id without a bin, an entry of another kind or
      // a hidden bin adds no point.
      if (bin == nullptr || bin->Kind != CChartDataEntryBase::kBin || !bin->Visible) continue;
      ChartPoint p;
      p.argument = Narrow(bin->Label);
      p.argumentOrder = bin->Date;
      p.value = ValueOfCode(valueCode, *bin);
      const bool percent = IsPercentCode(valueCode);
      p.labelText = Amount(p.value) + (percent ? "%" : "");
      if (percent) {
        p.tooltipText = Printf("%s %s [%s%%]", out.name, p.argument, Amount(p.value));
      } else if (valueCode >= kChartCodeLine && valueCode <= kChartCodeBar) {
        // Codes 2 to 4 all plot bin->Value, so the tooltip states the plotted amount as currency.
        p.tooltipText = Printf("%s %s [%s]", out.name, p.argument, ChartCurrencyText(bin->Value));
      } else {
        p.tooltipText = p.labelText;
      }
      out.points.push_back(p);
      any = true;
    }
    // Taken before the append, so the position counts from 1: the first series gets 1. A series
    // without points is still appended, which keeps the positions in step while the result stays
    // false.
    s->KitSeries = m_content->series.size() + 1;
    m_content->series.push_back(out);
  }
  return any;
}

bool CChartPopulator::PopulatePie(int32_t pointType) {
  bool any = false;
  const size_t count = m_data->Series().size();
  for (const auto& owned : m_data->Series()) {
    CChartDataSeriesEntry* s = owned.get();
    ChartSeries out;
    out.name = Narrow(s->Label);
    out.style = kChartStylePie;
    if (count >= 2) {
      // With several pies each needs its name as a title; a single pie gets none.
      out.pieTitles = {" ", out.name};
      if (count == 2) out.pieTitles.push_back(" ");
    }
    out.pieLabelPlacement = count == 1 ? 3 : 1;
    const bool applyColour = s->OwnColour || IsHighlighted(*s);
    size_t busiest = 0;
    int32_t mostCount = -1;
    for (const auto& bin : s->Bins()) {
      // Any other point type leaves the pie without points, though the series itself is still
      // added.
      if (pointType != kPointCount && pointType != kPointReturn && pointType != kPointValue) break;
      ChartPoint p;
      const std::string label = Narrow(bin->Label);
      char text[1024];
      if (pointType == kPointCount) {
        KeelFormat(text, sizeof text, "%s %ld", label.c_str(), bin->Count);
        p.value = bin->Count;
      } else {
        p.value = pointType == kPointReturn ? bin->ReturnValue : bin->Value;
        KeelFormat(text, sizeof text, "%s %5.2lf%%", label.c_str(), p.value);
        // A hidden bin keeps its slice but loses the percentage in its label.
        if (!bin->Visible) KeelFormat(text, sizeof text, "%s", label.c_str());
      }
      p.argument = label;
      p.legendText = label;
      p.labelText = text;
      if (applyColour) {
        // Bin colours count only when the series has its own colour; a highlighted pie has all its
        // slices in the highlight colour.
        if (IsHighlighted(*s)) {
          p.hasColour = true;
          p.colour = kChartHighlightColour;
        } else if (bin->OwnColour) {
          p.hasColour = true;
          p.colour = ChartColourFromRgb(bin->Colour);
        }
      }
      if (bin->Count > mostCount) {
        mostCount = bin->Count;
        // The size before the append is the index this point will have. Ties keep the earlier bin:
        // counts of 3, 7 and 7 pick index 1.
        busiest = out.points.size();
      }
      out.points.push_back(p);
      any = true;
    }
    // When no bin has a positive count, the first point is marked instead.
    if (!out.points.empty()) out.points[mostCount > 0 ? busiest : 0].special = true;
    s->KitSeries = m_content->series.size() + 1;
    m_content->series.push_back(out);
  }
  return any;
}

bool CChartPopulator::PopulateBudget(int32_t pointType) {
  bool any = false;
  for (const auto& owned : m_data->Series()) {
    CChartDataSeriesEntry* s = owned.get();
    ChartSeries out;
    out.name = Narrow(s->Label);
    out.style = s->Presentation == kPointBudgetBars ? kChartStyleBar : kChartStyleLine;
    ApplySeriesColour(*s, &out);
    const bool applyColour = s->OwnColour || IsHighlighted(*s);
    if (pointType == kPointValue || pointType == kPointBudgetBars) {
      for (const auto& bin : s->Bins()) {
        ChartPoint p;
        p.argument = Narrow(bin->Label);
        p.value = bin->Value;
        if (bin->BudgetItem != nullptr && bin->Days > 0) {
          // BudgetFlag tells which side Value holds: with Value 200 and SecondValue 150, a set
          // flag reads as budget 200 and actual 150, a clear one the reverse.
          const double budgeted = bin->BudgetFlag ? bin->Value : bin->SecondValue;
          const double actual = bin->BudgetFlag ? bin->SecondValue : bin->Value;
          p.tooltipText = Printf("%s\nBudget: %s\nActual: %s", p.argument,
                                 ChartCurrencyText(budgeted), ChartCurrencyText(actual));
        }
        if (applyColour) {
          p.hasColour = true;
          // Order of precedence: highlight, the bin's own colour, then the series' colour.
          p.colour = IsHighlighted(*s) ? kChartHighlightColour
                                       : ChartColourFromRgb(bin->OwnColour ? bin->Colour
                                                                           : s->Colour);
        }
        out.points.push_back(p);
        any = true;
      }
    }
    s->KitSeries = m_content->series.size() + 1;
    m_content->series.push_back(out);
  }
  return any;
}

bool CChartPopulator::AddTrendLineSeries(bool withMarkers) {
  const CChartDataSeriesEntry* trend = m_data->GetTrendSeries();
  // Without a usable trend nothing is added; if all its bins are hidden, an empty series is added
  // and the result is still false.
  if (trend == nullptr || trend->Kind != CChartDataEntryBase::kSeries || trend->BinCount() == 0) {
    return false;
  }
  ChartSeries out;
  out.name = "Trend Line";
  out.style = kChartStyleLine;
  out.markerVisible = false;
  // A later SetLabelsVisible(true), or a preset that calls it, would turn these labels on again,
  // as it covers each drawn series.
  out.label.visible = false;
  out.hasColour = true;
  out.colour = kChartTrendColour;
  out.displayOptions = withMarkers;
  bool any = false;
  for (int64_t id = 0; id < static_cast<int64_t>(trend->BinCount()); ++id) {
    const CChartDataHistogramEntry* bin = trend->GetBin(id);
    if (bin == nullptr || !bin->Visible) continue;
    ChartPoint p;
    p.argument = Narrow(bin->Label);
    p.argumentOrder = bin->Date;
    p.value = bin->TrendValue;
    out.points.push_back(p);
    any = true;
  }
  m_content->series.push_back(out);
  return any;
}

int64_t CChartPopulator::FindSeriesForLegendEntry(const std::string& entryText) const {
  for (const auto& s : m_data->Series()) {
    // The label goes through the same conversion that named the drawn series, so the texts compare
    // exactly, case included. Of equal labels the first series wins.
    if (Narrow(s->Label) == entryText) return s->Key;
  }
  return -1;
}
