// The chart control: draws a chart's content (series of lines, spline areas, areas, bars and
// pies over shared categories, titles, a legend and two value axes) with GDI, antialiasing
// areas through AlphaBlend, shows a point's tooltip under the mouse and tells which legend entry
// was clicked. What it draws is plain data (platform/chart); the layout arithmetic is portable.
#pragma once

#include <string>
#include <vector>

#include "platform/chart/ChartContent.h"
#include "platform/chart/ChartLayout.h"
#include "platform/framework/Wnd.h"

class CXTPChartControl : public CWnd {
 public:
  // The colour of every text the chart draws.
  static constexpr COLORREF kLabelColour = RGB(40, 40, 40);

  CXTPChartControl();
  ~CXTPChartControl() override;

  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

  // The content; after changing it call Refresh to lay out and repaint.
  ChartContent& GetContent() { return m_content; }
  void Refresh();
  // The layout of the last paint (computed now when the window has not painted yet).
  const ChartLayout& GetLayout();

  // The legend entry at a client point, -1 for none.
  int32_t HitTestLegend(CPoint point);
  std::string GetLegendEntryText(int32_t entry);
  // The tooltip of the point at a client point; false when no point is there.
  bool GetTooltipAt(CPoint point, std::string* text);
  // What the tooltip window shows now; empty while it is hidden. A point's tip shows once the
  // pointer has rested on it for the content's initial delay (the reshow delay when moving on
  // from a shown tip) and goes as soon as the pointer leaves the point or the chart.
  const std::string& GetShownTooltip() const { return m_shownTooltip; }
  void EnableToolTips(bool enable) { m_tooltipsEnabled = enable; }

  // Draws the whole chart into a device context of the given client size.
  void Draw(HDC dc, const CRect& client);

 protected:
  // A click on a legend entry; the chart engine overrides it to highlight that series.
  virtual void OnLegendClicked(int32_t entry, CPoint point) {}

  void OnPaint();
  BOOL OnEraseBkgnd(CDC* dc);
  void OnSize(UINT type, int cx, int cy);
  void OnMouseMove(UINT flags, CPoint point);
  void OnMouseLeave();
  void OnTimer(UINT_PTR id);
  void OnLButtonDown(UINT flags, CPoint point);
  void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  void Relayout(HDC dc, const CRect& client);
  void DrawAxes(HDC dc);
  void DrawSeries(HDC dc);
  std::vector<POINT> PointPixels(const ChartSeries& series) const;
  void DrawBars(HDC dc, size_t series);
  void DrawArea(HDC dc, size_t series);
  void DrawLine(HDC dc, size_t series);
  void DrawLabels(HDC dc);
  void DrawPies(HDC dc);
  void DrawConnectors(HDC dc);
  void DrawLegend(HDC dc);
  void ShowTooltip(const std::string& text, CPoint point);

  ChartContent m_content;
  ChartLayout m_layout;
  bool m_layoutValid = false;
  HFONT m_font = nullptr;
  HWND m_tooltip = nullptr;
  bool m_tooltipsEnabled = true;
  std::string m_shownTooltip;
  std::string m_pendingTooltip;  // the tip of the point the pointer rests on, shown or waiting
  CPoint m_pendingPoint;
  bool m_trackingLeave = false;
  static const UINT_PTR kTooltipTimer = 1;
};
