// The Tab order among the child controls a display control has registered: which child takes
// the focus next, given which of them are enabled.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The index of the child after (or, backwards, before) the child at from, among children listed
// in registration order with their enabled states. A disabled child is passed over, but the
// walk crosses the end of the list only once: forwards it ends at the first child, backwards at
// the last one, which is then the answer even when disabled. -1 for an empty list or a from
// outside it.
int32_t NextChildControlIndex(const std::vector<bool>& enabled, int32_t from, bool backwards);
