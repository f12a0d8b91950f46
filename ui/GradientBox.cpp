/*
 * Builds a vertical gradient off screen, one colour per pixel row, adds a frame and softened
 * corners, then copies the result to the target in one step.
 */
#include "ui/GradientBox.h"

#include <vector>

namespace {

const int kMaxBandLines = 1000;

void Line(HDC dc, COLORREF colour, int x1, int y1, int x2, int y2) {
  HPEN pen = ::CreatePen(PS_SOLID, 1, colour);
  if (!pen) return;
  HGDIOBJ old = ::SelectObject(dc, pen);
  ::MoveToEx(dc, x1, y1, nullptr);
  ::LineTo(dc, x2, y2);
  ::SelectObject(dc, old);
  ::DeleteObject(pen);
}

}  // namespace

bool DrawGradientBox(HDC target, int left, int top, int right, int bottom, const CGradientStopList& stops) {
  int w = right - left, h = bottom - top;
  if (!target || stops.empty() || h > kMaxBandLines || w < 1 || h < 1) return false;
  HDC dc = ::CreateCompatibleDC(target);
  if (!dc) return false;
  HBITMAP bitmap = ::CreateCompatibleBitmap(target, w, h);
  if (!bitmap) {
    ::DeleteDC(dc);
    return false;
  }
  HGDIOBJ oldBitmap = ::SelectObject(dc, bitmap);
  std::vector<KeelColor> colours((size_t)kMaxBandLines, 0);
  DrawingExpandGradient(colours.data(), kMaxBandLines, stops, h);
  // LineTo leaves out its end point, so ending at w fills columns 0 to w - 1.
  for (int i = 0; i < h; ++i) Line(dc, colours[(size_t)i], 0, i, w, i);
  // The side lines take the colour of the top row.
  COLORREF frame = colours[0];
  Line(dc, frame, 0, 0, 0, h - 1);
  Line(dc, frame, w - 1, 0, w - 1, h - 1);
  // Inner pixels in the frame colour and white outer corners suggest a curve: a 10 by 5 box gets
  // inner pixels at (1,1), (8,1), (1,3) and (8,3).
  const POINT inner[4] = {{1, 1}, {w - 2, 1}, {1, h - 2}, {w - 2, h - 2}};
  for (const POINT& p : inner) ::SetPixel(dc, p.x, p.y, frame);
  const POINT corners[4] = {{0, 0}, {0, h - 1}, {w - 1, 0}, {w - 1, h - 1}};
  for (const POINT& p : corners) ::SetPixel(dc, p.x, p.y, 0xFFFFFF);
  ::BitBlt(target, left, top, w, h, dc, 0, 0, SRCCOPY);
  ::SelectObject(dc, oldBitmap);
  ::DeleteObject(bitmap);
  ::DeleteDC(dc);
  return true;
}
