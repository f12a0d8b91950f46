/*
 * Shows a draggable bar inside its parent and reports where it is put. Span, position and
 * orientation determine the bar's rectangle, and setting the span or the position moves and
 * repaints the window at once. A drag computes a new position from the two limits, applies it and
 * posts it to the parent, which has to arrange its own contents; a position set by code posts
 * nothing.
 */
#include "ui/SplitterWindow.h"

#include "platform/framework/Dc.h"
#include "platform/framework/WinApp.h"

BEGIN_MESSAGE_MAP(CSplitterWindow, CWnd)
  ON_WM_PAINT()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

namespace {
// The bar's eight lines, from its top (or left) edge inwards.
const COLORREF kBarLines[8] = {0xFBF9F9, 0xE6DBDB, 0xD3CFCB, 0xD3CFCB,
                               0xD3CFCB, 0xB8B1A9, 0xA99F96, 0xD3CFCB};
// The centre of the eight lines, from which OnMouseMove measures a drag.
const int kHalfBar = 4;
}  // namespace

CSplitterWindow::CSplitterWindow() { Reset(); }

CSplitterWindow::~CSplitterWindow() {
  if (IsWindowValid()) DestroyWindow();
}

// The parent is cleared before SetPosition and SetSpan, so Reposition gives up early and no window
// is moved.
void CSplitterWindow::Reset() {
  m_nOrientation = kSplitterHorizontal;
  m_pParent = nullptr;
  m_nControlId = 100;
  m_bDragging = false;
  SetPosition(0);
  m_nMinimum = m_nMaximum = 0;
  SetSpan(0, 0, 0, 0);
  m_nCursorId = 0;
}

bool CSplitterWindow::Create(CWnd* parent, UINT id) {
  if (!parent) return false;
  m_pParent = parent;
  m_nControlId = id;
  if (!CWnd::Create("STATIC", "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), parent, id)) return false;
  ShowWindow(SW_SHOWNORMAL);
  return true;
}

void CSplitterWindow::RefreshNow() {
  if (!IsWindowValid()) return;
  Invalidate(TRUE);
  UpdateWindow();
}

void CSplitterWindow::SetSpan(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  m_span.left = left, m_span.top = top, m_span.right = right, m_span.bottom = bottom;
  Reposition();
  RefreshNow();
}

void CSplitterWindow::SetPosition(int32_t position) {
  m_nPosition = position;
  Reposition();
  RefreshNow();
}

bool CSplitterWindow::Reposition() {
  if (!IsWindowValid() || !m_pParent) return false;
  KeelRect bar = ComputeSplitterBarRect(m_nOrientation, m_span, m_nPosition);
  MoveWindow(bar.left, bar.top, bar.Width(), bar.Height(), FALSE);
  return true;
}

// The limits go in by address, so the helper can adjust them too. When it returns false the bar is
// not repositioned, and in neither case is the parent told.
bool CSplitterWindow::ClampPosition() {
  if (!ClampSplitterPosition(&m_nPosition, &m_nMinimum, &m_nMaximum)) return false;
  Reposition();
  return true;
}

// Without a parent the result is false and *out is left in screen coordinates.
bool CSplitterWindow::GetRectInParent(RECT* out) const {
  ::GetWindowRect(m_hWnd, out);
  if (!m_pParent) return false;
  ::MapWindowPoints(nullptr, m_pParent->m_hWnd, (POINT*)out, 2);
  return true;
}

bool CSplitterWindow::IsCursorOver() const {
  if (!IsWindowValid()) return false;
  CRect r;
  GetWindowRect(&r);
  POINT cursor;
  ::GetCursorPos(&cursor);
  return r.PtInRect(cursor);
}

void CSplitterWindow::NotifyParent() {
  if (m_pParent) m_pParent->PostMessage(WM_SPLITTER_MOVED, (WPARAM)m_nPosition, (LPARAM)m_nControlId);
}

bool CSplitterWindow::UpdateCursor() {
  if (!IsCursorOver()) {
    ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
    return true;
  }
  if (m_nCursorId <= 0) return false;
  HCURSOR cursor = ::LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(m_nCursorId));
  if (!cursor) return false;
  ::SetCursor(cursor);
  return true;
}

void CSplitterWindow::OnPaint() {
  CRect client;
  GetClientRect(&client);
  {
    CClientDC dc(this);
    for (int line = 0; line < 8; ++line) {
      CPen pen(PS_SOLID, 1, kBarLines[line]);
      HGDIOBJ old = dc.SelectObject(&pen);
      if (m_nOrientation == kSplitterHorizontal) {
        dc.MoveTo(0, line);
        // LineTo leaves out its end point, so ending at the width still paints the last pixel.
        dc.LineTo(client.Width(), line);
      } else {
        dc.MoveTo(line, 0);
        dc.LineTo(line, client.Height());
      }
      // The pen has to be out of the DC before its destructor deletes it.
      dc.SelectObject(old);
    }
  }
  ValidateRect(nullptr);
}

void CSplitterWindow::OnLButtonDown(UINT, CPoint) {
  m_bDragging = true;
  UpdateCursor();
  SetCapture();
}

void CSplitterWindow::OnMouseMove(UINT, CPoint point) {
  if (!m_bDragging) {
    UpdateCursor();
    return;
  }
  CRect client;
  GetClientRect(&client);
  bool horizontal = m_nOrientation == kSplitterHorizontal;
  int centre = horizontal ? client.top + kHalfBar : client.left + kHalfBar;
  // The point is relative to the bar, so on a horizontal bar y 9 is 9 - 4 = 5 past the centre and
  // y 1 is 3 before it.
  int offset = (horizontal ? point.y : point.x) - centre;
  int32_t moved = 0;
  if (ComputeSplitterDrag(m_nPosition, offset, m_nMinimum, m_nMaximum, &moved)) {
    SetPosition(moved);
    NotifyParent();
    return;
  }
  // At a limit the bar stays and the cursor goes back onto its centre line.
  POINT back = point;
  if (horizontal) back.y = centre; else back.x = centre;
  // SetCursorPos takes screen coordinates; the coordinate along the bar stays where the user had
  // it.
  ClientToScreen(&back);
  ::SetCursorPos(back.x, back.y);
}

void CSplitterWindow::OnLButtonUp(UINT, CPoint) {
  m_bDragging = false;
  UpdateCursor();
  ::ReleaseCapture();
}
