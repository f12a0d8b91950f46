/*
 * Draws a corner grip and turns dragging it into size steps for its owner. A press captures the
 * mouse and records a reference point; each move posts the distance from that point and makes the
 * new point the reference; the release ends the capture. The owner resizes itself and calls
 * SetBounds, which moves the grip and resets the reference.
 */
#include "ui/ResizeButton.h"

#include "platform/framework/Dc.h"
#include "ui/DialogKeyRouting.h"

BEGIN_MESSAGE_MAP(CResizeButton, CWnd)
  ON_WM_PAINT()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

CResizeButton::CResizeButton() : m_faceColour(::GetSysColor(COLOR_BTNFACE)) {}

CResizeButton::~CResizeButton() {
  if (IsWindowValid()) DestroyWindow();
}

bool CResizeButton::Create(CWnd* owner, UINT id) {
  if (!owner) return false;
  m_pOwner = owner;
  m_nId = id;
  if (!CWnd::Create("STATIC", "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), owner, id)) return false;
  ShowWindow(SW_SHOWNORMAL);
  return true;
}

void CResizeButton::SetBounds(int left, int top, int right, int bottom) {
  m_ownerClient = {left, top, right, bottom};
  if (!IsWindowValid() || !m_pOwner) return;
  MoveWindow(right - kSize, bottom - kSize, kSize, kSize, FALSE);
  // Mouse points are relative to the grip, which has just moved, so the old reference no longer
  // fits; the next step is measured from the centre, (6, 6).
  m_reference = {kSize / 2, kSize / 2};
}

void CResizeButton::Redraw() {
  if (!IsWindowValid()) return;
  Invalidate(TRUE);
  UpdateWindow();
}

bool CResizeButton::HitTest(POINT p) const {
  if (!IsWindowValid()) return false;
  CRect client;
  GetClientRect(&client);
  return client.PtInRect(p);
}

void CResizeButton::NotifyOwner() {
  if (m_pOwner) m_pOwner->PostMessage(WM_GROW_REQUEST, (WPARAM)(intptr_t)m_nStepX, (LPARAM)(intptr_t)m_nStepY);
}

// Three rows of dots counted from the bottom: 3, 2 and 1 dots, 4 pixels apart, each a 2 × 2
// square.
void CResizeButton::PaintDots(HDC dc, const RECT& client, int a, COLORREF colour) {
  HPEN pen = ::CreatePen(PS_SOLID, 1, colour);
  HBRUSH brush = ::CreateSolidBrush(colour);
  HGDIOBJ oldPen = ::SelectObject(dc, pen);
  HGDIOBJ oldBrush = ::SelectObject(dc, brush);
  for (int row = 0; row < 3; ++row) {
    // On a 12 × 12 client with a = 1 the bottom row has y 9 and x 9, 5, 1. With a = 2 the dots lie
    // one pixel up and left, so the second pass leaves a rim of the first colour.
    int y = client.bottom - a - 2 - 4 * row;
    for (int dot = 0; dot < 3 - row; ++dot) {
      int x = client.right - a - 2 - 4 * dot;
      ::Rectangle(dc, x, y, x + 2, y + 2);
    }
  }
  ::SelectObject(dc, oldPen);
  ::SelectObject(dc, oldBrush);
  ::DeleteObject(pen);
  ::DeleteObject(brush);
}

void CResizeButton::OnPaint() {
  CRect client;
  GetClientRect(&client);
  if (!client.IsRectEmpty()) {
    CClientDC window(this);
    CDC memory;
    CBitmap bitmap;
    memory.CreateCompatibleDC(&window);
    bitmap.CreateCompatibleBitmap(&window, client.Width(), client.Height());
    HGDIOBJ old = memory.SelectObject(&bitmap);
    memory.FillSolidRect(&client, m_faceColour);
    PaintDots(memory.m_hDC, client, 1, m_lightDots);
    PaintDots(memory.m_hDC, client, 2, m_darkDots);
    window.BitBlt(0, 0, client.Width(), client.Height(), &memory, 0, 0, SRCCOPY);
    // A bitmap still selected into a DC cannot be deleted, so it comes out before the destructors
    // run.
    memory.SelectObject(old);
  }
  // No BeginPaint was used, so the area is validated by hand; otherwise WM_PAINT would keep
  // coming.
  ValidateRect(nullptr);
}

void CResizeButton::UpdateCursor() {
  CRect r;
  GetWindowRect(&r);
  POINT cursor;
  ::GetCursorPos(&cursor);
  ::SetCursor(::LoadCursor(nullptr, r.PtInRect(cursor) ? IDC_SIZENWSE : IDC_ARROW));
}

void CResizeButton::OnLButtonDown(UINT, CPoint point) {
  m_bDragging = true;
  UpdateCursor();
  m_reference = point;
  SetCapture();
}

void CResizeButton::OnMouseMove(UINT, CPoint point) {
  UpdateCursor();
  if (!m_bDragging) return;
  // A move from (6, 6) to (9, 8) posts the step (3, 2).
  m_nStepX = point.x - m_reference.x;
  m_nStepY = point.y - m_reference.y;
  m_reference = point;
  NotifyOwner();
}

void CResizeButton::OnLButtonUp(UINT, CPoint) {
  m_bDragging = false;
  UpdateCursor();
  ::ReleaseCapture();
}
