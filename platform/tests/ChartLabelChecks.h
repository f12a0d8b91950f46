#pragma once
// A check shared by the chart tests under Wine: from the layout a chart control computed and
// drew, no two of its texts overlap and each lies inside the window; and the picture agrees: the
// text colour shows inside every text's box and nowhere outside them.

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/harness/GuiHarness.h"
#include "platform/kit/XTPChartControl.h"

inline void ExpectLabelsClearAndDrawnWhereLaidOut(CXTPChartControl* chart) {
  const ChartLayout& layout = chart->GetLayout();
  size_t a = 0, b = 0;
  EXPECT_FALSE(FindOverlappingLabels(layout.labels, &a, &b))
      << "\"" << layout.labels[a].text << "\" and \"" << layout.labels[b].text << "\"";
  const gui::Picture picture = gui::Capture(chart->m_hWnd, true);
  for (const ChartLabel& label : layout.labels) {
    EXPECT_TRUE(ChartLabelInside(label, 0, 0, picture.width, picture.height)) << label.text;
    double left, top, right, bottom;
    label.Bounds(&left, &top, &right, &bottom);
    int inked = 0;
    for (int y = std::max(0, (int)top); y < std::min(picture.height, (int)bottom + 1); ++y) {
      for (int x = std::max(0, (int)left); x < std::min(picture.width, (int)right + 1); ++x) {
        inked += picture.ColorAt(x, y) == CXTPChartControl::kLabelColour &&
                 ChartLabelContains(label, x + 0.5, y + 0.5, 1.0);
      }
    }
    EXPECT_GT(inked, 0) << label.text;
  }
  int stray = 0;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      if (picture.ColorAt(x, y) != CXTPChartControl::kLabelColour) continue;
      bool inside = false;
      for (size_t i = 0; i < layout.labels.size() && !inside; ++i) {
        inside = ChartLabelContains(layout.labels[i], x + 0.5, y + 0.5, 1.5);
      }
      stray += !inside;
    }
  }
  EXPECT_EQ(0, stray) << "pixels of the text colour outside every text's box";
}
