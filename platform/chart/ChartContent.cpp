#include "platform/chart/ChartContent.h"

#include <algorithm>
#include <unordered_map>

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
  std::vector<int64_t> order;
  std::unordered_map<std::string, size_t> seen;
  bool ordered = true;
  for (const ChartSeries& s : series) {
    if (s.style == kChartStylePie) continue;
    for (const ChartPoint& p : s.points) {
      ordered = ordered && p.argumentOrder != INT64_MIN;
      const auto found = seen.emplace(p.argument, arguments.size());
      if (found.second) {
        arguments.push_back(p.argument);
        order.push_back(p.argumentOrder);
      } else {
        int64_t& place = order[found.first->second];
        place = std::min(place, p.argumentOrder);
      }
    }
  }
  if (!ordered || arguments.size() < 2) return arguments;
  // A series whose first bins are hidden adds its earlier dates after another's: the axis
  // still runs from the earliest date to the latest.
  std::vector<size_t> index(arguments.size());
  for (size_t i = 0; i < index.size(); ++i) index[i] = i;
  std::stable_sort(index.begin(), index.end(), [&](size_t a, size_t b) { return order[a] < order[b]; });
  std::vector<std::string> sorted;
  sorted.reserve(arguments.size());
  for (size_t i : index) sorted.push_back(std::move(arguments[i]));
  return sorted;
}
