#include <gtest/gtest.h>

#include "ui/core/ToolBarFit.h"

TEST(ToolBarFit, CaptionsGoFromTheLastButtonUntilTheBarFits) {
  ToolBarFit fit;
  fit.ids = {1, 2, 3};
  fit.captionedWidths = {100, 80, 60};
  fit.imageWidth = 30;
  fit.wholeWidth = 100 + 80 + 60 + 30 + 10;  // the captioned buttons, an image-only one, separators
  const struct {
    int width;
    std::vector<bool> captioned;
  } cases[] = {
      {280, {true, true, true}},    // fits whole
      {279, {true, true, false}},   // the last caption saves 30
      {250, {true, true, false}},
      {249, {true, false, false}},  // then 50 more
      {200, {true, false, false}},
      {130, {false, false, false}},
      {10, {false, false, false}},  // too narrow for the images too: no caption left to give up
  };
  for (const auto& c : cases) EXPECT_EQ(c.captioned, CaptionsThatFit(fit, c.width)) << c.width;
}
