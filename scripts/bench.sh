#!/usr/bin/env bash
# Builds the benchmark natively with g++ -O2 (build/bench, no sanitizers) and runs it. The
# databases go to bench/out/ (not in git).
#   scripts/bench.sh              the standard run: the whole workload at 10,000, 100,000 and
#                                 1,000,000 transactions, and 10,000 with a flush after every
#                                 operation, loads, look-ups and restores the fastest of five;
#                                 the table goes to bench/RESULTS.md
#   scripts/bench.sh --sizes=100000 --flush-sizes=   any other run (--load-sizes=N runs insert,
#                                 open and loads only at N); the table goes to bench/out/latest.md
#   scripts/bench.sh --sizes=1000000 --alone=type --repeat=5   one load alone (account, year or
#                                 type) on books kept in bench/out, every run's time printed
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build/bench"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DLEDGERINE_BENCH=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target ledgerine_bench
mkdir -p "$root/bench/out"
out="$root/bench/out/latest.md"
# The standard run keeps the fastest of five runs of each load, look-up and restore on each side:
# one run of a look-up of a few milliseconds swung by a fifth between runs on a quiet machine,
# and one restore of a small book by half (the restore's note gives the range and median too).
standard=()
if [ $# -eq 0 ]; then standard=(--repeat=5); fi
"$build/bench/ledgerine_bench" --folder="$root/bench/out" --out="$out" ${standard[@]+"${standard[@]}"} "$@"
if [ $# -eq 0 ]; then
  { echo "# Benchmark results"; echo; echo "Produced by scripts/bench.sh on $(uname -srm)."; echo;
    cat "$out"; } >"$root/bench/RESULTS.md"
  echo "Table written to bench/RESULTS.md"
fi
