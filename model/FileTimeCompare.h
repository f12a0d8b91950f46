#pragma once
// Order of two FILETIME values as the platform's CompareFileTime gives it: the 64-bit values
// compared unsigned, -1, 0 or 1.

#include <cstdint>

inline int32_t CompareFileTime(int64_t a, int64_t b) {
  const uint64_t ua = static_cast<uint64_t>(a);
  const uint64_t ub = static_cast<uint64_t>(b);
  return ua < ub ? -1 : (ua > ub ? 1 : 0);
}
