#include "reports/core/ColumnFit.h"

#include <algorithm>

namespace {

// Each shrinkable column held to the cap (not below its least width), the others as they are.
std::vector<int32_t> Capped(const std::vector<int32_t>& widths, const std::vector<int32_t>& least,
                            const std::vector<bool>& shrinkable, int32_t cap) {
  std::vector<int32_t> capped(widths);
  for (size_t c = 0; c < widths.size(); ++c) {
    if (shrinkable[c]) capped[c] = std::max(std::min(widths[c], least[c]), std::min(widths[c], cap));
  }
  return capped;
}

int64_t Sum(const std::vector<int32_t>& widths) {
  int64_t sum = 0;
  for (int32_t w : widths) sum += w;
  return sum;
}

}  // namespace

std::vector<int32_t> FitReportColumnWidths(const std::vector<int32_t>& widths,
                                           const std::vector<int32_t>& least,
                                           const std::vector<bool>& shrinkable, int32_t view) {
  if (view <= 0 || least.size() != widths.size() || shrinkable.size() != widths.size() ||
      Sum(widths) <= view) {
    return widths;
  }
  // The largest cap whose row fits: the row's width grows with the cap.
  int32_t low = 0, high = 0;
  for (size_t c = 0; c < widths.size(); ++c) {
    if (shrinkable[c]) high = std::max(high, widths[c]);
  }
  if (Sum(Capped(widths, least, shrinkable, low)) > view) return Capped(widths, least, shrinkable, low);
  while (low < high) {
    const int32_t middle = low + (high - low + 1) / 2;
    if (Sum(Capped(widths, least, shrinkable, middle)) <= view) {
      low = middle;
    } else {
      high = middle - 1;
    }
  }
  return Capped(widths, least, shrinkable, low);
}
