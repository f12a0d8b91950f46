#pragma once
// The workload of one book size and one durability mode, run on both sides in one process:
// operation by operation, alternating which side goes first, each side in a fresh folder of
// its own. A side that is not available is skipped and shows no figures.

#include <cstdint>
#include <string>
#include <vector>

#include "bench/BenchStore.h"
#include "bench/CodecAnchor.h"
#include "bench/Meter.h"

enum BenchSide {
  kProjectSide = 0,
  kSqliteSide = 1,
  kSideCount = 2,
};

struct BenchRow {
  std::string operation;
  bool ran[kSideCount] = {false, false};
  BenchMeasurement measured[kSideCount];  // the fastest run's time, the highest peak of any
  std::vector<double> runs[kSideCount];   // every run's milliseconds, in order
  std::string note;  // wrong results, failures, throughput
  uint64_t loadedHash[kSideCount] = {0, 0};  // of the last run's rows in order (RunLoadAlone)
};

struct BenchReport {
  int32_t size = 0;
  BenchDurability durability = kWriteThrough;
  bool loadsOnly = false;
  std::string sideNames[kSideCount];
  bool available[kSideCount] = {false, false};
  std::vector<BenchRow> rows;
  int64_t bytesAfterInsert[kSideCount] = {0, 0};
  int64_t bytesAtEnd[kSideCount] = {0, 0};
  int64_t backupBytes[kSideCount] = {0, 0};
  CodecAnchor codec;  // measured on the project's files before the backup
};

// folderRoot must exist; the sides' folders and backup files are made (and emptied) inside it.
// With loadsOnly the run ends after the insert, the open and the three loads. The steps that
// change nothing, and the restore, run readRepeats times on each side, the fastest kept; the
// restore's note gives the range and median of its runs.
BenchReport RunWorkload(int32_t size, uint64_t seed, BenchDurability durability, bool loadsOnly,
                        int32_t readRepeats, const std::string& folderRoot, BenchStore* sides[kSideCount]);

// One load alone, run repeats times on each side, for profiling and comparing builds: each side's
// book is kept in booksRoot (which must exist) between runs, inserted only when it is not there
// yet. load is "account", "year" or "type".
BenchReport RunLoadAlone(int32_t size, uint64_t seed, const std::string& load, int32_t repeats,
                         const std::string& booksRoot, BenchStore* sides[kSideCount]);
