#pragma once
// Turns a chart's data model into what the chart control draws: one control series per model
// series with its style, colours, labels and points, pies and budget bars, the trend line, the
// titles and axes, and the legend's highlight. The chart window owns one and repaints after it.

#include <cstdint>
#include <string>

#include "platform/chart/ChartContent.h"
#include "reports/core/ChartDataManager.h"

// How a series is drawn and which of its bins' values it shows.
enum ChartStyleCode {
  kChartCodeCount = 0,     // default style, the bins' counts
  kChartCodeReturnLine = 1,  // line, the return values as percentages
  kChartCodeLine = 2,
  kChartCodeSplineArea = 3,
  kChartCodeBar = 4,
  kChartCodeReturnBar = 5,  // bars, the return values as percentages
};

// What a pie or budget point shows.
enum ChartPointType { kPointCount = 0, kPointReturn = 1, kPointValue = 2, kPointBudgetBars = 6 };

class CChartPopulator {
 public:
  CChartPopulator(ChartContent* content, CChartDataManager* data)
      : m_content(content), m_data(data) {}

  // The key of the series drawn in the highlight colour; -1 for none.
  void SetHighlightedKey(int64_t key) { m_highlighted = key; }
  int64_t GetHighlightedKey() const { return m_highlighted; }

  // Removes every drawn series and empties the data model.
  bool ClearChart();
  void SetTitle(const std::string& title);
  void SetAxisTitles(const std::string& x, const std::string& y);
  void SetSecondaryAxisTitle(const std::string& title);
  void ShowSecondaryAxis();
  void SetValueAxisFormat(bool secondary);
  void SetValueAxisPercent(bool secondary);
  void SetXAxisLabelAngle(int32_t degrees) { m_content->xAxis.labelAngle = degrees; }
  void SetLabelsVisible(bool visible);
  void SetLabelAngle(int32_t degrees);
  void SetStaggeredLabelAngles(int32_t startDegrees);
  void SetAreaTransparency(int32_t value);
  void ShowLegend(bool visible) { m_content->legendVisible = visible; }
  void ApplyAreaStyle();
  void ApplyLineStyle();
  void ApplyDiagramOptions();
  void ApplyAxisOptions();

  // Each returns true when a point was added. The special series is drawn against the secondary
  // axis; the second and third series take codes of their own.
  bool PopulateSeries(int32_t defaultCode, const CChartDataSeriesEntry* special = nullptr,
                      int32_t specialCode = 0, const CChartDataSeriesEntry* second = nullptr,
                      int32_t secondCode = 0, const CChartDataSeriesEntry* third = nullptr,
                      int32_t thirdCode = 0);
  bool PopulatePie(int32_t pointType);
  bool PopulateBudget(int32_t pointType);
  bool AddTrendLineSeries(bool withMarkers);

  // The key of the first series whose label is the legend entry's text; -1 when none.
  int64_t FindSeriesForLegendEntry(const std::string& entryText) const;

 private:
  bool IsHighlighted(const CChartDataSeriesEntry& s) const { return s.Key == m_highlighted; }
  void ApplySeriesColour(const CChartDataSeriesEntry& s, ChartSeries* out) const;

  ChartContent* m_content;
  CChartDataManager* m_data;
  int64_t m_highlighted = -1;
};

// "$" and two decimals with grouped digits, the minus after the "$"; never "$-0.00".
std::string ChartCurrencyText(double amount);
