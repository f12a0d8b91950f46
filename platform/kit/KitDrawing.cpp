#include "platform/kit/KitDrawing.h"

#include <vector>

bool DrawKitImage(HDC dc, HIMAGELIST list, int index, int x, int y, bool disabled) {
  if (!list || index < 0) return false;
  if (!disabled) return ImageList_Draw(list, index, dc, x, y, ILD_TRANSPARENT) != FALSE;
  IMAGEINFO info = {};
  if (!ImageList_GetImageInfo(list, index, &info)) return false;
  int w = info.rcImage.right - info.rcImage.left, h = info.rcImage.bottom - info.rcImage.top;
  // Read the image's premultiplied pixels, turn them grey and half as opaque, and blend them.
  BITMAPINFO bi = {};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = w;
  bi.bmiHeader.biHeight = -h;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP grey = ::CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!grey) return false;
  HDC source = ::CreateCompatibleDC(dc);
  HDC target = ::CreateCompatibleDC(dc);
  HGDIOBJ oldSource = ::SelectObject(source, info.hbmImage);
  HGDIOBJ oldTarget = ::SelectObject(target, grey);
  ::BitBlt(target, 0, 0, w, h, source, info.rcImage.left, info.rcImage.top, SRCCOPY);
  ::GdiFlush();
  BYTE* p = (BYTE*)bits;
  for (int i = 0; i < w * h; ++i, p += 4) {
    int alpha = p[3];
    if (alpha == 0) continue;
    int r = p[2] * 255 / alpha, g = p[1] * 255 / alpha, b = p[0] * 255 / alpha;
    int grey = ((r * 30 + g * 59 + b * 11) / 100 + 2 * 180) / 3;  // lighter than the image
    int faint = alpha / 2;
    p[0] = p[1] = p[2] = (BYTE)(grey * faint / 255);
    p[3] = (BYTE)faint;
  }
  BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  bool ok = ::AlphaBlend(dc, x, y, w, h, target, 0, 0, w, h, blend) != FALSE;
  ::SelectObject(source, oldSource);
  ::SelectObject(target, oldTarget);
  ::DeleteDC(source);
  ::DeleteDC(target);
  ::DeleteObject(grey);
  return ok;
}

void DrawKitFrame(HDC dc, const RECT& r, COLORREF color) {
  HBRUSH brush = ::CreateSolidBrush(color);
  ::FrameRect(dc, &r, brush);
  ::DeleteObject(brush);
}

void DrawKitDropArrow(HDC dc, int cx, int cy, COLORREF color) {
  for (int row = 0; row < 3; ++row) {
    RECT line = {cx - 2 + row, cy - 1 + row, cx + 3 - row, cy + row};
    HBRUSH brush = ::CreateSolidBrush(color);
    ::FillRect(dc, &line, brush);
    ::DeleteObject(brush);
  }
}
