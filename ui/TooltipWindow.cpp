/*
 * Measures, paints and fades a popup tip. The caller creates the window for an owner, adds lines
 * and calls ShowAt, which sizes the window to the lines and shows it; OnPaint then composes the
 * picture off screen and copies it over. Show starts the fades and OnTimer carries them on,
 * sharing the direction, start tick and opacity. m_bVisible records what was last asked for, not
 * what is on screen: during a fade-out it is already false while the window is still showing.
 */
#include "ui/TooltipWindow.h"

#include "ui/core/TooltipModel.h"

BEGIN_MESSAGE_MAP(CTooltipWindow, CWnd)
  ON_WM_PAINT()   // void OnPaint()
  ON_WM_TIMER()   // void OnTimer(UINT_PTR)
  ON_MESSAGE(WM_MOUSEACTIVATE, OnMouseActivate)
END_MESSAGE_MAP()

namespace {

const COLORREF kFrameColor = RGB(118, 118, 118);
const int kEmptyLineHeight = 11;
const int kMargin = 5;

// ShowAt sizes the window with this and OnPaint advances by it, so both must use the same font or
// the lines would not fit the window. An empty line has no width but keeps a fixed height.
int LineHeight(HDC dc, const CKeelString& line, int* width) {
  *width = 0;
  if (line.IsEmpty()) return kEmptyLineHeight;
  SIZE size = {};
  CKeelString copy(line);
  if (copy.IsWide())
    ::GetTextExtentPoint32W(dc, (LPCWSTR)copy.GetWideText(), copy.GetLength(), &size);
  else
    ::GetTextExtentPoint32A(dc, copy.GetNarrowText(), copy.GetLength(), &size);
  *width = size.cx;
  return size.cy;
}

void DrawLine(HDC dc, int x, int y, const CKeelString& line) {
  CKeelString copy(line);
  if (copy.IsWide())
    ::TextOutW(dc, x, y, (LPCWSTR)copy.GetWideText(), copy.GetLength());
  else
    ::TextOutA(dc, x, y, copy.GetNarrowText(), copy.GetLength());
}

}  // namespace

CTooltipWindow::CTooltipWindow()
    : m_textColor(::GetSysColor(COLOR_INFOTEXT)), m_backgroundColor(::GetSysColor(COLOR_INFOBK)) {}

CTooltipWindow::~CTooltipWindow() {
  if (IsWindowValid()) DestroyWindow();
  if (m_hFont) ::DeleteObject(m_hFont);
}

// Puts the state back so that Create can make a new window for the same object; the lines and the
// font are kept.
void CTooltipWindow::PostNcDestroy() {
  m_nFadeDirection = 0;
  m_bVisible = false;
  m_surface.Release();
  m_surface.SetWindow(nullptr);
}

bool CTooltipWindow::Create(CWnd* owner) {
  m_pOwner = owner;
  return Create();
}

bool CTooltipWindow::Create() {
  if (!m_pOwner || !m_pOwner->IsWindowValid()) return false;
  if (IsWindowValid()) return true;
  // Owned by the top-level window, so it stays above it, goes with it and is never a window of
  // its own in the taskbar.
  HWND owner = ::GetAncestor(m_pOwner->m_hWnd, GA_ROOT);
  LPCSTR cls = AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW, nullptr, (HBRUSH)(COLOR_WINDOW + 1));
  if (!CreateEx(WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, cls, "",
                WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0, 0, 0, owner, nullptr))
    return false;
  // A layered window does not appear until its attributes are set, so this must follow the
  // creation and precede any showing.
  SetOpacity(kTooltipMaxOpacity);
  m_surface.SetWindow(m_hWnd);
  Show(false);
  return true;
}

bool CTooltipWindow::AddLine(const CKeelString& text) { return TooltipSplitText(text, &m_lines); }

bool CTooltipWindow::HasWideLines() const { return TooltipHasWideLines(m_lines); }

bool CTooltipWindow::SetOpacity(int percent) {
  int alpha = TooltipAlphaForOpacity(percent);
  if (alpha < 0 || !IsWindowValid()) return false;
  m_nOpacity = percent;
  return ::SetLayeredWindowAttributes(m_hWnd, 0, (BYTE)alpha, LWA_ALPHA) != FALSE;
}

// Turns the opacity reached into time already spent and dates the start back by it. With limits of
// 10 and 99 and a fade time of 300 ms, turning to fade in at 50 gives 40 * 300 / 89 = 134 ms,
// leaving 166 ms to run. Setting the timer again under the same id replaces the running one.
void CTooltipWindow::BeginFade(bool fadeIn) {
  // A fade that reverses one under way starts from the opacity reached, not from the end.
  int64_t already = fadeIn ? (int64_t)(m_nOpacity - kTooltipMinOpacity) * m_nFadeTime / 89
                           : (int64_t)(kTooltipMaxOpacity - m_nOpacity) * m_nFadeTime / 89;
  if (already < 0) already = 0;
  m_fadeStart = ::GetTickCount64() - (uint64_t)already;
  m_nFadeDirection = fadeIn ? 1 : -1;
  SetOpacity(TooltipFadeOpacity(fadeIn, already, m_nFadeTime));
  SetTimer(kFadeTimerId, kFadeTimerPeriod);
}

void CTooltipWindow::StopFade() {
  if (m_nFadeDirection != 0) KillTimer(kFadeTimerId);
  m_nFadeDirection = 0;
}

void CTooltipWindow::OnTimer(UINT_PTR id) {
  // A timer message already queued can still arrive after KillTimer; the zero direction discards
  // it.
  if (id != kFadeTimerId || m_nFadeDirection == 0) return;
  const bool fadeIn = m_nFadeDirection > 0;
  // Progress follows the clock, not the number of ticks, so late or merged timer messages do not
  // lengthen the fade.
  const int64_t elapsed = (int64_t)(::GetTickCount64() - m_fadeStart);
  SetOpacity(TooltipFadeOpacity(fadeIn, elapsed, m_nFadeTime));
  if (elapsed < m_nFadeTime) {
    // A fade-out skips this because OnPaint draws nothing once m_bVisible is false; the picture
    // already in the window just grows fainter.
    if (m_bVisible) RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    return;
  }
  StopFade();
  if (!fadeIn) ::ShowWindow(m_hWnd, SW_HIDE);
}

bool CTooltipWindow::Show(bool show) {
  if (!IsWindowValid()) return false;
  if (show) {
    // Read before m_bVisible changes: only a tip that was hidden or fading out fades in. Showing
    // one already shown ends its fade at full opacity.
    const bool wasHidden = !m_bVisible;
    // From off the screen a fade starts faint; one that reverses a fade-out starts where it is.
    if (!::IsWindowVisible(m_hWnd)) m_nOpacity = kTooltipMinOpacity;
    StopFade();
    ::ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
    m_bVisible = true;
    if (m_bFading && wasHidden) BeginFade(true);
    else SetOpacity(kTooltipMaxOpacity);
    return true;
  }
  // Asks the window rather than m_bVisible, since a tip that is fading out is still on screen.
  const bool onScreen = ::IsWindowVisible(m_hWnd) != FALSE;
  m_bVisible = false;
  m_anchor = POINT{0, 0};
  if (m_bFading && onScreen) {
    // Hiding again during a fade-out lets that fade run on instead of restarting it.
    if (m_nFadeDirection >= 0) BeginFade(false);
    return true;
  }
  StopFade();
  ::ShowWindow(m_hWnd, SW_HIDE);
  return true;
}

bool CTooltipWindow::ShowAt(const POINT* point, bool above) {
  if (!point || !IsWindowValid()) return false;
  // This path does not measure again, so changed lines get a new size only after a hide or at
  // another point.
  if (m_bVisible && point->x == m_anchor.x && point->y == m_anchor.y) {
    Invalidate(FALSE);
    return true;
  }
  m_anchor = *point;
  HDC dc = ::GetDC(m_hWnd);
  if (!dc) return false;
  SelectFont(dc);
  int widest = 0, height = 0;
  for (const CKeelString& line : m_lines) {
    int width = 0;
    height += LineHeight(dc, line, &width);
    if (width > widest) widest = width;
  }
  ReleaseFont(dc);
  ::ReleaseDC(m_hWnd, dc);
  const int windowWidth = GetWindowWidth(widest), windowHeight = height + 2 * kMargin;
  const int top = above ? point->y - windowHeight : point->y;
  ::SetWindowPos(m_hWnd, nullptr, point->x, top, windowWidth, windowHeight,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
  m_surface.Release();
  Show(true);
  ::SetWindowPos(m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  Invalidate(FALSE);
  return true;
}

bool CTooltipWindow::SelectFont(HDC dc) {
  // The font is kept between calls and made anew only when the lines change between wide and
  // narrow script. Each call needs a ReleaseFont on the same device context before that context
  // goes away.
  if (!m_hFont || m_bFontWide != HasWideLines()) {
    if (m_hFont) ::DeleteObject(m_hFont);
    m_bFontWide = HasWideLines();
    LOGFONTA lf = {};
    // A negative height asks for characters 11 pixels high, not for a line cell of that height.
    lf.lfHeight = -11;
    lf.lfWeight = 500;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfQuality = CLEARTYPE_QUALITY;
    lstrcpynA(lf.lfFaceName, m_bFontWide ? "MS Mincho" : "Tahoma", LF_FACESIZE);
    m_hFont = ::CreateFontIndirectA(&lf);
  }
  if (!m_hFont) return false;
  m_hPreviousFont = ::SelectObject(dc, m_hFont);
  ::SetTextColor(dc, m_textColor);
  return true;
}

void CTooltipWindow::ReleaseFont(HDC dc) {
  if (m_hPreviousFont) ::SelectObject(dc, m_hPreviousFont);
  m_hPreviousFont = nullptr;
}

void CTooltipWindow::OnPaint() {
  PAINTSTRUCT ps;
  HDC windowDc = ::BeginPaint(m_hWnd, &ps);
  // Even with nothing to draw, BeginPaint and EndPaint must run as a pair; without them the area
  // would stay invalid and WM_PAINT would keep coming.
  if (!windowDc || m_lines.empty() || !m_pOwner || !m_bVisible) {
    if (windowDc) ::EndPaint(m_hWnd, &ps);
    return;
  }
  RECT client;
  GetClientRect(&client);
  const int width = client.right, height = client.bottom;
  if (!m_surface.IsCreated() || m_surface.GetRect().right != width || m_surface.GetRect().bottom != height)
    m_surface.Create();
  HDC dc = m_surface.GetDC();
  if (!dc) {
    ::EndPaint(m_hWnd, &ps);
    return;
  }
  SelectFont(dc);
  // One pen per band of equal colour: the gradient changes by one step every few rows.
  for (int row = 0; row < height;) {
    const COLORREF colour = TooltipGradientColor(row, height);
    int end = row + 1;
    while (end < height && TooltipGradientColor(end, height) == colour) ++end;
    HBRUSH band = ::CreateSolidBrush(colour);
    RECT r = {0, row, width, end};
    ::FillRect(dc, &r, band);
    ::DeleteObject(band);
    row = end;
  }
  HPEN pen = ::CreatePen(PS_SOLID, 1, kFrameColor);
  HGDIOBJ oldPen = ::SelectObject(dc, pen);
  // The hollow brush lets RoundRect draw its outline without covering the gradient.
  HGDIOBJ oldBrush = ::SelectObject(dc, ::GetStockObject(HOLLOW_BRUSH));
  ::RoundRect(dc, 0, 0, width, height, 8, 8);
  // White cuts the corners outside the rounding: the corner pixel and two along each edge.
  const int right = width - 1, bottom = height - 1;
  const POINT corners[4][5] = {
      {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {0, 2}},
      {{right, 0}, {right - 1, 0}, {right - 2, 0}, {right, 1}, {right, 2}},
      {{0, bottom}, {1, bottom}, {2, bottom}, {0, bottom - 1}, {0, bottom - 2}},
      {{right, bottom}, {right - 1, bottom}, {right - 2, bottom}, {right, bottom - 1}, {right, bottom - 2}}};
  for (const auto& corner : corners)
    for (const POINT& p : corner) ::SetPixel(dc, p.x, p.y, RGB(255, 255, 255));
  ::SetBkMode(dc, TRANSPARENT);
  int y = kMargin;
  for (const CKeelString& line : m_lines) {
    int lineWidth = 0;
    const int lineHeight = LineHeight(dc, line, &lineWidth);
    if (!line.IsEmpty()) DrawLine(dc, kMargin, y, line);
    y += lineHeight;
  }
  ::BitBlt(windowDc, 0, 0, width, height, dc, 0, 0, SRCCOPY);
  // The old font, pen and brush go back before the pen is deleted and the surface released,
  // because GDI does not delete a pen that is still selected.
  ReleaseFont(dc);
  ::SelectObject(dc, oldPen);
  ::SelectObject(dc, oldBrush);
  ::DeleteObject(pen);
  m_surface.Release();
  ::EndPaint(m_hWnd, &ps);
}
