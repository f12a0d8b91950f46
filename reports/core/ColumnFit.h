#pragma once
// How a report's columns fit the width of its list. A report's text columns (accounts, payees,
// memos) can be as wide as their longest cell, and the amounts and totals come last: at the
// list's opening size they would lie beyond its right edge.

#include <cstdint>
#include <functional>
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

// Column widths for a view of that width, in two steps. First every column gives up the room it
// holds beyond its contents and its title (a width stored for other rows, a date column sized to
// a report's headings), the widest first, which cuts no cell; then, while the row is still wider
// than the view, the text columns give way below their contents down to their titles, as above.
// contentWidth(column) is asked only when the widths do not fit: a large report that fits its
// view opens without measuring its cells.
std::vector<int32_t> FitReportColumnsToView(const std::vector<int32_t>& widths,
                                            const std::vector<int32_t>& titles,
                                            const std::vector<bool>& text, int32_t view,
                                            const std::function<int32_t(size_t)>& contentWidth);
