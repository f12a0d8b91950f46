#include "platform/chart/ChartContent.h"

#include <algorithm>
#include <unordered_set>

uint32_t ChartColourFromRgb(uint32_t colorref) {
  const uint32_t r = colorref & 0xFF;
  const uint32_t g = (colorref >> 8) & 0xFF;
  const uint32_t b = (colorref >> 16) & 0xFF;
  return 0xFF000000u | (r << 16) | (g << 8) | b;
}

uint32_t ChartPaletteColour(size_t index) {
  // Distinct, readable on white, in the order the legend lists them.
  static const uint32_t kPalette[] = {
      0xFF4F81BD, 0xFFC0504D, 0xFF9BBB59, 0xFF8064A2, 0xFF4BACC6, 0xFFF79646,
      0xFF2C4D75, 0xFF772C2A, 0xFF5F7530, 0xFF4D3B62, 0xFF276A7C, 0xFFB65708,
  };
  return kPalette[index % (sizeof kPalette / sizeof kPalette[0])];
}

std::vector<std::string> ChartContent::Arguments() const {
  std::vector<std::string> arguments;
  std::unordered_set<std::string> seen;
  for (const ChartSeries& s : series) {
    if (s.style == kChartStylePie) continue;
    for (const ChartPoint& p : s.points) {
      if (seen.insert(p.argument).second) arguments.push_back(p.argument);
    }
  }
  return arguments;
}
