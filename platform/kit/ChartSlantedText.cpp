#include "platform/kit/ChartSlantedText.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// A pixel of the slanted box is drawn solid from this many of its kScale x kScale samples on.
const int kSolidSamples = CChartSlantedText::kScale * CChartSlantedText::kScale / 2;

// Places on screen in 1/65536 of a pixel, so that stepping from sample to sample adds integers.
const int kFixedShift = 16;
const double kFixedOne = 1 << kFixedShift;

std::wstring Wide(const std::string& text) {
  const int n = ::MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(std::max(0, n)), L'\0');
  if (n > 0) ::MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), &wide[0], n);
  return wide;
}

int64_t Fixed(double value) { return std::llround(value * kFixedOne); }

}  // namespace

CChartSlantedText::CChartSlantedText(HFONT font) : m_font(font) {}

CChartSlantedText::~CChartSlantedText() {
  Release(&m_upright);
  Release(&m_slanted);
  if (m_large != nullptr) ::DeleteObject(m_large);
}

void CChartSlantedText::Release(Surface* surface) {
  if (surface->dc == nullptr) return;
  ::SelectObject(surface->dc, surface->oldBitmap);
  ::DeleteObject(surface->bitmap);
  ::DeleteDC(surface->dc);
  *surface = Surface();
}

bool CChartSlantedText::Reserve(HDC compatible, Surface* surface, int width, int height, int bitCount) {
  if (surface->dc != nullptr && surface->width >= width && surface->height >= height) return true;
  width = std::max(width, surface->width);
  height = std::max(height, surface->height);
  Release(surface);
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colours[2];
  } info = {};
  info.header.biSize = sizeof info.header;
  info.header.biWidth = width;
  info.header.biHeight = -height;  // top-down
  info.header.biPlanes = 1;
  info.header.biBitCount = static_cast<WORD>(bitCount);
  info.header.biCompression = BI_RGB;
  // One bit a pixel: 0 is the white ground, 1 the black text.
  info.colours[0] = {255, 255, 255, 0};
  info.colours[1] = {0, 0, 0, 0};
  info.header.biClrUsed = bitCount == 1 ? 2 : 0;
  void* bits = nullptr;
  HDC dc = ::CreateCompatibleDC(compatible);
  HBITMAP bitmap = dc == nullptr ? nullptr
                                 : ::CreateDIBSection(dc, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS,
                                                      &bits, nullptr, 0);
  if (bitmap == nullptr) {
    if (dc != nullptr) ::DeleteDC(dc);
    return false;
  }
  surface->dc = dc;
  surface->bitmap = bitmap;
  surface->oldBitmap = ::SelectObject(dc, bitmap);
  surface->bits = static_cast<uint8_t*>(bits);
  surface->width = width;
  surface->height = height;
  surface->stride = (static_cast<size_t>(width) * bitCount + 31) / 32 * 4;  // rows end on a DWORD
  return true;
}

void CChartSlantedText::Draw(HDC dc, const ChartLabel& label, COLORREF colour) { DrawInBox(dc, label, colour, nullptr); }

void CChartSlantedText::DrawWithHalo(HDC dc, const ChartLabel& label, COLORREF colour, COLORREF halo) {
  DrawInBox(dc, label, colour, &halo);
}

void CChartSlantedText::DrawInBox(HDC dc, const ChartLabel& label, COLORREF colour, const COLORREF* halo) {
  const std::wstring text = Wide(label.text);
  if (text.empty() || label.width <= 0 || label.height <= 0) return;
  const int s = kScale;
  // One pixel round the box at the chart's size, for ink that overhangs its glyph's advance.
  const int margin = s;
  const int uprightWidth = label.width * s + 2 * margin, uprightHeight = label.height * s + 2 * margin;
  if (!Reserve(dc, &m_upright, uprightWidth, uprightHeight, 1)) return;
  if (m_large == nullptr) {
    LOGFONTW lf = {};
    ::GetObjectW(m_font, sizeof lf, &lf);
    lf.lfHeight *= s;
    lf.lfWidth *= s;
    lf.lfEscapement = lf.lfOrientation = 0;
    lf.lfQuality = NONANTIALIASED_QUALITY;  // each sample is in the text or not
    m_large = ::CreateFontIndirectW(&lf);
  }

  // Each glyph of the large text stands where the chart's font puts it, times the scale.
  const int n = static_cast<int>(text.size());
  std::vector<int> ends(static_cast<size_t>(n)), advances(static_cast<size_t>(n));
  SIZE size = {};
  HGDIOBJ oldFont = ::SelectObject(m_upright.dc, m_font);
  ::GetTextExtentExPointW(m_upright.dc, text.c_str(), n, 0, nullptr, ends.data(), &size);
  for (int i = 0; i < n; ++i) advances[i] = s * (ends[i] - (i == 0 ? 0 : ends[i - 1]));
  ::GdiFlush();
  const size_t rowBytes = (static_cast<size_t>(uprightWidth) + 7) / 8;
  for (int y = 0; y < uprightHeight; ++y) std::fill_n(m_upright.bits + y * m_upright.stride, rowBytes, uint8_t{0});
  ::SelectObject(m_upright.dc, m_large);
  ::SetBkMode(m_upright.dc, TRANSPARENT);
  ::SetTextColor(m_upright.dc, RGB(0, 0, 0));
  ::SetTextAlign(m_upright.dc, TA_LEFT | TA_TOP);
  ::ExtTextOutW(m_upright.dc, margin, margin, 0, nullptr, text.c_str(), n, advances.data());
  ::SelectObject(m_upright.dc, oldFont);
  ::GdiFlush();

  // The slanted box, one pixel larger on every side.
  double left, top, right, bottom;
  label.Bounds(&left, &top, &right, &bottom);
  const int boxLeft = static_cast<int>(std::floor(left)) - 1, boxTop = static_cast<int>(std::floor(top)) - 1;
  const int boxWidth = static_cast<int>(std::ceil(right)) + 1 - boxLeft;
  const int boxHeight = static_cast<int>(std::ceil(bottom)) + 1 - boxTop;
  if (!Reserve(dc, &m_slanted, boxWidth, boxHeight, 32)) return;
  m_cover.assign(static_cast<size_t>(boxWidth) * boxHeight, 0);

  // Every sample of the upright picture inside the text counts towards the slanted pixel its
  // centre falls in: along the text by the sample's column, down it by its row.
  double x0, y0, x1, y1, x2, y2;
  ChartLabelPointAt(label, 0.5 / s - 1.0, 0.5 / s - 1.0, &x0, &y0);
  ChartLabelPointAt(label, 1.5 / s - 1.0, 0.5 / s - 1.0, &x1, &y1);
  ChartLabelPointAt(label, 0.5 / s - 1.0, 1.5 / s - 1.0, &x2, &y2);
  const int64_t columnX = Fixed(x1 - x0), columnY = Fixed(y1 - y0), rowX = Fixed(x2 - x0), rowY = Fixed(y2 - y0);
  const int64_t startX = Fixed(x0 - boxLeft), startY = Fixed(y0 - boxTop);
  for (int row = 0; row < uprightHeight; ++row) {
    const uint8_t* line = m_upright.bits + row * m_upright.stride;
    const int64_t rowStartX = startX + row * rowX, rowStartY = startY + row * rowY;
    for (size_t byte = 0; byte < rowBytes; ++byte) {
      if (line[byte] == 0) continue;  // most of the picture is ground
      for (int bit = 0; bit < 8; ++bit) {
        if ((line[byte] & (0x80 >> bit)) == 0) continue;
        const int64_t column = static_cast<int64_t>(byte) * 8 + bit;
        const int64_t px = (rowStartX + column * columnX) >> kFixedShift;  // floor, also below 0
        const int64_t py = (rowStartY + column * columnY) >> kFixedShift;
        if (px < 0 || py < 0 || px >= boxWidth || py >= boxHeight) continue;
        ++m_cover[static_cast<size_t>(py) * boxWidth + static_cast<size_t>(px)];
      }
    }
  }

  m_alpha.resize(m_cover.size());
  for (size_t i = 0; i < m_cover.size(); ++i) m_alpha[i] = static_cast<uint8_t>(std::min(255, m_cover[i] * 255 / kSolidSamples));
  // The halo's share of a pixel: the most the text covers of it and its eight neighbours (the
  // box has a pixel of room round the text for it), taken along the rows, then down the columns.
  if (halo != nullptr) {
    m_rowMost.resize(m_alpha.size());
    m_halo.resize(m_alpha.size());
    for (int py = 0; py < boxHeight; ++py) {
      const uint8_t* a = &m_alpha[static_cast<size_t>(py) * boxWidth];
      uint8_t* most = &m_rowMost[static_cast<size_t>(py) * boxWidth];
      for (int px = 0; px < boxWidth; ++px) {
        most[px] = std::max({a[px], px > 0 ? a[px - 1] : uint8_t{0}, px + 1 < boxWidth ? a[px + 1] : uint8_t{0}});
      }
    }
    for (int py = 0; py < boxHeight; ++py) {
      const uint8_t* above = &m_rowMost[static_cast<size_t>(std::max(0, py - 1)) * boxWidth];
      const uint8_t* row = &m_rowMost[static_cast<size_t>(py) * boxWidth];
      const uint8_t* below = &m_rowMost[static_cast<size_t>(std::min(boxHeight - 1, py + 1)) * boxWidth];
      uint8_t* h = &m_halo[static_cast<size_t>(py) * boxWidth];
      for (int px = 0; px < boxWidth; ++px) h[px] = std::max({above[px], row[px], below[px]});
    }
  }
  const COLORREF ground = halo != nullptr ? *halo : 0;
  const uint32_t r = GetRValue(colour), g = GetGValue(colour), b = GetBValue(colour);
  const uint32_t hr = GetRValue(ground), hg = GetGValue(ground), hb = GetBValue(ground);
  ::GdiFlush();
  for (int py = 0; py < boxHeight; ++py) {
    uint32_t* line = reinterpret_cast<uint32_t*>(m_slanted.bits + py * m_slanted.stride);
    for (int px = 0; px < boxWidth; ++px) {
      const size_t i = static_cast<size_t>(py) * boxWidth + px;
      const uint32_t a = m_alpha[i];
      const uint32_t h = halo != nullptr ? m_halo[i] * (255 - a) / 255 : 0;  // under the text
      line[px] = (a + h) << 24 | (r * a + hr * h) / 255 << 16 | (g * a + hg * h) / 255 << 8 | (b * a + hb * h) / 255;
    }
  }
  const BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  ::AlphaBlend(dc, boxLeft, boxTop, boxWidth, boxHeight, m_slanted.dc, 0, 0, boxWidth, boxHeight, blend);
}
