// The list window's painting, layout of header and scroll bars, and scrolling. Only the rows
// from the top index to the first row below the rows area are laid out, measured and painted.
#include <algorithm>

#include "ui/ColumnViewControl.h"
#include "ui/GradientBox.h"

namespace {

// The bar's own style, not IsWindowVisible: while redrawing is off the list itself reads as hidden.
bool BarEnabled(CScrollBar& bar) {
  return bar.m_hWnd && ::IsWindowEnabled(bar.m_hWnd) && (::GetWindowLongPtrA(bar.m_hWnd, GWL_STYLE) & WS_VISIBLE);
}

int BarHeight() { return ::GetSystemMetrics(SM_CYHSCROLL); }
int BarWidth() { return ::GetSystemMetrics(SM_CXVSCROLL); }

void FillRectColour(HDC dc, int left, int top, int right, int bottom, COLORREF colour) {
  HBRUSH brush = ::CreateSolidBrush(colour);
  RECT r = {left, top, right, bottom};
  ::FillRect(dc, &r, brush);
  ::DeleteObject(brush);
}

// Moves a child window only when its place changes: each move is a round of the window system
// and invalidates what the window covered and uncovers.
bool MoveChild(CWnd& parent, CWnd& child, const RECT& place) {
  RECT now;
  ::GetWindowRect(child.m_hWnd, &now);
  ::MapWindowPoints(nullptr, parent.m_hWnd, reinterpret_cast<POINT*>(&now), 2);
  if (::EqualRect(&now, &place)) return false;
  child.SetWindowPos(nullptr, place.left, place.top, place.right - place.left, place.bottom - place.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
  return true;
}

}  // namespace

RECT* CColumnViewControl::GetRowsRect(RECT* out, bool forLayout) {
  if (!out) return out;
  GetPaintRect(out);
  if (m_header.m_hWnd) {
    RECT header;
    ::GetWindowRect(m_header.m_hWnd, &header);
    ::ScreenToClient(m_hWnd, reinterpret_cast<POINT*>(&header.right));
    out->top = std::max(out->top, header.bottom);
  }
  if (BarEnabled(m_horizontalBar)) out->bottom -= BarHeight() + (forLayout ? 7 : 0);
  if (BarEnabled(m_verticalBar)) out->right -= BarWidth();
  return out;
}

int32_t CColumnViewControl::GetRowsAreaHeight() {
  if (!m_hWnd) return m_nViewHeight;
  RECT r;
  GetRowsRect(&r, true);
  return std::max<int32_t>(0, r.bottom - r.top);
}

// The frame is not part of it: it changes with the border only (SetBorder), and the system
// repaints it where it is uncovered or resized. Painting it on every step took a window DC,
// a transfer to the window server and its round trip each time.
bool CColumnViewControl::Redraw() {
  if (!m_hWnd) return false;
  return ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW) != FALSE;
}

void CColumnViewControl::SetBorder(bool border) {
  if (border == m_bListBorder) return;
  m_bListBorder = border;
  if (m_hWnd)
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                   SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CColumnViewControl::OnNcPaint() { DrawFrame(); }

void CColumnViewControl::DrawFrame() {
  if (!m_bListBorder) {
    DrawWindowBorder(m_hWnd, 0xFFFFFF, 1);
  } else if (m_bFrameStyle) {
    DrawWindowBorderTopBottom(m_hWnd, 0xB8B1A9);
  } else {
    DrawWindowBorder(m_hWnd, 0xB8B1A9, 1);
  }
}

void CColumnViewControl::OnPaint() {
  Guard guard(this);
  // BeginPaint, not a bare validation: it also settles the frame's part of the update region,
  // which left pending would bring a second WM_PAINT after every step.
  PAINTSTRUCT ps;
  HDC window = m_hWnd ? ::BeginPaint(m_hWnd, &ps) : nullptr;
  if (window) {
    RECT area;
    GetRowsRect(&area, false);
    RECT layout;
    GetRowsRect(&layout, true);
    m_surface.SetWindow(m_hWnd);
    m_surface.SetBackgroundColor(IsWindowEnabled() ? 0xFFFFFF : kDisabledBackground);
    if (m_surface.Create(window)) {
      m_bPainting = true;
      HDC dc = m_surface.GetDC();
      SelectFont();
      m_separatorColumn.ResetLastValue();
      m_paintArea = layout;
      // Known from the focus messages: asking costs a round of the window system each paint.
      m_bPaintFocused = m_bFocused;
      LayoutVisibleRows();
      FillBackground();
      PaintRows();
      DrawColumnLines();
      RestoreFont();
      ::BitBlt(window, area.left, area.top, area.right - area.left, area.bottom - area.top, dc, area.left,
               area.top, SRCCOPY);
      // The surface is kept for the next paint (see COffScreenDeviceContext::Create).
      m_bPainting = false;
    }
    // The header is a window of its own beside the rows area (the list clips its children), so
    // a paint of the rows never spoils it, and it paints what it has to paint itself (within the
    // same RedrawWindow when that updates at once): asking it here took a round of the window
    // system on every scroll step.
    ::EndPaint(m_hWnd, &ps);
    // The group separators in view are known once the rows are laid out: the vertical range,
    // which counts them, follows (the bars touch their windows only where something changed).
    if (m_separatorColumn.m_bEnabled) UpdateScrollBars();
  }
}

bool CColumnViewControl::LayoutVisibleRows() {
  if (!m_bPainting) return false;
  UpdateColumnRects();
  LayoutRows(m_paintArea.top, m_paintArea.bottom, m_nHorizontalOffset);
  // Lines are made for the rows about to be painted only. A row measured here for the first
  // time (or again) may have wrapped into more lines than its estimate: the rows are laid out
  // again with the heights found.
  if (CColumnViewTextMeasurer* measurer = AcquireMeasurer()) {
    bool resized = false;
    for (int i = m_nTopIndex; i <= m_nBottomIndex; ++i) {
      CColumnViewControlEntry* row = GetRowAt(i);
      if (!row) continue;
      const int32_t before = row->m_nHeight;
      if (RemeasureRow(row, measurer) && row->m_nHeight != before) resized = true;
    }
    ReleaseMeasurer(measurer);
    if (resized) LayoutRows(m_paintArea.top, m_paintArea.bottom, m_nHorizontalOffset);
  }
  return true;
}

bool CColumnViewControl::FillBackground() {
  if (!m_bPainting) return false;
  // Only the rows area is copied to the window.
  RECT area;
  GetRowsRect(&area, false);
  FillRectColour(m_surface.GetDC(), area.left, area.top, area.right, area.bottom,
                 IsWindowEnabled() ? 0xFFFFFF : kDisabledBackground);
  return true;
}

bool CColumnViewControl::PaintBand(const CGradientStopList& stops, const CColumnViewControlEntry* row,
                                   int extentRight) {
  if (!m_bPainting || !row) return false;
  int h = std::max(0, m_nHorizontalOffset);
  int height = row->m_rect.bottom - row->m_rect.top + 1;
  // The band leaves the rows' images outside it. A list without them has its first column's text
  // where the images would stand: the band starts at the row's left, or its frame crossed that text.
  const bool images = m_bImageColumn && m_rowImages.m_hImageList && m_rowImages.GetImageCount() > 0;
  const int left = images ? 22 : 1;
  return DrawGradientBox(m_surface.GetDC(), m_paintArea.left + left - h, row->m_rect.top - 2, extentRight - 2 - h,
                         row->m_rect.top - 2 + height - 1, stops);
}

bool CColumnViewControl::PaintAlternateRowBackground(CColumnViewControlEntry* row, int extentRight) {
  if (!row || !m_bAlternateRows || (row->m_nDisplayIndex % 2) != 1 || row->m_bSelected) return false;
  return PaintBand(m_alternateGradient, row, extentRight);
}

bool CColumnViewControl::PaintSelectedRowBackground(CColumnViewControlEntry* row, int extentRight) {
  if (!row || !m_bSelectionPainting || !row->m_bSelected) return false;
  return PaintBand(m_bPaintFocused ? m_selectedGradient : m_inactiveGradient, row, extentRight);
}

bool CColumnViewControl::PaintCaretRowBackground(CColumnViewControlEntry* row, int extentRight) {
  if (!row || !m_bSelectionPainting || row->m_bSelected || !m_bPaintFocused) return false;
  const int index = row->m_nDisplayIndex;
  bool drawn = false;
  if (index == m_nCaretIndex && IsCaretBandShown()) drawn = PaintBand(m_caretGradient, row, extentRight);
  // The row of a find match shows the caret band as well.
  if (m_bFindMatchActive && m_nFindMatchRow == index) drawn = PaintBand(m_caretGradient, row, extentRight) || drawn;
  return drawn;
}

bool CColumnViewControl::PaintHighlightedRowBackground(CColumnViewControlEntry* row, int extentRight) {
  if (!row || !IsRowHighlighted(row) || row->m_bSelected) return false;
  return PaintBand(m_highlightGradient, row, extentRight);
}

bool CColumnViewControl::FillCellBackground(int left, int top, int right, int bottom, COLORREF colour) {
  if (!m_bPainting) return false;
  FillRectColour(m_surface.GetDC(), left, top, right, bottom, colour);
  return true;
}

bool CColumnViewControl::PaintFindMatchCell(int left, int top, int right, int bottom) {
  return FillCellBackground(left, top, right, bottom, kFindMatchColor);
}

bool CColumnViewControl::DrawLine(int x1, int y1, int x2, int y2, COLORREF colour) {
  if (!m_surface.IsCreated()) return false;
  HDC dc = m_surface.GetDC();
  HPEN pen = ::CreatePen(PS_SOLID, 1, colour);
  HGDIOBJ old = ::SelectObject(dc, pen);
  ::MoveToEx(dc, x1, y1, nullptr);
  const bool drawn = ::LineTo(dc, x2, y2) != FALSE;
  ::SelectObject(dc, old);
  ::DeleteObject(pen);
  return drawn;
}

bool CColumnViewControl::PaintSeparator(int y, COLORREF upper, COLORREF lower) {
  RECT client;
  GetClientRect(&client);
  int right = client.right - 5 - (BarEnabled(m_verticalBar) ? BarWidth() : 0);
  DrawLine(client.left + 5, y + m_nRowHeight / 2 - 1, right, y + m_nRowHeight / 2 - 1, upper);
  return DrawLine(client.left + 5, y + m_nRowHeight / 2, right, y + m_nRowHeight / 2, lower);
}

bool CColumnViewControl::PaintGroupSeparator(CColumnViewControlEntry* row, int* y) {
  // The top row's separator lies above the rows area: the layout gives it no room.
  if (!row || !y || row->m_nDisplayIndex <= m_nTopIndex || !StartsNewGroup(row->m_nDisplayIndex)) return false;
  PaintSeparator(*y, 0xDBCB04, 0xD70000);
  *y += m_nRowHeight;
  return true;
}

bool CColumnViewControl::PaintRowSeparatorLine(CColumnViewControlEntry* row, int* y) {
  CColumnViewIndividualSeparatorLine* line = row && y ? FindSeparatorLine(row->m_nRowId) : nullptr;
  if (!line) return false;
  PaintSeparator(*y, line->m_upper, line->m_lower);
  *y += m_nRowHeight;
  return true;
}

bool CColumnViewControl::PaintRows() {
  if (!m_bPainting || GetDisplayRowCount() == 0) return false;
  const int extentRight = GetExtentRight();
  for (int i = m_nTopIndex; i <= m_nBottomIndex; ++i) {
    CColumnViewControlEntry* row = GetRowAt(i);
    if (!row) continue;
    // The layout left room above the row for the separators it starts with.
    int y = row->m_rect.top;
    if (i > m_nTopIndex && StartsNewGroup(i)) y -= m_nRowHeight;
    if (FindSeparatorLine(row->m_nRowId)) y -= m_nRowHeight;
    PaintRow(row, &y, extentRight, &m_paintArea, i);
  }
  return true;
}

bool CColumnViewControl::PaintRow(CColumnViewControlEntry* row, int* yInOut, int extentRight, const RECT* rowsRect,
                                  int index) {
  if (!row || !yInOut || !rowsRect || !m_bPainting) return false;
  HDC dc = m_surface.GetDC();
  PaintGroupSeparator(row, yInOut);
  PaintRowSeparatorLine(row, yInOut);
  if (*yInOut >= rowsRect->bottom) return false;
  int h = std::max(0, m_nHorizontalOffset);
  int y = row->m_rect.top;
  PaintAlternateRowBackground(row, extentRight);
  PaintSelectedRowBackground(row, extentRight);
  PaintCaretRowBackground(row, extentRight);
  PaintHighlightedRowBackground(row, extentRight);

  int lineHeight = GetRowLineHeight(row);
  int H = row->m_rect.bottom - row->m_rect.top + 1;
  int imageCount = m_rowImages.m_hImageList ? m_rowImages.GetImageCount() : 0;
  ::SetBkMode(dc, TRANSPARENT);
  for (int c = 0; c < GetColumnCount(); ++c) {
    const ColumnViewRect& col = GetColumnAt(c)->m_rect;
    int L = col.left - h, R = col.right - h;
    if (R < rowsRect->left || L > rowsRect->right) continue;
    int font = row->GetColumnFont(c);
    if (font >= 0) SelectFontAt(font);
    KeelColor fill;
    if (row->GetColumnBackgroundColor(c, &fill)) FillCellBackground(L, y - 3, R, y + H - 3, fill);
    // Everything of the cell stays inside it. The texts clip themselves to the cell's rectangle:
    // a clipping region made and selected per cell costs more than the text under Wine.
    const RECT cell = {L, y, R, y + H};
    if (IsFindMatch(index, c)) PaintFindMatchCell(L, y, R, y + H - 4);
    int x = L + 5;
    if (c == 0 && m_bImageColumn && imageCount > 0) {
      if (row->m_nImage > 0 && x < R) {
        int w = 0, ih = 0;
        ::ImageList_GetIconSize(m_rowImages.m_hImageList, &w, &ih);
        ::ImageList_DrawEx(m_rowImages.m_hImageList, row->m_nImage - 1, dc, x, y, std::min(w, R - x),
                           std::min(ih, (int)cell.bottom - y), CLR_DEFAULT, CLR_DEFAULT, ILD_TRANSPARENT);
      }
      x = L + 26;
    }
    ::SetTextColor(dc, row->GetColumnTextColor(c));
    CColumnViewControlColumnText* lines = row->GetColumnTextLines(c);
    int count = lines ? lines->GetLineCount() : 0;
    for (int j = 0; j < count; ++j) {
      const CKeelString& line = lines->PeekLine(j);
      if (line.IsWide())
        ::ExtTextOutW(dc, x, y + j * lineHeight, ETO_CLIPPED, &cell, reinterpret_cast<const wchar_t*>(line.GetBuffer()),
                      (UINT)line.GetLength(), nullptr);
      else
        ::ExtTextOutA(dc, x, y + j * lineHeight, ETO_CLIPPED, &cell, line.GetBuffer(), (UINT)line.GetLength(), nullptr);
    }
    if (font >= 0) SelectFont();
  }
  *yInOut = y + H;
  return true;
}

int CColumnViewControl::ColumnLineX(int column) {
  const ColumnViewRect& col = GetColumnAt(column)->m_rect;
  int x = (column == GetColumnCount() - 1 ? col.left : col.right) - std::max(0, m_nHorizontalOffset);
  return x < 0 ? -1 : x;
}

bool CColumnViewControl::DrawColumnLines() {
  if (!m_bPainting || !m_bGridLines || GetDisplayRowCount() == 0 || GetColumnCount() < 2) return false;
  RECT client;
  GetClientRect(&client);
  for (int c = 0; c < GetColumnCount(); ++c) {
    int x = ColumnLineX(c);
    if (x >= 0) DrawLine(x, client.top, x, client.bottom, m_gridColor);
  }
  DrawSelectedRowColumnLines();
  return true;
}

bool CColumnViewControl::DrawSelectedRowColumnLines() {
  if (!m_bPainting || GetColumnCount() < 2) return false;
  const CGradientStopList& band = m_bPaintFocused ? m_selectedGradient : m_inactiveGradient;
  COLORREF selectedColour = band.empty() ? m_gridColor : band.front().color;
  bool drawn = false;
  for (int i = m_nTopIndex; i <= m_nBottomIndex; ++i) {
    CColumnViewControlEntry* row = GetRowAt(i);
    if (!row || !row->m_bSelected) continue;
    for (int c = 0; c < GetColumnCount(); ++c) {
      int x = ColumnLineX(c);
      if (x >= 0) drawn = DrawLine(x, row->m_rect.top - 2, x, row->m_rect.bottom - 2, selectedColour) || drawn;
    }
  }
  return drawn;
}

bool CColumnViewControl::GetContentExtent(int out[2]) {
  if (!out) return false;
  Guard guard(this);
  out[0] = GetExtentRight();
  out[1] = GetExtentRowCount();
  return true;
}

bool CColumnViewControl::IsCaretRowFullyVisible() {
  Guard guard(this);
  CColumnViewControlEntry* row = GetRowAt(m_nCaretIndex);
  if (!row || !m_hWnd) return true;
  RECT area;
  GetRowsRect(&area, true);
  return row->m_rect.bottom <= area.bottom;
}

// ---- layout -----------------------------------------------------------------------------------

bool CColumnViewControl::ShowScrollBars() {
  m_horizontalBar.Create(WS_CHILD | SBS_HORZ | SBS_TOPALIGN, CRect(0, 0, 0, 30), this, kHorizontalBarId);
  bool made = m_verticalBar.Create(WS_CHILD | WS_TABSTOP | SBS_VERT | SBS_LEFTALIGN, CRect(0, 0, 0, 30), this,
                                   kVerticalBarId) != FALSE;
  m_horizontalBar.ShowWindow(SW_SHOW);
  m_verticalBar.ShowWindow(SW_SHOW);
  UpdateScrollRanges(false);
  UpdateScrollPositions();
  return made;
}

// Shows or hides a bar and sets its range, touching the window only where something changes:
// each of these calls repaints the bar.
int CColumnViewControl::LastBarPosition(const SCROLLINFO& info) {
  return info.nMax - std::max(0, (int)info.nPage - 1);
}

void CColumnViewControl::SetBarState(CScrollBar& bar, bool shown, int maximum, int page) {
  const bool visible = (::GetWindowLongPtrA(bar.m_hWnd, GWL_STYLE) & WS_VISIBLE) != 0;
  const bool enabled = ::IsWindowEnabled(bar.m_hWnd) != FALSE;
  // A bar repaints itself at once when it is enabled or disabled, even while hidden (under Wine
  // a themed paint of some ten requests to the window server): a hidden bar stays enabled, so
  // that showing it is one move, where the layout will put it, and it is painted once, in its
  // place, with the window's next paint.
  if (shown) {
    if (!enabled) bar.EnableWindow(TRUE);
    if (!visible) {
      RECT place;
      BarPlace(bar, &place);
      bar.SetWindowPos(nullptr, place.left, place.top, place.right - place.left, place.bottom - place.top,
                       SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    }
  } else {
    if (visible) bar.ShowWindow(SW_HIDE);
  }
  if (!shown) page = 0;
  const int rangeEnd = maximum + std::max(0, page - 1);
  SCROLLINFO now = {};
  bar.GetScrollInfo(&now, SIF_RANGE | SIF_PAGE);
  if (now.nMin == 0 && now.nMax == rangeEnd && now.nPage == (UINT)page) return;
  SCROLLINFO info = {};
  info.cbSize = sizeof info;
  info.fMask = SIF_RANGE | SIF_PAGE;
  info.nMax = rangeEnd;
  info.nPage = (UINT)page;
  // Painted with the window's next paint, as a moved thumb is: painting it here at once made the
  // first paint after a fill wait for the bar twice.
  bar.SetScrollInfo(&info, FALSE);
  ::InvalidateRect(bar.m_hWnd, nullptr, FALSE);
}

bool CColumnViewControl::UpdateScrollRanges(bool again) {
  Guard guard(this);
  RemeasureAllRows();
  if (!m_horizontalBar.m_hWnd || !m_verticalBar.m_hWnd) return false;
  bool hWas = BarEnabled(m_horizontalBar), vWas = BarEnabled(m_verticalBar);
  RECT area;
  GetRowsRect(&area, true);
  UpdateColumnRects();
  // The last column's filling is given back before a horizontal bar would be needed for it.
  int extent = GetExtentRight() - GetStretchSurplus();
  const bool wide = extent > area.right - area.left;
  const int hMax = wide ? extent - (area.right - area.left) : 0;
  SetBarState(m_horizontalBar, wide, hMax, area.right - area.left);
  m_nHorizontalOffset = std::min(m_nHorizontalOffset, (int32_t)hMax);
  ColumnViewVerticalRange range = ComputeVerticalRange();
  SetBarState(m_verticalBar, range.shown, range.maximum, range.page);
  bool changed = hWas != BarEnabled(m_horizontalBar) || vWas != BarEnabled(m_verticalBar);
  if (changed && !again) {
    UpdateScrollRanges(true);  // the bars change the rows area
  } else {
    m_header.Reposition();
  }
  return changed;
}

bool CColumnViewControl::UpdateScrollPositions() {
  Guard guard(this);
  // A bar whose thumb moves is repainted with the next paint of the window, not at once: the
  // system paints a whole scroll bar on every immediate position change, which under Wine costs
  // more than the rows of the step, and wheel steps that come in quick succession then share one
  // repaint of the bar.
  // Nor is a bar repainted whose thumb stays on the same pixels: in a long list a wheel step
  // moves the thumb by a fraction of a pixel, and the bar's picture would come out the same.
  const auto place = [](CScrollBar& bar, int position) {
    if (!BarEnabled(bar) || bar.GetScrollPos() == position) return;
    SCROLLBARINFO before = {};
    before.cbSize = sizeof before;
    const bool known = ::GetScrollBarInfo(bar.m_hWnd, OBJID_CLIENT, &before) != FALSE;
    bar.SetScrollPos(position, FALSE);
    SCROLLBARINFO after = {};
    after.cbSize = sizeof after;
    if (known && ::GetScrollBarInfo(bar.m_hWnd, OBJID_CLIENT, &after) && after.xyThumbTop == before.xyThumbTop &&
        after.xyThumbBottom == before.xyThumbBottom)
      return;
    ::InvalidateRect(bar.m_hWnd, nullptr, FALSE);
  };
  place(m_horizontalBar, m_nHorizontalOffset);
  place(m_verticalBar, m_nTopIndex / std::max(1, m_nScrollDivisor));
  return true;
}

bool CColumnViewControl::UpdateScrollBars() {
  if (!m_hWnd) return false;
  if (UpdateScrollRanges(false)) LayoutHeaderAndScrollBars();
  return UpdateScrollPositions();
}

// Where the layout puts a bar: the horizontal one along the paint rectangle's bottom, the
// vertical one along its right edge, above the horizontal one when that is shown.
void CColumnViewControl::BarPlace(CScrollBar& bar, RECT* out) {
  RECT p;
  GetPaintRect(&p);
  if (&bar == &m_horizontalBar) {
    *out = {p.left, p.bottom - BarHeight(), p.right, p.bottom};
  } else {
    *out = {p.right - BarWidth(), p.top, p.right, p.bottom - (BarEnabled(m_horizontalBar) ? BarHeight() : 0)};
  }
}

bool CColumnViewControl::LayoutHeaderAndScrollBars() {
  if (!m_header.m_hWnd || !m_hWnd) return false;
  RECT p;
  GetPaintRect(&p);
  bool hBar = BarEnabled(m_horizontalBar), vBar = BarEnabled(m_verticalBar);
  RECT place;
  if (hBar) {
    BarPlace(m_horizontalBar, &place);
    MoveChild(*this, m_horizontalBar, place);
  }
  int vRight = p.right;
  if (vBar) {
    BarPlace(m_verticalBar, &place);
    MoveChild(*this, m_verticalBar, place);
    vRight = place.left;
  }
  m_headerRect = {p.left, p.top, vRight, p.top + 20};
  m_header.Reposition();
  StretchLastColumn();
  Invalidate(FALSE);
  return true;
}

bool CColumnViewControl::StretchLastColumn() {
  if (GetColumnCount() == 0) return false;
  int total = GetTotalColumnWidth();
  RECT area;
  GetRowsRect(&area, true);
  int available = (area.right - area.left) - (BarEnabled(m_verticalBar) ? 4 : 0);
  int last = GetColumnCount() - 1;
  int width = GetColumnWidth(last);
  int wanted = width;
  if (total < available && width >= 1) {
    wanted = width + available - total;
  } else if (total > available) {
    // The width the last column was only given to fill the rows area is taken back when the
    // area narrows (a vertical bar came): kept, it would bring a horizontal bar that scrolls
    // nothing but that filling.
    wanted = width - std::min(GetStretchSurplus(), total - available);
  }
  if (wanted != width) {
    const int unstretched = width - GetStretchSurplus();
    // The caller is laying the list out already: the width change must not start a layout and
    // a repaint of its own from the header's change notification.
    const bool busy = m_bLayoutBusy;
    m_bLayoutBusy = true;
    SetColumnWidth(last, wanted);
    m_bLayoutBusy = busy;
    m_stretch = {last, GetColumnWidth(last), unstretched};
    UpdateColumnRects();
  }
  RemeasureAllRows();
  return true;
}

int CColumnViewControl::GetStretchSurplus() {
  // Valid only while the column still has the width the stretch gave it: a drag, a stored width
  // or an automatic size since then made that width the column's own.
  const int last = GetColumnCount() - 1;
  if (m_stretch.column != last || last < 0 || GetColumnWidth(last) != m_stretch.stretched) return 0;
  return std::max(0, m_stretch.stretched - m_stretch.unstretched);
}

bool CColumnViewControl::RecomputeColumnLayout() {
  Guard guard(this);
  if (!m_hWnd) return false;
  StretchLastColumn();
  UpdateColumnRects();
  UpdateScrollBars();
  LayoutHeaderAndScrollBars();
  UpdateColumnRects();
  RemeasureAllRows();
  return true;
}

void CColumnViewControl::OnSize(UINT type, int cx, int cy) {
  Default();
  SendMessage(WM_SETREDRAW, FALSE);
  if (m_bFillLayout) {
    StretchLastColumn();
    UpdateScrollBars();
    LayoutHeaderAndScrollBars();
  } else {
    AutoSizeLastColumn();
    if (UpdateScrollBars()) StretchLastColumn();
    LayoutHeaderAndScrollBars();
  }
  UpdateColumnRects();
  RemeasureAllRows();
  SendMessage(WM_SETREDRAW, TRUE);
  // With the frame: the new size is painted whole.
  ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_FRAME);
}

bool CColumnViewControl::OnColumnResized(int column) {
  Guard guard(this);
  if (!m_header.m_hWnd || m_bLayoutBusy) return false;
  m_bLayoutBusy = true;
  SendMessage(WM_SETREDRAW, FALSE);
  if (m_bFillLayout) {
    StretchLastColumn();
    UpdateScrollBars();
    LayoutHeaderAndScrollBars();
  } else {
    AutoSizeLastColumn();
    if (UpdateScrollBars()) StretchLastColumn(); else LayoutHeaderAndScrollBars();
  }
  m_header.Reposition();
  UpdateColumnRects();
  RemeasureAllRows();
  SendMessage(WM_SETREDRAW, TRUE);
  m_bLayoutBusy = false;
  if (!m_bAutoSizeBusy) {
    UpdateScrollBars();
    Redraw();
  }
  return true;
}

int CColumnViewControl::GetColumnTitleWidth(int column) {
  CColumnViewControlColumnEntry* entry = GetColumnAt(column);
  if (!m_header.m_hWnd || !entry || entry->m_title.IsEmpty()) return 0;
  // The header measures the text it holds, which is what it draws: the title and its glyphs' room.
  return m_header.GetItemTitleWidth(column);
}

int CColumnViewControl::GetColumnContentWidth(int column) {
  if (GetColumnCount() == 0 || !m_hWnd) return 0;
  CColumnViewControlEntry* first = GetRowAt(0);
  const int firstFont = first ? first->GetColumnFont(column) : -1;
  CFont* cellFont = GetFontAt(firstFont);
  HGDIOBJ font = cellFont ? cellFont->m_hObject : m_font.m_hObject;
  if ((int)m_contentWidths.size() <= column) m_contentWidths.resize((size_t)column + 1);
  ContentWidth& cached = m_contentWidths[(size_t)column];
  if (cached.width >= 0 && cached.generation == GetContentGeneration() && cached.font == font) return cached.width;
  CColumnViewTextMeasurer* measurer = AcquireMeasurer();
  if (!measurer) return 0;
  // The measurer reads single-byte texts from its table of character widths: one system call a
  // row made the first divider drag after a fill take most of a second.
  const int base = cellFont ? firstFont : -1;
  int selected = -2, widest = 0;  // -2: none chosen yet, so the first row selects its font
  for (int i = 0; i < GetDisplayRowCount(); ++i) {
    CColumnViewControlEntry* row = GetRowAt(i);
    const CKeelString& text = row->PeekColumnText(column);
    if (text.IsEmpty()) continue;
    // A cell in a font of its own (a report's headings and totals) is measured in that font.
    const int own = row->GetColumnFont(column);
    const int wanted = GetFontAt(own) != nullptr && GetFontAt(own)->m_hObject ? own : base;
    if (wanted != selected) {
      measurer->SelectFont(wanted);
      selected = wanted;
    }
    widest = std::max<int>(widest, measurer->TextWidth(text));
  }
  ReleaseMeasurer(measurer);
  if (widest > 0) widest += 14 + (column == 0 ? 21 : 0);
  cached = {GetContentGeneration(), font, widest};
  return widest;
}

bool CColumnViewControl::AutoSizeColumn(int column) {
  if (GetColumnCount() == 0) return false;
  int title = GetColumnTitleWidth(column);
  int w = std::max(GetColumnContentWidth(column), title);
  int current = GetColumnWidth(column);
  if (GetDisplayRowCount() == 0) {
    if (current >= title) return false;
    return SetColumnWidth(column, title);
  }
  if (w == current) return false;
  return SetColumnWidth(column, w);
}

bool CColumnViewControl::AutoSizeLastColumn() {
  if (GetColumnCount() == 0) return false;
  return AutoSizeColumn(GetColumnCount() - 1);
}

bool CColumnViewControl::AutoSizeAllColumns() {
  m_bAutoSizeBusy = true;
  bool any = false;
  if (GetColumnCount() > 0) {
    m_bLayoutBusy = true;
    for (int c = 0; c < GetColumnCount(); ++c) {
      if (c == GetColumnCount() - 1) m_bLayoutBusy = false;
      if (AutoSizeColumn(c)) any = true;
    }
    m_bLayoutBusy = false;
    StretchLastColumn();
    UpdateColumnRects();
    RemeasureAllRows();
    UpdateScrollBars();
  }
  m_bAutoSizeBusy = false;
  return any;
}

bool CColumnViewControl::WidenColumnsToTitles() {
  m_bAutoSizeBusy = true;
  bool any = false;
  if (GetColumnCount() > 0) {
    m_bLayoutBusy = true;
    for (int c = 0; c < GetColumnCount(); ++c) {
      if (c == GetColumnCount() - 1) m_bLayoutBusy = false;
      int title = GetColumnTitleWidth(c);
      if (GetColumnWidth(c) < title && SetColumnWidth(c, title)) any = true;
    }
    m_bLayoutBusy = false;
    StretchLastColumn();
    UpdateColumnRects();
    RemeasureAllRows();
  }
  m_bAutoSizeBusy = false;
  return any;
}

// ---- scrolling and input ----------------------------------------------------------------------

void CColumnViewControl::OnVScroll(UINT code, UINT pos, CScrollBar*) {
  if (!AcceptsInput()) return;
  Guard guard(this);
  SCROLLINFO info = {};
  info.cbSize = sizeof info;
  info.fMask = SIF_RANGE | SIF_PAGE;
  ::GetScrollInfo(m_verticalBar.m_hWnd, SB_CTL, &info);
  // The message's 16-bit position suffices: the range never exceeds 30000 units.
  m_separatorColumn.ResetLastValue();
  ApplyVerticalScroll(code, (int)pos, info.nMin, LastBarPosition(info));
  UpdateScrollPositions();
  Redraw();
}

void CColumnViewControl::OnHScroll(UINT code, UINT pos, CScrollBar*) {
  if (!AcceptsInput()) return;
  SCROLLINFO info = {};
  info.cbSize = sizeof info;
  info.fMask = SIF_RANGE | SIF_PAGE | SIF_TRACKPOS;
  ::GetScrollInfo(m_horizontalBar.m_hWnd, SB_CTL, &info);
  switch (code) {
    case SB_LINEDOWN:
    case SB_PAGEDOWN: m_nHorizontalOffset += 50; break;
    case SB_LINEUP:
    case SB_PAGEUP: m_nHorizontalOffset -= 50; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: m_nHorizontalOffset = info.nTrackPos; break;
    default: break;
  }
  m_nHorizontalOffset = std::max<int32_t>(info.nMin, std::min<int32_t>(m_nHorizontalOffset, LastBarPosition(info)));
  UpdateScrollPositions();
  m_header.Reposition();
  Redraw();
}

BOOL CColumnViewControl::OnMouseWheel(UINT, short delta, CPoint) {
  if (!BarEnabled(m_verticalBar) || !AcceptsInput()) return TRUE;
  ApplyWheel(delta);
  UpdateScrollPositions();
  Redraw();
  return TRUE;
}

void CColumnViewControl::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  if (!AcceptsInput()) return;
  ColumnViewKeyResult result = HandleKey(key, ::GetKeyState(VK_CONTROL) < 0);
  if (result == kKeyHandled) {
    UpdateScrollPositions();
    Redraw();
    return;
  }
  Default();
}

void CColumnViewControl::OnChar(UINT c, UINT, UINT) {
  if (AcceptsInput() && TypeAhead((char16_t)c)) {
    UpdateScrollPositions();
    Redraw();
    return;
  }
  Default();
}

UINT CColumnViewControl::OnGetDlgCode() { return DLGC_WANTARROWS | DLGC_WANTCHARS; }

void CColumnViewControl::OnLButtonDown(UINT flags, CPoint p) {
  if (!AcceptsInput()) return;
  SetFocus();
  ClickRow(HitTestRow(p.x, p.y), (flags & MK_CONTROL) != 0, (flags & MK_SHIFT) != 0);
}

void CColumnViewControl::OnLButtonDblClk(UINT, CPoint p) {
  if (!AcceptsInput()) return;
  SetFocus();
  DoubleClickRow(HitTestRow(p.x, p.y));
}

void CColumnViewControl::OnRButtonDown(UINT, CPoint p) {
  if (!AcceptsInput()) return;
  SetFocus();
  RightClickRow(HitTestRow(p.x, p.y));
}

void CColumnViewControl::OnMouseMove(UINT, CPoint p) {
  Default();
  if (!AcceptsInput() || !m_bMouseTracking) return;
  if (!m_bMouseLeaveArmed) {
    TRACKMOUSEEVENT track = {sizeof track, TME_LEAVE, m_hWnd, HOVER_DEFAULT};
    m_bMouseLeaveArmed = ::TrackMouseEvent(&track) != FALSE;
  }
  HoverRow(HitTestRow(p.x, p.y));
}

void CColumnViewControl::OnMouseLeave() {
  OnMouseLeftControl();
  m_bMouseLeaveArmed = false;
  HoverRow(-1);  // the band followed the pointer, which is gone
}

void CColumnViewControl::OnSetFocus(CWnd*) {
  Default();
  m_bFocused = true;
  Redraw();
}

void CColumnViewControl::OnKillFocus(CWnd*) {
  Default();
  m_bFocused = false;
  Redraw();
}
