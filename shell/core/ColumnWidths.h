#pragma once
// The text under which a list keeps its column widths (section "ColumnWidths", one key per
// list): the widths as "%ld" numbers joined by "," with no blanks and no trailing comma.

#include <cstdint>
#include <vector>

#include "foundation/KeelString.h"

// A negative width is written as 80. Empty for no columns.
CKeelString FormatColumnWidths(const std::vector<int32_t>& widths);

// The saved width of each of columnCount columns, or -1 where the saved list gives none: an item
// that is not one number leaves its column as it is, surplus items are ignored, and columns
// beyond the list keep theirs. False (all -1) for an empty text or one without items.
bool ParseColumnWidths(const CKeelString& text, int32_t columnCount, std::vector<int32_t>* widths);
