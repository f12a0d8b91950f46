#pragma once
// Bucket arithmetic shared by the chained hash tables keyed by 64-bit integers.
//
// A 64-bit key is handled as two 32-bit halves: the signed low half chooses the bucket, and both
// halves must match for two keys to be equal.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

// The first odd candidate above n that no number from 3 up to the candidate minus 2 divides: for
// n >= 2 the smallest odd prime above n; n = 0 gives 1 and n = 1 gives 3. Answers above the
// largest 32-bit prime are capped at it.
int32_t GetNextPrime(int32_t n);

// The magnitude of the signed low half taken as an unsigned number (INT32_MIN has the magnitude
// 2,147,483,648), modulo bucketCount, which must be at least 1.
inline uint32_t GetHashBucket(int32_t keyLow, int32_t bucketCount) {
  uint32_t magnitude = keyLow < 0 ? 0u - static_cast<uint32_t>(keyLow) : static_cast<uint32_t>(keyLow);
  return magnitude % static_cast<uint32_t>(bucketCount);
}

inline int32_t KeyLowHalf(int64_t key) {
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(key) & 0xFFFFFFFFu));
}

inline int32_t KeyHighHalf(int64_t key) {
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(key) >> 32));
}

inline int64_t KeyFromHalves(int32_t low, int32_t high) {
  return static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(high)) << 32) |
                              static_cast<uint32_t>(low));
}

// A bucket array of count heads, all null; null when memory runs out. The array is zeroed by
// writing it: calloc leaves a large one as the system's shared zero page, which the first write
// to each page must copy, and in a process with threads each such copy interrupts every core
// that runs one of them (a load of a table's indexes side by side spent a tenth of its time so).
inline void** AllocateZeroedBuckets(int32_t count) {
  if (count < 1) return nullptr;
  const size_t bytes = static_cast<size_t>(count) * sizeof(void*);
  void* buckets = malloc(bytes);
  if (buckets == nullptr) return nullptr;
  // The compiler folds a malloc followed by a memset of zero into calloc, which is the very call
  // this avoids: hiding the pointer's origin from it keeps the write.
#if defined(__GNUC__)
  __asm__ volatile("" : "+r"(buckets));
#endif
  memset(buckets, 0, bytes);
  return static_cast<void**>(buckets);
}
