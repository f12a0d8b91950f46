// The benchmark: the finance workload on the project's side and on SQLite, per book size and
// durability mode. Not a test: it asserts nothing, it measures. scripts/bench.sh builds and runs
// it; see README.md.
//   ledgerine_bench [--sizes=10000,100000] [--load-sizes=1000000] [--flush-sizes=10000]
//                   [--seed=N] [--repeat=N] [--folder=DIR] [--out=FILE]
// --load-sizes run only the insert, the open and the three loads, for books too large for the
// rest of the workload.
// --repeat runs each step that changes nothing (the loads and the look-ups) N times on each side
// and keeps the fastest, for runs on a machine that other work shares.
// --alone=account|year|type runs that one load alone, --repeat times on each side, at each of
// --sizes, on books kept in --folder between runs (inserted by the first run only), and prints
// every run's time: for profiling a load and for comparing two builds on the same books.
// --flush-sizes are the sizes also run with a flush after every operation; a flush per
// operation costs a disk sync each, so the large books are left to a run by hand.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "bench/LedgerineStore.h"
#include "bench/ResultTable.h"
#include "bench/SqliteStore.h"
#include "bench/Workload.h"

namespace {

struct Options {
  std::vector<int32_t> sizes = {10000, 100000, 1000000};
  std::vector<int32_t> flushSizes = {10000};
  // Insert, open and loads only, for sizes where the whole workload would take too long.
  std::vector<int32_t> loadSizes;
  uint64_t seed = 20240317;
  int32_t repeats = 1;
  std::string folder = "bench/out";
  std::string out;
  std::string alone;
};

std::vector<int32_t> ParseSizes(const std::string& text) {
  std::vector<int32_t> sizes;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(',', start);
    if (end == std::string::npos) end = text.size();
    const long value = std::strtol(text.substr(start, end - start).c_str(), nullptr, 10);
    if (value > 0 && value <= 100000000) sizes.push_back(static_cast<int32_t>(value));
    start = end + 1;
  }
  return sizes;
}

bool ParseOptions(int argc, char** argv, Options* options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const size_t equals = arg.find('=');
    const std::string key = arg.substr(0, equals);
    const std::string value = equals == std::string::npos ? "" : arg.substr(equals + 1);
    if (key == "--sizes") {
      options->sizes = ParseSizes(value);
    } else if (key == "--load-sizes") {
      options->loadSizes = ParseSizes(value);
    } else if (key == "--flush-sizes") {
      options->flushSizes = ParseSizes(value);
    } else if (key == "--seed") {
      options->seed = std::strtoull(value.c_str(), nullptr, 10);
    } else if (key == "--repeat") {
      const long count = std::strtol(value.c_str(), nullptr, 10);
      options->repeats = count >= 1 && count <= 100 ? static_cast<int32_t>(count) : 1;
    } else if (key == "--folder") {
      options->folder = value;
    } else if (key == "--alone") {
      options->alone = value;
    } else if (key == "--out") {
      options->out = value;
    } else {
      std::fprintf(stderr, "unknown option %s\n", arg.c_str());
      return false;
    }
  }
  return !options->folder.empty();
}

std::string Heading(const Options& options, bool projectAvailable) {
  char date[32];
  const std::time_t now = std::time(nullptr);
  std::strftime(date, sizeof date, "%Y-%m-%d", std::gmtime(&now));
  return std::string("Date: ") + date +
         ". Cores: " + std::to_string(sysconf(_SC_NPROCESSORS_ONLN)) +
         ". Seed: " + std::to_string(options.seed) +
         (options.repeats > 1 ? ". Loads, look-ups and restores: fastest of " +
                                    std::to_string(options.repeats) +
                                    " runs, with the highest peak of any run"
                              : std::string()) +
         ". Times in milliseconds; peak MB is how far resident memory rose during the "
         "operation; ratio is project / SQLite.\n\n" +
         (projectAvailable ? std::string()
                           : std::string("The project's side (the finance model over the engine, "
                                         "bench/LedgerineStore.h) is not built yet, so its columns "
                                         "and the ratios are empty.\n\n"));
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, &options)) return 2;
  mkdir(options.folder.c_str(), 0755);

  LedgerineStore project;
  SqliteStore sqlite;
  BenchStore* sides[kSideCount] = {&project, &sqlite};
  if (!options.alone.empty()) {
    for (int32_t size : options.sizes) {
      const BenchReport report =
          RunLoadAlone(size, options.seed, options.alone, options.repeats, options.folder, sides);
      for (const BenchRow& row : report.rows) {
        for (int s = 0; s < kSideCount; ++s) {
          std::printf("%d %s %s:", size, row.operation.c_str(), report.sideNames[s].c_str());
          for (double ms : row.runs[s]) std::printf(" %.1f", ms);
          std::printf("  (rows %016llx)\n", static_cast<unsigned long long>(row.loadedHash[s]));
        }
        std::printf("%d %s ratio of the fastest: %.3f%s%s\n", size, row.operation.c_str(),
                    row.measured[kProjectSide].milliseconds /
                        row.measured[kSqliteSide].milliseconds,
                    row.note.empty() ? "" : "; ", row.note.c_str());
      }
    }
    return 0;
  }
  std::string table = Heading(options, project.IsAvailable());
  std::fputs(table.c_str(), stdout);
  struct Run {
    int32_t size;
    BenchDurability durability;
    bool loadsOnly;
  };
  std::vector<Run> runs;
  for (int32_t size : options.sizes) runs.push_back({size, kWriteThrough, false});
  for (int32_t size : options.loadSizes) runs.push_back({size, kWriteThrough, true});
  for (int32_t size : options.flushSizes) runs.push_back({size, kFlushEach, false});
  for (const Run& run : runs) {
    // The books before this one leave megabytes on their way to the disk; a flush timed while
    // that writeback runs measured the last book's disk as much as its own.
    sync();
    const BenchReport report = RunWorkload(run.size, options.seed, run.durability, run.loadsOnly,
                                           options.repeats, options.folder, sides);
    const std::string text = FormatReport(report);
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
    table += text;
  }
  if (!options.out.empty()) {
    FILE* file = std::fopen(options.out.c_str(), "w");
    if (file == nullptr) return 1;
    std::fputs(table.c_str(), file);
    std::fclose(file);
  }
  return 0;
}
