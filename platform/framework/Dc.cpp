/*
 * Implements the drawing helpers and the handle lifetime of the device-context wrappers. m_bOwned
 * separates handles that DeleteDC must free from those obtained through BeginPaint, GetDC or
 * GetWindowDC. The scoped classes leave it false and give their handle back in their own
 * destructors, so the base destructor that runs afterwards has nothing to delete.
 */
#include "platform/framework/Dc.h"

#include "platform/framework/Wnd.h"

// Frees an owned DC before making the new one, so the object can be reused. A null pDC gives a
// memory DC compatible with the screen.
BOOL CDC::CreateCompatibleDC(CDC* pDC) {
  DeleteDC();
  m_hDC = ::CreateCompatibleDC(pDC ? pDC->m_hDC : nullptr);
  m_bOwned = m_hDC != nullptr;
  return m_bOwned;
}

BOOL CDC::DeleteDC() {
  if (!m_hDC || !m_bOwned) return FALSE;
  BOOL ok = ::DeleteDC(m_hDC);
  m_hDC = nullptr;
  m_bOwned = false;
  return ok;
}

// Takes ownership: the handle is deleted with this object unless Detach is called first. Refused
// while another handle is held, which would otherwise be lost.
BOOL CDC::Attach(HDC hDC) {
  if (!hDC || m_hDC) return FALSE;
  m_hDC = hDC;
  m_bOwned = true;
  return TRUE;
}

// The caller becomes responsible for freeing the returned handle.
HDC CDC::Detach() {
  HDC h = m_hDC;
  m_hDC = nullptr;
  m_bOwned = false;
  return h;
}

// An opaque text call with no text paints just the rectangle in the background colour, so no brush
// has to be created; the former background colour is then put back.
void CDC::FillSolidRect(LPCRECT r, COLORREF color) {
  COLORREF old = ::SetBkColor(m_hDC, color);
  ::ExtTextOutA(m_hDC, 0, 0, ETO_OPAQUE, r, nullptr, 0, nullptr);
  ::SetBkColor(m_hDC, old);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF color) {
  RECT r = {x, y, x + cx, y + cy};
  FillSolidRect(&r, color);
}

// The top and left lines stop one pixel short, leaving the top-right and bottom-left corners to
// bottomRight. For a rectangle from (0, 0) to (10, 6), the top line covers x 0 to 8, the right
// line x 9 and the bottom line y 5.
void CDC::Draw3dRect(LPCRECT r, COLORREF topLeft, COLORREF bottomRight) {
  int w = r->right - r->left, h = r->bottom - r->top;
  FillSolidRect(r->left, r->top, w - 1, 1, topLeft);
  FillSolidRect(r->left, r->top, 1, h - 1, topLeft);
  FillSolidRect(r->right - 1, r->top, 1, h, bottomRight);
  FillSolidRect(r->left, r->bottom - 1, w, 1, bottomRight);
}

CPoint CDC::MoveTo(int x, int y) {
  POINT old = {};
  ::MoveToEx(m_hDC, x, y, &old);
  return CPoint(old);
}

CSize CDC::GetTextExtent(LPCSTR text, int n) const {
  SIZE s = {};
  ::GetTextExtentPoint32A(m_hDC, text, n, &s);
  return CSize(s);
}

CPaintDC::CPaintDC(CWnd* pWnd) : m_hWnd(pWnd->m_hWnd) { m_hDC = ::BeginPaint(m_hWnd, &m_ps); }
CPaintDC::~CPaintDC() {
  ::EndPaint(m_hWnd, &m_ps);
  m_hDC = nullptr;
}

// With a null pWnd the DC is that of the whole screen.
CClientDC::CClientDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->m_hWnd : nullptr) { m_hDC = ::GetDC(m_hWnd); }
CClientDC::~CClientDC() {
  if (m_hDC) ::ReleaseDC(m_hWnd, m_hDC);
  m_hDC = nullptr;
}

CWindowDC::CWindowDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->m_hWnd : nullptr) { m_hDC = ::GetWindowDC(m_hWnd); }
CWindowDC::~CWindowDC() {
  if (m_hDC) ::ReleaseDC(m_hWnd, m_hDC);
  m_hDC = nullptr;
}
