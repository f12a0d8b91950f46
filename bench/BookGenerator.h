#pragma once
// A seeded generator of realistic books: ten accounts, two of each of the five kinds; a few
// hundred payees; the default categories; transactions spread over ten years with 20- to
// 60-character memos, half of them carrying a statement identifier (FitID). The same seed and
// size give the same book on every machine.

#include <cstdint>

#include "bench/BenchRecords.h"

// SplitMix64: small, fast and the same everywhere.
class BenchRandom {
 public:
  explicit BenchRandom(uint64_t seed) : m_state(seed) {}
  uint64_t Next();
  // Uniform in [0, bound); bound > 0.
  uint32_t Below(uint32_t bound) { return static_cast<uint32_t>(Next() % bound); }
  bool Chance(uint32_t percent) { return Below(100) < percent; }

 private:
  uint64_t m_state;
};

// FILETIME ticks of 1 January 2015 00:00 UTC, where generated books begin.
const int64_t kBenchFirstDay = 130645440000000000LL;
const int64_t kBenchTicksPerDay = 864000000000LL;
const int32_t kBenchDaysSpanned = 3653;

BenchBook GenerateBook(int32_t transactionCount, uint64_t seed);

// One more transaction of the same kind, for the insert half of delete-then-insert.
BenchTransaction GenerateTransaction(const BenchBook& book, BenchRandom* random);
