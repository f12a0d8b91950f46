#include "platform/core/HeaderTitleFit.h"

int32_t HeaderSortArrowHeight(int32_t textHeight) {
  if (textHeight <= 0) return 0;
  return (textHeight * 4 + 6) / 13;  // rounded to the nearest, as the system's MulDiv does
}

int32_t HeaderTitleWidth(const HeaderTitleMetrics& m) {
  if (m.textWidth <= 0) return 0;
  const int32_t arrow = 2 * HeaderSortArrowHeight(m.textHeight) - 1 + 2 * m.margin;
  return m.textWidth + 2 * m.margin + arrow;
}
