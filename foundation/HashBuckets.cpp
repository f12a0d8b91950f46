#include "foundation/HashBuckets.h"

namespace {

const int64_t kLargestPrime32 = 2147483647;

// Only odd candidates reach here, so odd divisors up to the square root decide the same way as
// a trial division by every number from 3 to candidate - 2.
bool HasNoOddDivisor(int64_t candidate) {
  for (int64_t d = 3; d * d <= candidate; d += 2) {
    if (candidate % d == 0) return false;
  }
  return true;
}

}  // namespace

int32_t GetNextPrime(int32_t n) {
  for (int64_t candidate = static_cast<int64_t>(n) + 1; candidate < kLargestPrime32; ++candidate) {
    if ((candidate & 1) != 0 && HasNoOddDivisor(candidate)) return static_cast<int32_t>(candidate);
  }
  return static_cast<int32_t>(kLargestPrime32);
}
