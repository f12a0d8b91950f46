/*
 * Narrows report columns to a view by searching for one common cap on the shrinkable columns.
 * FitReportColumnsToView runs that search twice: first on all columns down to their contents, then
 * on the text columns down to their titles.
 */
#include "reports/core/ColumnFit.h"

#include <algorithm>

namespace {

// Each shrinkable column held to the cap (not below its least width), the others as they are.
std::vector<int32_t> Capped(const std::vector<int32_t>& widths, const std::vector<int32_t>& least,
                            const std::vector<bool>& shrinkable, int32_t cap) {
  std::vector<int32_t> capped(widths);
  for (size_t c = 0; c < widths.size(); ++c) {
    // The inner minimums keep a column from growing: width 60, least 80 and cap 50 gives 60, while
    // width 300 gives 80.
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
  // Cap 0 puts each shrinkable column at its floor; if even that is too wide, no search can help.
  if (Sum(Capped(widths, least, shrinkable, low)) > view) return Capped(widths, least, shrinkable, low);
  while (low < high) {
    // Rounds up: with low 4 and high 5 the middle is 5. Rounding down would give 4 and loop
    // forever when 4 fits.
    const int32_t middle = low + (high - low + 1) / 2;
    if (Sum(Capped(widths, least, shrinkable, middle)) <= view) {
      low = middle;
    } else {
      high = middle - 1;
    }
  }
  return Capped(widths, least, shrinkable, low);
}

std::vector<int32_t> FitReportColumnsToView(const std::vector<int32_t>& widths,
                                            const std::vector<int32_t>& titles,
                                            const std::vector<bool>& text, int32_t view,
                                            const std::function<int32_t(size_t)>& contentWidth) {
  if (view <= 0 || titles.size() != widths.size() || text.size() != widths.size() ||
      Sum(widths) <= view) {
    return widths;
  }
  std::vector<int32_t> held(widths.size());
  for (size_t c = 0; c < widths.size(); ++c) {
    held[c] = std::min(widths[c], std::max(titles[c], contentWidth(c)));
  }
  const std::vector<int32_t> trimmed =
      FitReportColumnWidths(widths, held, std::vector<bool>(widths.size(), true), view);
  // Returns trimmed unchanged if the first step was enough.
  return FitReportColumnWidths(trimmed, titles, text, view);
}
