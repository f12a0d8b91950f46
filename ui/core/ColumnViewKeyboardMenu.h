// A list's context menu asked for from the keyboard (Shift+F10, the Menu key) rather than by a
// right click: there is no pointer to open it at, so it opens at the row it is for, the way the
// system's own lists do. Which rows that is lies with the row model
// (CColumnViewRowModel::PrepareKeyboardMenu); this is where the menu goes.
#pragma once

#include <cstdint>

#include "ui/core/ColumnViewControlEntry.h"

struct ColumnViewMenuPoint {
  int32_t x = 0, y = 0;
};

// The menu's top-left corner in the list's client coordinates: at the row's left edge, just below
// the row, and never outside the rows area (a row scrolled sideways past the area's left, or cut
// off by its bottom, gives the area's edge instead). Without a row (an empty list) the menu is
// for the list as a whole and opens at the area's top-left corner.
ColumnViewMenuPoint KeyboardMenuPoint(const ColumnViewRect* row, const ColumnViewRect& area);
