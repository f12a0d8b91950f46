#include "investments/core/HeaderLayout.h"

#include <algorithm>
#include <cstddef>

namespace {

const int kTextGap = 6;
const int kPairGap = 24;

}  // namespace

std::vector<HeaderPlace> LayoutHeaderTexts(const std::vector<HeaderText>& texts, int width, int wrapX) {
  std::vector<HeaderPlace> places(texts.size());
  int line = 0;
  int end = 0;  // where the line's last text ends
  size_t i = 0;
  while (i < texts.size()) {
    // The pair: this text and the ones up to the next label.
    size_t last = i + 1;
    while (last < texts.size() && !texts[last].startsPair) ++last;
    for (int attempt = 0; attempt < 2; ++attempt) {
      const bool first = line == 0;
      const bool emptyLine = end == 0;
      // On the first line a pair starts at its own place; on a further one after the last pair.
      int x = first ? std::max(texts[i].x, emptyLine ? texts[i].x : end + kTextGap)
                    : (emptyLine ? wrapX : end + kPairGap);
      // Each text keeps its distance from the pair's label, or follows the text before it.
      const int start = x;
      std::vector<int> xs;
      int pairEnd = x;
      for (size_t k = i; k < last; ++k) {
        if (k > i) x = std::max(start + texts[k].x - texts[i].x, pairEnd + kTextGap);
        xs.push_back(x);
        pairEnd = x + texts[k].width;
      }
      if (pairEnd > width && !emptyLine && attempt == 0) {
        ++line;
        end = 0;
        continue;
      }
      for (size_t k = i; k < last; ++k) places[k] = {xs[k - i], line};
      end = pairEnd;
      break;
    }
    i = last;
  }
  return places;
}

int HeaderLineCount(const std::vector<HeaderPlace>& places) {
  int lines = 1;
  for (const HeaderPlace& p : places) lines = std::max(lines, p.line + 1);
  return lines;
}
