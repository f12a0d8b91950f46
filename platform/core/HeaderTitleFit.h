// The width a column header's item needs to show its title whole with the sort arrow beside it,
// free of windows. The system's header lays an item out as: a margin, the title's measured text,
// a margin, then for a sorted item the arrow with a margin on each side; what does not fit is
// taken off the title, which then ends in an ellipsis ("Depo..."). The arrow's height follows
// the font: four thirteenths of the text's height, and its width is twice that less one.
#pragma once

#include <cstdint>

struct HeaderTitleMetrics {
  int32_t textWidth = 0;   // the title's measured text (as the header holds it)
  int32_t textHeight = 0;  // the header font's height (tmHeight)
  int32_t margin = 6;      // the header's margin: three edge widths
};

// The arrow's height for a font of this height: textHeight * 4 / 13, rounded.
int32_t HeaderSortArrowHeight(int32_t textHeight);
// The item width at which the title is shown whole, sorted or not; 0 for an empty title.
int32_t HeaderTitleWidth(const HeaderTitleMetrics& metrics);
