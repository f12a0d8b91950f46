#pragma once
// Where the texts of the stock ledger's header stand. They have fixed places on one line; when
// the header is too narrow for them, the label-and-amount pairs that would run past its right
// edge go to further lines instead of being cut off, and the header grows by a line for each.

#include <vector>

struct HeaderText {
  int x;            // its place on the first line, from the title area's left
  int width;        // as drawn in the header's font
  bool startsPair;  // a label; the texts up to the next label move with it
};

struct HeaderPlace {
  int x;
  int line;  // 0 for the first
};

// Within a line a text never starts before the end of the one before it plus a small gap. On a
// further line the pairs follow each other from wrapX, each keeping its own label-to-amount
// distance. A pair wider than the whole width still gets a line of its own.
std::vector<HeaderPlace> LayoutHeaderTexts(const std::vector<HeaderText>& texts, int width, int wrapX);
// The number of lines the places take (1 for none).
int HeaderLineCount(const std::vector<HeaderPlace>& places);
