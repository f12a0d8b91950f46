#include <gtest/gtest.h>

#include "investments/core/HeaderLayout.h"

namespace {

// Three label-and-amount pairs at 0/100, 200/300, 400/510, each text 80 wide.
std::vector<HeaderText> ThreePairs() {
  std::vector<HeaderText> texts;
  for (int x : {0, 100, 200, 300, 400, 510}) texts.push_back({x, 80, x == 0 || x == 200 || x == 400});
  return texts;
}

std::vector<int> Lines(const std::vector<HeaderPlace>& places) {
  std::vector<int> lines;
  for (const HeaderPlace& p : places) lines.push_back(p.line);
  return lines;
}

std::vector<int> Xs(const std::vector<HeaderPlace>& places) {
  std::vector<int> xs;
  for (const HeaderPlace& p : places) xs.push_back(p.x);
  return xs;
}

}  // namespace

TEST(HeaderLayout, PairsThatWouldBeCutOffGoToTheNextLine) {
  // Wide enough: every text at its own place on one line.
  std::vector<HeaderPlace> places = LayoutHeaderTexts(ThreePairs(), 600, 0);
  EXPECT_EQ((std::vector<int>{0, 100, 200, 300, 400, 510}), Xs(places));
  EXPECT_EQ(1, HeaderLineCount(places));
  // 589 wide: the last amount would end at 590, so its pair starts the next line at wrapX.
  places = LayoutHeaderTexts(ThreePairs(), 589, 12);
  EXPECT_EQ((std::vector<int>{0, 0, 0, 0, 1, 1}), Lines(places));
  EXPECT_EQ((std::vector<int>{0, 100, 200, 300, 12, 122}), Xs(places));
  EXPECT_EQ(2, HeaderLineCount(places));
  // Very narrow: one pair a line, none dropped.
  places = LayoutHeaderTexts(ThreePairs(), 150, 12);
  EXPECT_EQ((std::vector<int>{0, 0, 1, 1, 2, 2}), Lines(places));
  EXPECT_EQ(3, HeaderLineCount(places));
}

TEST(HeaderLayout, APairOfThreeKeepsItsDistancesOnAFurtherLine) {
  // A label at 870 with its amount at 990 and a percentage at 1050.
  const std::vector<HeaderText> texts = {{0, 500, true}, {870, 130, true}, {990, 30, false}, {1050, 50, false}};
  const std::vector<HeaderPlace> places = LayoutHeaderTexts(texts, 600, 12);
  EXPECT_EQ((std::vector<int>{0, 12, 148, 192}), Xs(places));  // 12 + 130 + 6, then 12 + 180
  EXPECT_EQ((std::vector<int>{0, 1, 1, 1}), Lines(places));
}

TEST(HeaderLayout, ATextWiderThanItsPlaceMovesTheNextOnesRight) {
  std::vector<HeaderText> texts = ThreePairs();
  texts[0].width = 150;  // the first label runs past the first amount's place
  std::vector<HeaderPlace> places = LayoutHeaderTexts(texts, 2000, 0);
  EXPECT_EQ((std::vector<int>{0, 156, 242, 342, 428, 538}), Xs(places));
  // On a further line pairs follow each other with a wider gap while they fit.
  places = LayoutHeaderTexts(texts, 420, 10);
  EXPECT_EQ((std::vector<int>{0, 156, 10, 110, 214, 324}), Xs(places));
  EXPECT_EQ((std::vector<int>{0, 0, 1, 1, 1, 1}), Lines(places));
}
