/*
 * Walks the enabled flags one way from the given child; {true, false, true} forwards from 2 runs
 * off the end and gives 0.
 */
#include "ui/core/ChildControlOrder.h"

int32_t NextChildControlIndex(const std::vector<bool>& enabled, int32_t from, bool backwards) {
  const int32_t count = (int32_t)enabled.size();
  if (from < 0 || from >= count) return -1;
  if (backwards) {
    for (int32_t i = from - 1; i >= 0; --i)
      if (enabled[(size_t)i]) return i;
    return count - 1;
  }
  for (int32_t i = from + 1; i < count; ++i)
    if (enabled[(size_t)i]) return i;
  return 0;
}
