#include "platform/core/HeaderTitleFit.h"

#include <gtest/gtest.h>

// Widths read from the system's header under Wine: the narrowest sorted item that still showed
// the title "Deposit " whole, for the text width and font height of each face and pixel size.
TEST(HeaderTitleFit, ASortedTitleIsWholeFromTheWidthTheHeaderLaysItOutAt) {
  const struct {
    const char* font;
    int32_t textWidth, textHeight, whole;
  } cases[] = {
      {"Arial 10", 38, 11, 38 + 29},  {"Arial 11", 40, 12, 40 + 31},  {"Tahoma 12", 46, 14, 46 + 31},
      {"Tahoma 13", 51, 16, 51 + 33}, {"Arial 15", 54, 17, 54 + 33},  {"Tahoma 16", 62, 19, 62 + 35},
      {"Arial 18", 66, 20, 66 + 35},  {"Tahoma 18", 68, 22, 68 + 37}, {"Arial 22", 80, 25, 80 + 39},
      {"Tahoma 24", 88, 29, 88 + 41},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.whole, HeaderTitleWidth({c.textWidth, c.textHeight, 6})) << c.font;
  }
}

TEST(HeaderTitleFit, AnEmptyTitleNeedsNoRoomAndTheMarginsFollowTheEdge) {
  EXPECT_EQ(0, HeaderTitleWidth({0, 14, 6}));
  EXPECT_EQ(0, HeaderSortArrowHeight(0));
  // Wider edges (another system's metrics) widen the four margins.
  EXPECT_EQ(HeaderTitleWidth({40, 14, 6}) + 4 * 3, HeaderTitleWidth({40, 14, 9}));
}
