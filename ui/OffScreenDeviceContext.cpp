/*
 * Provides a memory bitmap the size of a window's client area to draw on, along with helpers that
 * paint window borders and controls. The window and background colour are set first, then Create
 * makes the device context and bitmap, FillVerticalGradient lays the background, the caller copies
 * the result out and Release frees both. One Create makes a new surface each time; the other,
 * given a device context, keeps a 32-bit surface until the client size changes.
 */
#include "ui/OffScreenDeviceContext.h"

bool COffScreenDeviceContext::Create() {
  // Any earlier surface is freed first, so repeated calls do not leak handles.
  Release();
  if (!m_hWnd || !::IsWindow(m_hWnd)) return false;
  HDC window = ::GetDC(m_hWnd);
  if (!window) return false;
  ::GetClientRect(m_hWnd, &m_rect);
  int width = m_rect.right - m_rect.left, height = m_rect.bottom - m_rect.top;
  m_hDC = ::CreateCompatibleDC(window);
  // The bitmap is made compatible with the window, because a new memory context holds a monochrome
  // bitmap and would yield another. An empty client area still gets one pixel each way.
  m_hBitmap = ::CreateCompatibleBitmap(window, width > 0 ? width : 1, height > 0 ? height : 1);
  if (m_hDC && m_hBitmap) m_hPreviousBitmap = ::SelectObject(m_hDC, m_hBitmap);
  ::ReleaseDC(m_hWnd, window);
  if (!m_hDC || !m_hBitmap) {
    Release();
    return false;
  }
  return true;
}

bool COffScreenDeviceContext::Create(HDC compatible) {
  if (!compatible || !m_hWnd || !::IsWindow(m_hWnd)) {
    Release();
    return false;
  }
  RECT client;
  ::GetClientRect(m_hWnd, &client);
  // Reuse keeps what was drawn before. A bitmap made by the other Create does not qualify, as
  // m_bSection is false for it.
  if (m_hDC && m_bSection && ::EqualRect(&client, &m_rect)) return true;
  Release();
  m_rect = client;
  int width = m_rect.right - m_rect.left, height = m_rect.bottom - m_rect.top;
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width > 0 ? width : 1;
  // A negative height makes the rows run from top to bottom, matching client coordinates.
  info.bmiHeader.biHeight = -(height > 0 ? height : 1);
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  m_hDC = ::CreateCompatibleDC(compatible);
  m_hBitmap = ::CreateDIBSection(compatible, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (m_hDC && m_hBitmap) m_hPreviousBitmap = ::SelectObject(m_hDC, m_hBitmap);
  if (!m_hDC || !m_hBitmap) {
    Release();
    return false;
  }
  m_bSection = true;
  return true;
}

bool COffScreenDeviceContext::Release() {
  m_bSection = false;
  // Without a context the bitmap can exist only from a half-failed Create, where it was never
  // selected and can be deleted directly.
  if (!m_hDC) {
    if (m_hBitmap) ::DeleteObject(m_hBitmap);
    m_hBitmap = nullptr;
    return false;
  }
  // A bitmap cannot be deleted while it is selected into a context, so the original one goes back
  // in first.
  if (m_hPreviousBitmap) ::SelectObject(m_hDC, m_hPreviousBitmap);
  if (m_hBitmap) ::DeleteObject(m_hBitmap);
  ::DeleteDC(m_hDC);
  m_hDC = nullptr;
  m_hBitmap = nullptr;
  m_hPreviousBitmap = nullptr;
  return true;
}

// Creates the surface on first use; the result is null if that fails, for example without a valid
// window.
HDC COffScreenDeviceContext::GetDC() {
  if (!m_hDC) Create();
  return m_hDC;
}

// The step brings the darkest channel close to 255 at the last line. For RGB(200,210,220) and
// height 110 it is (255 - 200) / 110 = 0.5.
double COffScreenDeviceContext::GetGradientStep(int height) const {
  const int r = GetRValue(m_background), g = GetGValue(m_background), b = GetBValue(m_background);
  const int lowest = r < g ? (r < b ? r : b) : (g < b ? g : b);
  return height > 0 ? (255.0 - lowest) / height : 0.0;
}

COLORREF COffScreenDeviceContext::GetGradientLineColor(int line, double step) const {
  const int add = (int)(line * step);
  auto up = [add](int c) { return c + add > 255 ? 255 : c + add; };
  return RGB(up(GetRValue(m_background)), up(GetGValue(m_background)), up(GetBValue(m_background)));
}

bool COffScreenDeviceContext::FillVerticalGradient(bool gradient) {
  if (!m_hDC) return false;
  int width = m_rect.right - m_rect.left, height = m_rect.bottom - m_rect.top;
  if (!gradient) {
    HPEN pen = ::CreatePen(PS_SOLID, 1, m_background);
    HBRUSH brush = ::CreateSolidBrush(m_background);
    HGDIOBJ oldPen = ::SelectObject(m_hDC, pen), oldBrush = ::SelectObject(m_hDC, brush);
    bool drawn = ::Rectangle(m_hDC, 0, 0, width, height) != FALSE;
    ::SelectObject(m_hDC, oldPen);
    ::SelectObject(m_hDC, oldBrush);
    ::DeleteObject(pen);
    ::DeleteObject(brush);
    return drawn;
  }
  if (height < 1) return false;
  const double step = GetGradientStep(height);
  bool drawn = false;
  for (int i = 0; i < height; ++i) {
    HPEN pen = ::CreatePen(PS_SOLID, 1, GetGradientLineColor(i, step));
    HGDIOBJ old = ::SelectObject(m_hDC, pen);
    ::MoveToEx(m_hDC, 0, i, nullptr);
    // LineTo leaves out its end point, so ending at width fills columns 0 to width - 1.
    drawn = ::LineTo(m_hDC, width, i) || drawn;
    ::SelectObject(m_hDC, old);
    ::DeleteObject(pen);
  }
  return drawn;
}

bool DrawWindowBorder(HWND window, COLORREF colour, int penWidth) {
  if (!window || !::IsWindow(window)) return false;
  HDC dc = ::GetWindowDC(window);
  if (!dc) return false;
  RECT r;
  ::GetWindowRect(window, &r);
  // A window context has its origin at the window's corner, so the screen rectangle is reduced to
  // its size.
  RECT frame = {0, 0, r.right - r.left, r.bottom - r.top};
  // Wide pens are centred on the outline, so the frame moves inwards. For a window of 100 by 50,
  // pen width 1 keeps (0,0,100,50), 2 gives (1,1,100,50) and 3 gives (2,2,98,48).
  if (penWidth > 1) {
    frame.left += penWidth - 1;
    frame.top += penWidth - 1;
  }
  if (penWidth > 2) {
    frame.right -= penWidth - 1;
    frame.bottom -= penWidth - 1;
  }
  HPEN pen = ::CreatePen(PS_SOLID, penWidth, colour);
  HGDIOBJ oldPen = ::SelectObject(dc, pen);
  // The null brush leaves the window's contents inside the frame untouched.
  HGDIOBJ oldBrush = ::SelectObject(dc, ::GetStockObject(NULL_BRUSH));
  ::Rectangle(dc, frame.left, frame.top, frame.right, frame.bottom);
  ::SelectObject(dc, oldPen);
  ::SelectObject(dc, oldBrush);
  ::DeleteObject(pen);
  ::ReleaseDC(window, dc);
  return true;
}

namespace {

bool FrameLine(HDC dc, int x1, int y1, int x2, int y2, COLORREF colour) {
  HPEN pen = ::CreatePen(PS_SOLID, 1, colour);
  HGDIOBJ old = ::SelectObject(dc, pen);
  ::MoveToEx(dc, x1, y1, nullptr);
  bool drawn = ::LineTo(dc, x2, y2) != FALSE;
  ::SelectObject(dc, old);
  ::DeleteObject(pen);
  return drawn;
}

}  // namespace

bool DrawWindowBorderTopBottom(HWND window, COLORREF colour) {
  if (!window || !::IsWindow(window)) return false;
  HDC dc = ::GetWindowDC(window);
  if (!dc) return false;
  RECT r;
  ::GetWindowRect(window, &r);
  const int w = r.right - r.left, h = r.bottom - r.top;
  // The white sides come first so that the coloured top and bottom lines, drawn across the full
  // width, own the corners.
  FrameLine(dc, 0, 0, 0, h - 1, 0xFFFFFF);
  FrameLine(dc, w - 1, 0, w - 1, h - 1, 0xFFFFFF);
  FrameLine(dc, 0, 0, w, 0, colour);
  bool bottom = FrameLine(dc, 0, h - 1, w, h - 1, colour);
  ::ReleaseDC(window, dc);
  return bottom;
}

void PaintControlThroughPicture(CWnd& control, const std::function<void(HDC)>& over) {
  PAINTSTRUCT ps;
  HDC window = ::BeginPaint(control.m_hWnd, &ps);
  if (!window) return;
  RECT client;
  ::GetClientRect(control.m_hWnd, &client);
  const RECT& part = ps.rcPaint;
  // An empty part needs no picture, but EndPaint below must still run to match BeginPaint.
  if (part.right > part.left && part.bottom > part.top && client.right > 0 && client.bottom > 0) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = client.right;
    info.bmiHeader.biHeight = -client.bottom;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP picture = ::CreateDIBSection(window, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC memory = picture ? ::CreateCompatibleDC(window) : nullptr;
    if (memory) {
      // The picture has the client's size and origin: the themed parts set the origin back to
      // zero after each of them. Clipped to the part to paint, as the window's surface is.
      HGDIOBJ previous = ::SelectObject(memory, picture);
      ::IntersectClipRect(memory, part.left, part.top, part.right, part.bottom);
      // Passing the memory context as wParam makes the control's default painting draw there. The
      // over callback then draws on top of it, before the single copy to the window.
      control.DefWindowProc(WM_PAINT, (WPARAM)memory, 0);
      if (over) over(memory);
      ::BitBlt(window, part.left, part.top, part.right - part.left, part.bottom - part.top, memory, part.left,
               part.top, SRCCOPY);
      ::SelectObject(memory, previous);
      ::DeleteDC(memory);
    } else {
      control.DefWindowProc(WM_PAINT, (WPARAM)window, 0);
    }
    // Deleted last, after the picture has been deselected from the memory context.
    if (picture) ::DeleteObject(picture);
  }
  ::EndPaint(control.m_hWnd, &ps);
}
