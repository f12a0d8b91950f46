// Chart texts at a slant (an angle that is not a right one), drawn with their glyphs evenly
// spaced. GDI draws a turned font with each glyph's origin on a whole device pixel, worked out
// glyph by glyph (Wine cuts the fraction off, Windows rounds it), and along a slanted baseline the
// whole pixels lie 1.4 pixels apart: the gaps between glyphs come out uneven ("19,20 0.00",
// "01/20 26"). So the text is drawn upright at four times its size, each glyph where the chart's
// own font places it, and each pixel of the slanted box takes its share of that picture: every
// glyph stands at its true place, the text spans exactly the box the layout gave it, and
// Windows and Wine draw the same pixels. Pixels the text covers at least half are drawn in its
// colour, those it covers less are blended over what lies beneath.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "platform/chart/ChartLabels.h"

class CChartSlantedText {
 public:
  // The texts are those of font (the one the layout measured them with); the DCs and pictures
  // it needs are made at the first text and kept for the next ones.
  explicit CChartSlantedText(HFONT font);
  ~CChartSlantedText();
  CChartSlantedText(const CChartSlantedText&) = delete;
  CChartSlantedText& operator=(const CChartSlantedText&) = delete;

  // Draws the label's text into its box on dc, at any angle (at right angles GDI's own turned
  // font already places every glyph exactly, with the small font's hinting).
  void Draw(HDC dc, const ChartLabel& label, COLORREF colour);
  // The same with a pixel of the halo colour round every stroke, so that the lines and grid
  // beneath a text stop short of it instead of running through its glyphs.
  void DrawWithHalo(HDC dc, const ChartLabel& label, COLORREF colour, COLORREF halo);

  // How many times larger than the chart's font the upright picture is drawn: a glyph stands
  // within an eighth of a pixel of its place.
  static const int kScale = 4;

 private:
  // A memory DC with a top-down picture of at least the size, grown when smaller: one bit a
  // pixel (1 where the text is) or 32.
  struct Surface {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ oldBitmap = nullptr;
    uint8_t* bits = nullptr;
    int width = 0, height = 0;
    size_t stride = 0;  // bytes from one row to the next
  };
  // Draws the text; with a halo colour, the halo round it too.
  void DrawInBox(HDC dc, const ChartLabel& label, COLORREF colour, const COLORREF* halo);
  bool Reserve(HDC compatible, Surface* surface, int width, int height, int bitCount);
  void Release(Surface* surface);

  HFONT m_font;
  HFONT m_large = nullptr;
  Surface m_upright;  // the text drawn upright at kScale times its size, one bit a sample
  Surface m_slanted;  // the slanted box's pixels, premultiplied for AlphaBlend
  std::vector<uint16_t> m_cover;
  std::vector<uint8_t> m_alpha;  // the text's share of each pixel of the slanted box, of 255
  std::vector<uint8_t> m_rowMost, m_halo;  // its most over each pixel's row neighbours, then all eight
};
