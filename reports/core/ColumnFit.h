#pragma once
// How a report's columns fit the width of its list. A report's text columns (accounts, payees,
// memos) can be as wide as their longest cell, and the amounts and totals come last: at the
// list's opening size they would lie beyond its right edge.

#include <cstdint>
#include <vector>

// Column widths for a view of that width. When the columns are wider than the view, the widest
// shrinkable columns (text columns, whose cells end in "..." when cut) give way first: they are
// held to one common width, as large as lets the row fit, but never below their least widths
// (their titles); the other columns keep theirs, so the amounts and the totals are in view.
// Widths that fit, a view of 0 or less, or vectors of other sizes come back unchanged; when the
// shrinkable columns at their least widths still do not fit, they all take their least widths
// (the list then scrolls).
std::vector<int32_t> FitReportColumnWidths(const std::vector<int32_t>& widths,
                                           const std::vector<int32_t>& least,
                                           const std::vector<bool>& shrinkable, int32_t view);
