#include "platform/kit/KitDrawing.h"

#include <algorithm>
#include <vector>

namespace {

// A 32-bit top-down picture of w x h, zeroed: transparent black.
HBITMAP MakePicture(int w, int h, BYTE** bits) {
  BITMAPINFO bi = {};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = w;
  bi.bmiHeader.biHeight = -h;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* data = nullptr;
  HBITMAP picture = ::CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &data, nullptr, 0);
  *bits = (BYTE*)data;
  return picture;
}

}  // namespace

bool DrawKitImage(HDC dc, HIMAGELIST list, int index, int x, int y, bool disabled) {
  if (!list || index < 0) return false;
  if (!disabled) return ImageList_Draw(list, index, dc, x, y, ILD_TRANSPARENT) != FALSE;
  int w = 0, h = 0;
  if (!ImageList_GetIconSize(list, &w, &h) || w <= 0 || h <= 0 || index >= ImageList_GetImageCount(list)) return false;
  // The image as the list draws it onto transparent black: its colours premultiplied by its
  // alpha. (The list's own bitmap stays selected into the list's DC, so it cannot be read
  // directly.) A list without alpha leaves every alpha at zero: its mask tells the image's pixels
  // then, and a list without a mask has every pixel in the image.
  BYTE* bits = nullptr;
  HBITMAP picture = MakePicture(w, h, &bits);
  if (!picture) return false;
  HDC target = ::CreateCompatibleDC(dc);
  HGDIOBJ oldTarget = ::SelectObject(target, picture);
  ImageList_Draw(list, index, target, 0, 0, ILD_TRANSPARENT);
  ::GdiFlush();
  bool anyAlpha = false;
  for (int i = 0; i < w * h && !anyAlpha; ++i) anyAlpha = bits[i * 4 + 3] != 0;
  if (!anyAlpha) {
    BYTE* maskBits = nullptr;
    HBITMAP mask = MakePicture(w, h, &maskBits);
    bool anyInImage = false;
    if (mask) {
      HDC maskDc = ::CreateCompatibleDC(dc);
      HGDIOBJ oldMask = ::SelectObject(maskDc, mask);
      ::PatBlt(maskDc, 0, 0, w, h, WHITENESS);
      ImageList_Draw(list, index, maskDc, 0, 0, ILD_MASK);
      ::GdiFlush();
      for (int i = 0; i < w * h; ++i) {
        if (maskBits[i * 4] >= 128) continue;  // white: outside the image
        bits[i * 4 + 3] = 255;
        anyInImage = true;
      }
      ::SelectObject(maskDc, oldMask);
      ::DeleteDC(maskDc);
      ::DeleteObject(mask);
    }
    if (!anyInImage)
      for (int i = 0; i < w * h; ++i) bits[i * 4 + 3] = 255;
  }
  // Grey and half as opaque, lighter than the image.
  BYTE* p = bits;
  for (int i = 0; i < w * h; ++i, p += 4) {
    int alpha = p[3];
    if (alpha == 0) continue;
    int r = std::min(255, p[2] * 255 / alpha), g = std::min(255, p[1] * 255 / alpha),
        b = std::min(255, p[0] * 255 / alpha);
    int grey = ((r * 30 + g * 59 + b * 11) / 100 + 2 * 180) / 3;
    int faint = alpha / 2;
    p[0] = p[1] = p[2] = (BYTE)(grey * faint / 255);
    p[3] = (BYTE)faint;
  }
  BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  bool ok = ::AlphaBlend(dc, x, y, w, h, target, 0, 0, w, h, blend) != FALSE;
  ::SelectObject(target, oldTarget);
  ::DeleteDC(target);
  ::DeleteObject(picture);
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
