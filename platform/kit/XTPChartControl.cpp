/*
 * Paints a chart with GDI and answers mouse questions about it, all from one cached layout.
 * Refresh marks that layout stale; Draw or GetLayout then has Relayout measure the text and
 * compute it again, so painting, legend hits and tooltips work on the same rectangles. Draw paints
 * either pies or axes with series, then the legend, and the texts last. Mouse moves run a small
 * tooltip state machine: a pending tip waits for the timer, and a shown one goes when the pointer
 * moves to another tip or leaves.
 */
#include "platform/kit/XTPChartControl.h"

#include <commctrl.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/kit/ChartSlantedText.h"

namespace {

const COLORREF kBackground = RGB(255, 255, 255);
const COLORREF kAxisColour = RGB(120, 120, 120);
const COLORREF kGridColour = RGB(225, 225, 225);
// Extra height left open above the plot when series are clipped, so that a marker on a point at
// the top edge is not cut off.
const int kMaxMarkerRadius = 6;
// How far from a point, in client pixels, the pointer may be for PointAt to find it.
const int kHitRadius = 8;
const double kPi = 3.14159265358979323846;

// Turns 0xAARRGGBB into a COLORREF, which holds red in its lowest byte. The alpha byte is dropped:
// 0xFF3366CC gives RGB(0x33, 0x66, 0xCC), stored as 0x00CC6633.
COLORREF ToColorRef(uint32_t argb) {
  return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
}

CRect ToRect(const ChartRect& r) { return CRect(r.left, r.top, r.right, r.bottom); }

// LineTo leaves out the end pixel, so a line from x 10 to 14 covers 10 to 13. The old pen goes
// back into the DC before the new one is deleted, since a GDI object must not be deleted while it
// is selected.
void Line(HDC dc, int x1, int y1, int x2, int y2, COLORREF colour, int width = 1, int style = PS_SOLID) {
  HPEN pen = ::CreatePen(style, width, colour);
  HGDIOBJ old = ::SelectObject(dc, pen);
  ::MoveToEx(dc, x1, y1, nullptr);
  ::LineTo(dc, x2, y2);
  ::SelectObject(dc, old);
  ::DeleteObject(pen);
}

// FillRect leaves out the right and bottom edges, so callers that want the last row filled pass a
// rectangle one pixel larger.
void Fill(HDC dc, const CRect& r, COLORREF colour) {
  HBRUSH brush = ::CreateSolidBrush(colour);
  ::FillRect(dc, &r, brush);
  ::DeleteObject(brush);
}

// A filled polygon blended over what is drawn, opaque at transparency 0.
void BlendPolygon(HDC dc, const std::vector<POINT>& points, COLORREF colour, int transparency,
                  const CRect& bounds) {
  // Fewer than three corners enclose no area, and an empty rectangle would give no bitmap to blend
  // from.
  if (points.size() < 3 || bounds.IsRectEmpty()) return;
  HDC layer = ::CreateCompatibleDC(dc);
  // Made from dc and not from layer, because a new memory DC holds a monochrome bitmap and would
  // give a one-bit copy. What is already drawn is then copied in, so pixels outside the polygon
  // blend with themselves and stay as they were.
  HBITMAP bitmap = ::CreateCompatibleBitmap(dc, bounds.Width(), bounds.Height());
  HGDIOBJ oldBitmap = ::SelectObject(layer, bitmap);
  ::BitBlt(layer, 0, 0, bounds.Width(), bounds.Height(), dc, bounds.left, bounds.top, SRCCOPY);
  // The layer's origin is the corner of bounds, so the corners move by the same offset: with
  // bounds.left at 50, x 70 becomes 20. Parts that fall outside the bitmap are cut off.
  std::vector<POINT> shifted(points);
  for (POINT& p : shifted) {
    p.x -= bounds.left;
    p.y -= bounds.top;
  }
  HBRUSH brush = ::CreateSolidBrush(colour);
  HGDIOBJ oldBrush = ::SelectObject(layer, brush);
  // Without an outline pen, only the interior gets the colour; the caller draws its own edge on
  // top.
  HGDIOBJ oldPen = ::SelectObject(layer, ::GetStockObject(NULL_PEN));
  ::Polygon(layer, shifted.data(), static_cast<int>(shifted.size()));
  ::SelectObject(layer, oldPen);
  ::SelectObject(layer, oldBrush);
  ::DeleteObject(brush);
  // One constant alpha serves the whole layer: transparency 0 gives 255, 55 gives 200, and values
  // outside 0 to 255 are clamped before the cast to a byte.
  BLENDFUNCTION blend = {AC_SRC_OVER, 0, static_cast<BYTE>(255 - std::clamp(transparency, 0, 255)), 0};
  ::AlphaBlend(dc, bounds.left, bounds.top, bounds.Width(), bounds.Height(), layer, 0, 0,
               bounds.Width(), bounds.Height(), blend);
  ::SelectObject(layer, oldBitmap);
  ::DeleteObject(bitmap);
  ::DeleteDC(layer);
}

// Catmull-Rom points between the given ones, so that a spline area bends through its points.
void Smooth(const std::vector<POINT>& in, std::vector<POINT>* smoothed) {
  // The input must not be empty, as its last point is read at the end, and must not be the output
  // vector, which is cleared here first.
  std::vector<POINT>& out = *smoothed;
  out.clear();
  // Each stretch between two neighbours gives eight points starting at its first end, and the very
  // last point is added after the loop. Three input points therefore give 2 * 8 + 1 = 17.
  const int steps = 8;
  for (size_t i = 0; i + 1 < in.size(); ++i) {
    // The curve between p1 and p2 also needs a neighbour on each side; at either end of the list
    // the end point stands in for the absent one.
    const POINT& p0 = in[i == 0 ? 0 : i - 1];
    const POINT& p1 = in[i];
    const POINT& p2 = in[i + 1];
    const POINT& p3 = in[std::min(i + 2, in.size() - 1)];
    for (int s = 0; s < steps; ++s) {
      const double t = static_cast<double>(s) / steps;
      const double t2 = t * t, t3 = t2 * t;
      auto at = [&](double a, double b, double c, double d) {
        // At t = 0 this is exactly b, so the curve passes through the given points. For 0, 10, 20,
        // 30 at t = 0.5 it is 0.5 * (20 + 10 + 0 + 0) = 15, halfway between the middle two.
        return 0.5 * (2 * b + (-a + c) * t + (2 * a - 5 * b + 4 * c - d) * t2 + (-a + 3 * b - 3 * c + d) * t3);
      };
      out.push_back({static_cast<LONG>(std::lround(at(p0.x, p1.x, p2.x, p3.x))),
                     static_cast<LONG>(std::lround(at(p0.y, p1.y, p2.y, p3.y)))});
    }
  }
  out.push_back(in.back());
}

// A series with the default style is drawn as bars.
bool IsBarStyle(ChartSeriesStyle style) { return style == kChartStyleBar || style == kChartStyleDefault; }

size_t ArgumentIndex(const ChartLayout& layout, const std::string& argument) {
  return layout.ArgumentIndexOf(argument);
}

}  // namespace

BEGIN_MESSAGE_MAP(CXTPChartControl, CWnd)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_SIZE()
  ON_WM_MOUSEMOVE()
  ON_WM_MOUSELEAVE()
  ON_WM_TIMER()
  ON_WM_LBUTTONDOWN()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CXTPChartControl::CXTPChartControl() {
  NONCLIENTMETRICSA metrics = {};
  // The system call reads cbSize to know which form of the structure it gets, so it must be set
  // beforehand.
  metrics.cbSize = sizeof metrics;
  ::SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
  // The control owns this font until its destructor; layout and painting both use it, so measured
  // widths match what is drawn.
  m_font = ::CreateFontIndirectA(&metrics.lfMessageFont);
}

CXTPChartControl::~CXTPChartControl() {
  if (m_font != nullptr) ::DeleteObject(m_font);
}

BOOL CXTPChartControl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  // The window comes first, as the tooltip needs its handle both as owner and as tool.
  if (!CWnd::Create(nullptr, "", style | WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, rect, parent, id)) {
    return FALSE;
  }
  m_tooltip = ::CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                                CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, m_hWnd, nullptr,
                                nullptr, nullptr);
  // The chart still works without a tooltip window, because ShowTooltip returns at once when the
  // handle is null.
  if (m_tooltip != nullptr) {
    TOOLINFOA info = {};
    info.cbSize = sizeof info;
    // A tracking tip appears only when told to and exactly where told to, which leaves delay and
    // position to this class. TTF_IDISHWND says that uId is a window handle.
    info.uFlags = TTF_TRACK | TTF_ABSOLUTE | TTF_IDISHWND;
    info.hwnd = m_hWnd;
    info.uId = reinterpret_cast<UINT_PTR>(m_hWnd);
    info.lpszText = const_cast<char*>("");
    ::SendMessageA(m_tooltip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&info));
    ::SendMessageA(m_tooltip, TTM_SETMAXTIPWIDTH, 0, 400);
  }
  return TRUE;
}

void CXTPChartControl::OnDestroy() {
  ::KillTimer(m_hWnd, kTooltipTimer);
  if (m_tooltip != nullptr) ::DestroyWindow(m_tooltip);
  // Cleared so that a later ShowTooltip does not send messages to a destroyed window.
  m_tooltip = nullptr;
  // Passes the message on to the base class handling.
  Default();
}

// Works before the window exists too: the layout is then only marked stale. Nothing is computed
// here, so several calls in a row cost one layout at the next paint or query.
void CXTPChartControl::Refresh() {
  m_layoutValid = false;
  if (m_hWnd != nullptr) ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

void CXTPChartControl::Relayout(HDC dc, const CRect& client) {
  // The font has to be selected before anything is measured, and must stay so until
  // ComputeChartLayout returns, because the width callback measures with whatever font the DC
  // holds.
  HGDIOBJ old = ::SelectObject(dc, m_font);
  TEXTMETRICA tm = {};
  ::GetTextMetricsA(dc, &tm);
  auto width = [dc](const std::string& text) {
    SIZE size = {};
    ::GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
    return static_cast<int32_t>(size.cx);
  };
  m_layout = ComputeChartLayout(m_content, {client.left, client.top, client.right, client.bottom},
                                width, tm.tmHeight);
  ::SelectObject(dc, old);
  m_layoutValid = true;
}

const ChartLayout& CXTPChartControl::GetLayout() {
  // Lets hit tests work before the first paint and after Refresh. With no window there is no size
  // to lay out for, so the stored layout is returned as it is.
  if (!m_layoutValid && m_hWnd != nullptr) {
    CRect client;
    GetClientRect(&client);
    HDC dc = ::GetDC(m_hWnd);
    Relayout(dc, client);
    ::ReleaseDC(m_hWnd, dc);
  }
  return m_layout;
}

void CXTPChartControl::OnSize(UINT, int, int) { Refresh(); }

BOOL CXTPChartControl::OnEraseBkgnd(CDC*) { return TRUE; }  // the paint covers every pixel

void CXTPChartControl::OnPaint() {
  PAINTSTRUCT ps;
  HDC target = ::BeginPaint(m_hWnd, &ps);
  CRect client;
  GetClientRect(&client);
  // Drawn off-screen first, so that a chart of many points never flickers while it paints.
  HDC memory = ::CreateCompatibleDC(target);
  // Made from target so that it has the screen's colours, and at least one pixel each way, as a
  // minimized window can have an empty client area.
  HBITMAP bitmap = ::CreateCompatibleBitmap(target, std::max(1, client.Width()), std::max(1, client.Height()));
  HGDIOBJ old = ::SelectObject(memory, bitmap);
  Draw(memory, client);
  ::BitBlt(target, 0, 0, client.Width(), client.Height(), memory, 0, 0, SRCCOPY);
  ::SelectObject(memory, old);
  ::DeleteObject(bitmap);
  ::DeleteDC(memory);
  ::EndPaint(m_hWnd, &ps);
}

void CXTPChartControl::Draw(HDC dc, const CRect& client) {
  // The size is compared as well as the flag, since a caller may draw into a DC of another size
  // than the window. The layout made for that size then becomes the stored one.
  if (!m_layoutValid || m_layout.client.Width() != client.Width() ||
      m_layout.client.Height() != client.Height()) {
    Relayout(dc, client);
  }
  Fill(dc, client, kBackground);
  HGDIOBJ oldFont = ::SelectObject(dc, m_font);
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, CXTPChartControl::kLabelColour);
  // Pies have no axes, so a chart is drawn wholly one way or the other. The legend and texts come
  // afterwards in both cases, so nothing paints over them.
  if (m_layout.pies) {
    DrawPies(dc);
  } else {
    DrawAxes(dc);
    DrawSeries(dc);
  }
  DrawLegend(dc);
  DrawLabels(dc);
  ::SelectObject(dc, oldFont);
}

void CXTPChartControl::DrawAxes(HDC dc) {
  const ChartLayout& l = m_layout;
  const CRect plot = ToRect(l.plot);
  for (double tick : l.scale.ticks) {
    const int y = l.YOf(tick, false);
    // The grid line is drawn before the tick and in a lighter colour; ticks reach four pixels out
    // from the plot.
    if (m_content.yAxis.gridLines) Line(dc, plot.left, y, plot.right, y, kGridColour);
    Line(dc, plot.left - 4, y, plot.left, y, kAxisColour);
  }
  if (l.hasSecondary) {
    // The right-hand axis gets ticks but no grid lines, so the grid belongs to the primary scale
    // alone.
    for (double tick : l.secondaryScale.ticks) {
      const int y = l.YOf(tick, true);
      Line(dc, plot.right, y, plot.right + 4, y, kAxisColour);
    }
    Line(dc, plot.right, plot.top, plot.right, plot.bottom, kAxisColour);
  }
  // Crowded categories have a tick where they have a label, as a tick per pixel would only
  // fill the strip; their grid lines follow the ticks.
  const size_t tickEvery = l.SlotWidth() < 3 ? l.argumentStride : 1;
  // The step must be at least 1 for the loop to end. With slots 2 pixels wide and a stride of 10,
  // categories 0, 10, 20 and so on get a tick; with slots of 3 or more pixels each one does.
  for (size_t i = 0; i < l.arguments.size(); i += tickEvery) {
    const int x = l.XOf(i);
    if (m_content.xGridOption) Line(dc, x, plot.top, x, plot.bottom, kGridColour);
    Line(dc, x, plot.bottom, x, plot.bottom + 4, kAxisColour);
  }
  Line(dc, plot.left, plot.top, plot.left, plot.bottom, kAxisColour);
  // When zero lies outside the scale, the base line stays on the nearer edge of the plot instead
  // of leaving it.
  const int zero = std::clamp<int>(l.YOf(0.0, false), plot.top, plot.bottom);
  Line(dc, plot.left, zero, plot.right, zero, kAxisColour);
}

void CXTPChartControl::DrawSeries(HDC dc) {
  const ChartLayout& l = m_layout;
  const CRect plot = ToRect(l.plot);
  ::IntersectClipRect(dc, plot.left, plot.top - kMaxMarkerRadius, plot.right + 1, plot.bottom + 1);
  // Bars first, areas over them, lines on top, so that no line hides behind a bar.
  for (size_t si = 0; si < m_content.series.size(); ++si) {
    // Three passes over the same list set the stacking by style; within one style, later series
    // cover earlier ones. si remains the index in the content, which colours and bar places depend
    // on.
    if (IsBarStyle(m_content.series[si].style)) DrawBars(dc, si);
  }
  for (size_t si = 0; si < m_content.series.size(); ++si) {
    const ChartSeriesStyle style = m_content.series[si].style;
    if (style == kChartStyleArea || style == kChartStyleSplineArea) DrawArea(dc, si);
  }
  for (size_t si = 0; si < m_content.series.size(); ++si) {
    if (m_content.series[si].style == kChartStyleLine) DrawLine(dc, si);
  }
  ::SelectClipRgn(dc, nullptr);
}

// Gives one pixel position for each point, in the order of the points, which is also the order in
// which lines connect them. Points with the same argument share an x.
std::vector<POINT> CXTPChartControl::PointPixels(const ChartSeries& s) const {
  std::vector<POINT> points;
  for (const ChartPoint& p : s.points) {
    points.push_back({m_layout.XOf(ArgumentIndex(m_layout, p.argument)), m_layout.YOf(p.value, s.onSecondaryAxis)});
  }
  return points;
}

void CXTPChartControl::DrawBars(HDC dc, size_t si) {
  const ChartSeries& s = m_content.series[si];
  const COLORREF colour = ToColorRef(SeriesColour(m_content, si));
  // Not clamped to the plot: a bar may run past it, and the clip region set in DrawSeries cuts it.
  const int zero = m_layout.YOf(0.0, s.onSecondaryAxis);
  const int each = m_layout.BarWidth();
  for (const ChartPoint& p : s.points) {
    const int left = m_layout.BarLeft(ArgumentIndex(m_layout, p.argument), si);
    const int y = m_layout.YOf(p.value, s.onSecondaryAxis);
    // Bars grow up or down from zero, hence min and max. With zero at y 200 and the value at 150,
    // rows 150 to 200 are filled; the + 1 keeps a value of zero visible as a one-pixel line.
    CRect bar(left, std::min<int>(y, zero), left + each, std::max<int>(y, zero) + 1);
    Fill(dc, bar, p.hasColour ? ToColorRef(p.colour) : colour);
  }
}

void CXTPChartControl::DrawArea(HDC dc, size_t si) {
  const ChartSeries& s = m_content.series[si];
  const COLORREF colour = ToColorRef(SeriesColour(m_content, si));
  const CRect plot = ToRect(m_layout.plot);
  std::vector<POINT> outline = PointPixels(s);
  if (outline.empty()) return;
  // Two points have nothing to bend round, so they keep their straight line. The swap moves the
  // corners out because Smooth clears its output before it reads its input.
  if (s.style == kChartStyleSplineArea && outline.size() >= 3) {
    std::vector<POINT> corners;
    corners.swap(outline);
    Smooth(corners, &outline);
  }
  const int zero = std::clamp<int>(m_layout.YOf(0.0, s.onSecondaryAxis), plot.top, plot.bottom);
  std::vector<POINT> shape;
  shape.reserve(outline.size() + 2);
  shape.insert(shape.end(), outline.begin(), outline.end());
  // Closes the curve along the zero line, from the last point back to the first. An outline
  // (10,50), (30,20) with zero at 100 gains (30,100) and (10,100).
  shape.push_back(POINT{outline.back().x, zero});
  shape.push_back(POINT{outline.front().x, zero});
  BlendPolygon(dc, shape, colour, s.transparency, plot);
  // The edge is drawn opaque after the blend, along the curve only and not down the sides or along
  // the base.
  HPEN pen = ::CreatePen(PS_SOLID, 2, colour);
  HGDIOBJ old = ::SelectObject(dc, pen);
  ::Polyline(dc, outline.data(), static_cast<int>(outline.size()));
  ::SelectObject(dc, old);
  ::DeleteObject(pen);
}

void CXTPChartControl::DrawLine(HDC dc, size_t si) {
  const ChartSeries& s = m_content.series[si];
  // A series that the layout has no look for gets a default one, which lives as long as the
  // reference does.
  const ChartSeriesLook& look = si < m_layout.looks.size() ? m_layout.looks[si] : ChartSeriesLook();
  const COLORREF colour = ToColorRef(SeriesColour(m_content, si));
  const std::vector<POINT> points = PointPixels(s);
  HPEN pen = ::CreatePen(s.dashStyle != 0 ? PS_DASH : PS_SOLID, look.lineWidth, colour);
  HGDIOBJ oldPen = ::SelectObject(dc, pen);
  // One point alone makes no line; only its marker, if it has one, shows it.
  if (points.size() > 1) ::Polyline(dc, points.data(), static_cast<int>(points.size()));
  ::SelectObject(dc, oldPen);
  ::DeleteObject(pen);
  // From here on only markers are drawn, filled in the series colour without an outline, over the
  // finished line.
  if (!look.markers) return;
  HBRUSH brush = ::CreateSolidBrush(colour);
  HGDIOBJ oldBrush = ::SelectObject(dc, brush);
  HGDIOBJ oldOutline = ::SelectObject(dc, ::GetStockObject(NULL_PEN));
  // Pointed shapes reach one pixel further than r at their tips.
  const int r = look.markerRadius;
  for (const POINT& p : points) {
    switch (look.marker) {
      case kChartMarkerSquare:
        ::Rectangle(dc, p.x - r, p.y - r, p.x + r + 1, p.y + r + 1);
        break;
      case kChartMarkerDiamond: {
        const POINT shape[4] = {{p.x, p.y - r - 1}, {p.x + r + 1, p.y}, {p.x, p.y + r + 1}, {p.x - r - 1, p.y}};
        ::Polygon(dc, shape, 4);
        break;
      }
      case kChartMarkerTriangle: {
        const POINT shape[3] = {{p.x, p.y - r - 1}, {p.x + r + 1, p.y + r}, {p.x - r - 1, p.y + r}};
        ::Polygon(dc, shape, 3);
        break;
      }
      case kChartMarkerDownTriangle: {
        const POINT shape[3] = {{p.x - r - 1, p.y - r}, {p.x + r + 1, p.y - r}, {p.x, p.y + r + 1}};
        ::Polygon(dc, shape, 3);
        break;
      }
      default:
        ::Ellipse(dc, p.x - r, p.y - r, p.x + r + 1, p.y + r + 1);
    }
  }
  ::SelectObject(dc, oldOutline);
  ::SelectObject(dc, oldBrush);
  ::DeleteObject(brush);
}

void CXTPChartControl::DrawLabels(HDC dc) {
  // Every text stands where the layout placed it, clear of every other. A text at a right angle
  // is drawn with a turned font, made once for each angle; a slanted one by CChartSlantedText,
  // which keeps its glyphs at their true places (a turned font spaces them unevenly). The texts
  // that stand over the series (point and slice labels) have a halo of the background round
  // their strokes, so that the lines, bars and grid beneath stop short of their glyphs.
  LOGFONTA lf = {};
  ::GetObjectA(m_font, sizeof lf, &lf);
  // Only the latest turned font is kept, so labels with the same angle that follow one another
  // share it, while a change of angle makes a new one.
  int32_t fontAngle = 0;
  HFONT turned = nullptr;
  CChartSlantedText slanted(m_font);
  ::SetTextAlign(dc, TA_LEFT | TA_TOP);
  for (const ChartLabel& label : m_layout.labels) {
    const bool halo = label.kind == kChartLabelPoint || label.kind == kChartLabelSlice;
    // Angles are in degrees. Multiples of 90 go on to TextOut below, and others, such as 45, are
    // handed to the slanted text drawer.
    if (label.angle % 90 != 0) {
      if (halo) {
        slanted.DrawWithHalo(dc, label, kLabelColour, kBackground);
      } else {
        slanted.Draw(dc, label, kLabelColour);
      }
      continue;
    }
    if (label.angle == 0) {
      ::SelectObject(dc, m_font);
    } else {
      if (turned == nullptr || fontAngle != label.angle) {
        ::SelectObject(dc, m_font);
        // The base font was selected just before, so the old turned font is out of the DC and can
        // be deleted.
        if (turned != nullptr) ::DeleteObject(turned);
        // LOGFONT angles are in tenths of a degree, so 90 becomes 900. Both fields are set alike,
        // which turns the glyphs along with the base line.
        lf.lfEscapement = lf.lfOrientation = label.angle * 10;
        turned = ::CreateFontIndirectA(&lf);
        fontAngle = label.angle;
      }
      ::SelectObject(dc, turned);
    }
    const int n = static_cast<int>(label.text.size());
    if (halo) {
      ::SetTextColor(dc, kBackground);
      // Draws the text in the background colour at the eight neighbouring offsets, then once in
      // its own colour in the middle, which leaves a one-pixel rim.
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          if (dx != 0 || dy != 0) ::TextOutA(dc, label.x + dx, label.y + dy, label.text.c_str(), n);
        }
      }
      ::SetTextColor(dc, kLabelColour);
    }
    ::TextOutA(dc, label.x, label.y, label.text.c_str(), n);
  }
  ::SelectObject(dc, m_font);
  if (turned != nullptr) ::DeleteObject(turned);
}

void CXTPChartControl::DrawPies(HDC dc) {
  const ChartLayout& l = m_layout;
  for (size_t si = 0; si < m_content.series.size() && si < l.pieRects.size(); ++si) {
    const ChartSeries& s = m_content.series[si];
    const CRect r = ToRect(l.pieRects[si]);
    double total = 0.0;
    // Negative values count as zero here and in the sweep below, so the slices still add up to a
    // full circle.
    for (const ChartPoint& p : s.points) total += std::max(0.0, p.value);
    // Without a positive value the division below would be by zero, so such a series gets no pie.
    if (total <= 0.0 || r.IsRectEmpty()) continue;
    double angle = 0.0;
    const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    const double radius = r.Width() / 2.0;
    for (size_t pi = 0; pi < s.points.size(); ++pi) {
      const ChartPoint& p = s.points[pi];
      // Radians of the full circle: values 1 and 3 give a total of 4 and sweeps of pi/2 and
      // 3*pi/2.
      const double sweep = std::max(0.0, p.value) / total * 2 * kPi;
      // An empty slice is skipped, yet pi still counts it, so the palette colours of later slices
      // do not move.
      if (sweep <= 0.0) continue;
      // The special slice stands a little out of the pie.
      const double mid = angle + sweep / 2;
      // With a radius of 120 the shift is 10 pixels; for a slice centred on 45 degrees, ox is 7
      // and oy is -7. The sine is negated because y grows downwards on screen while angles run
      // counter-clockwise from the right.
      const int shift = p.special ? static_cast<int>(radius / 12) : 0;
      const int ox = static_cast<int>(std::lround(std::cos(mid) * shift));
      const int oy = static_cast<int>(-std::lround(std::sin(mid) * shift));
      HBRUSH brush = ::CreateSolidBrush(ToColorRef(p.hasColour ? p.colour : ChartPaletteColour(pi)));
      HGDIOBJ oldBrush = ::SelectObject(dc, brush);
      HGDIOBJ oldPen = ::SelectObject(dc, ::GetStockObject(WHITE_PEN));
      // One slice that fills the circle would start and end on the same ray, so it is drawn as an
      // ellipse, unshifted; the tolerance absorbs rounding.
      if (sweep >= 2 * kPi - 1e-9) {
        ::Ellipse(dc, r.left, r.top, r.right, r.bottom);
      } else {
        ::Pie(dc, r.left + ox, r.top + oy, r.right + ox, r.bottom + oy,
              cx + ox + static_cast<int>(std::lround(std::cos(angle) * radius)),
              cy + oy - static_cast<int>(std::lround(std::sin(angle) * radius)),
              cx + ox + static_cast<int>(std::lround(std::cos(angle + sweep) * radius)),
              cy + oy - static_cast<int>(std::lround(std::sin(angle + sweep) * radius)));
      }
      ::SelectObject(dc, oldPen);
      ::SelectObject(dc, oldBrush);
      ::DeleteObject(brush);
      angle += sweep;
    }
  }
  DrawConnectors(dc);
}

void CXTPChartControl::DrawConnectors(HDC dc) {
  for (const ChartSegment& c : m_layout.connectors) Line(dc, c.x1, c.y1, c.x2, c.y2, kAxisColour);
}

void CXTPChartControl::DrawLegend(HDC dc) {
  // The frame and swatches are drawn here, while texts come from the layout's labels in
  // DrawLabels.
  if (m_layout.legendEntries.empty()) return;
  CRect frame = ToRect(m_layout.legend);
  HBRUSH border = ::CreateSolidBrush(kGridColour);
  ::FrameRect(dc, &frame, border);
  ::DeleteObject(border);
  for (const ChartLegendEntry& e : m_layout.legendEntries) {
    // Centres the 12-pixel swatch in its row: an entry at top 100 with height 20 has its swatch
    // from 104 to 116.
    const int swatchTop = e.rect.top + (e.rect.Height() - 12) / 2;
    Fill(dc, CRect(e.rect.left + 2, swatchTop, e.rect.left + 14, swatchTop + 12), ToColorRef(e.colour));
  }
}

int32_t CXTPChartControl::HitTestLegend(CPoint point) {
  return LegendEntryAt(GetLayout(), point.x, point.y);
}

std::string CXTPChartControl::GetLegendEntryText(int32_t entry) {
  const ChartLayout& l = GetLayout();
  if (entry < 0 || static_cast<size_t>(entry) >= l.legendEntries.size()) return std::string();
  return l.legendEntries[static_cast<size_t>(entry)].text;
}

bool CXTPChartControl::GetTooltipAt(CPoint point, std::string* text) {
  size_t series = 0, index = 0;
  // When no point is near, text is left untouched, so callers pass in an empty string and may use
  // it whatever the result.
  if (!PointAt(m_content, GetLayout(), point.x, point.y, kHitRadius, &series, &index)) return false;
  const ChartPoint& p = m_content.series[series].points[index];
  *text = p.tooltipText.empty() ? p.labelText : p.tooltipText;
  return !text->empty();
}

void CXTPChartControl::ShowTooltip(const std::string& text, CPoint point) {
  // Asking for the text already shown does nothing, so the tip keeps its place while the pointer
  // moves.
  if (m_tooltip == nullptr || text == m_shownTooltip) return;
  TOOLINFOA info = {};
  info.cbSize = sizeof info;
  // The window and uId together name the tool and must be the same as those registered in Create.
  info.hwnd = m_hWnd;
  info.uId = reinterpret_cast<UINT_PTR>(m_hWnd);
  if (text.empty()) {
    ::SendMessageA(m_tooltip, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&info));
  } else {
    info.lpszText = const_cast<char*>(text.c_str());
    ::SendMessageA(m_tooltip, TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&info));
    // Sets the tip to the right of and below the pointer, so that the pointer does not cover it.
    POINT screen = {point.x + 12, point.y + 16};
    ::ClientToScreen(m_hWnd, &screen);
    ::SendMessageA(m_tooltip, TTM_TRACKPOSITION, 0, MAKELPARAM(screen.x, screen.y));
    ::SendMessageA(m_tooltip, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&info));
  }
  // Recorded for hiding as well, so an empty string here means that no tip is up.
  m_shownTooltip = text;
}

void CXTPChartControl::OnMouseMove(UINT, CPoint point) {
  if (!m_tooltipsEnabled) return;
  // Windows sends one leave message per request, so tracking is asked for again after each leave;
  // if the request fails, the next move tries again.
  if (!m_trackingLeave) {
    TRACKMOUSEEVENT track = {sizeof track, TME_LEAVE, m_hWnd, 0};
    m_trackingLeave = ::TrackMouseEvent(&track) != FALSE;
  }
  std::string text;
  GetTooltipAt(point, &text);
  // Points are told apart by their tip text. Moving about on the same point returns here and does
  // not restart its timer; so does moving over empty space with nothing shown.
  if (text == m_pendingTooltip && (!text.empty() || m_shownTooltip.empty())) return;
  // Another point, or none: what was shown goes at once; a new point's tip waits for the delay
  // the chart sets, the shorter reshow delay while moving on from a tip that was showing.
  const bool wasShowing = !m_shownTooltip.empty();
  if (text != m_shownTooltip) ShowTooltip(std::string(), point);
  m_pendingTooltip = text;
  m_pendingPoint = point;
  ::KillTimer(m_hWnd, kTooltipTimer);
  if (text.empty() || text == m_shownTooltip) return;
  // wasShowing was read before the old tip was hidden, which by now has emptied m_shownTooltip.
  const int32_t delay = wasShowing ? m_content.tooltipReshowDelayMs : m_content.tooltipInitialDelayMs;
  if (delay <= 0) {
    ShowTooltip(text, point);
  } else {
    ::SetTimer(m_hWnd, kTooltipTimer, static_cast<UINT>(delay), nullptr);
  }
}

void CXTPChartControl::OnTimer(UINT_PTR id) {
  // The timer repeats by nature, so it is stopped below after its first tick to show a tip just
  // once.
  if (id != kTooltipTimer) return;
  ::KillTimer(m_hWnd, kTooltipTimer);
  // Only while the pointer still rests on the point the tip belongs to.
  POINT cursor;
  ::GetCursorPos(&cursor);
  ::ScreenToClient(m_hWnd, &cursor);
  std::string text;
  // The cursor is looked up afresh, as the window may have been refreshed or the pointer moved
  // since the timer was set.
  GetTooltipAt(CPoint(cursor.x, cursor.y), &text);
  if (!text.empty() && text == m_pendingTooltip) ShowTooltip(text, m_pendingPoint);
}

void CXTPChartControl::OnMouseLeave() {
  // Lets the next move ask for a leave message again.
  m_trackingLeave = false;
  ::KillTimer(m_hWnd, kTooltipTimer);
  m_pendingTooltip.clear();
  ShowTooltip(std::string(), CPoint(0, 0));
}

void CXTPChartControl::OnLButtonDown(UINT, CPoint point) {
  // The entry found here is an index into the layout's legend entries, the same that
  // GetLegendEntryText takes.
  const int32_t entry = HitTestLegend(point);
  if (entry >= 0) OnLegendClicked(entry, point);
}
