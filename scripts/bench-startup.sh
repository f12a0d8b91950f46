#!/usr/bin/env bash
# The program's start and close without windows on a large book (30 accounts, 200,000
# transactions, 10,000 payees, 500 categories, 300 renaming rules), with the optimised native
# build (build/bench); writes the figures to bench/STARTUP-RESULTS.md. The book is generated once
# into bench/out/startup/ (not in git) and copied for every run.
#   scripts/bench-startup.sh [--runs=N] [--transactions=N]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build/bench"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DLEDGERINE_BENCH=ON >/dev/null
cmake --build "$build" -j 8 --target ledgerine_startup_bench
out="$root/bench/out/startup"
mkdir -p "$out"
load_before=$(cut -d' ' -f1 /proc/loadavg)
table=$("$build/bench/startup/ledgerine_startup_bench" --out="$out" "$@")
load_after=$(cut -d' ' -f1 /proc/loadavg)
echo "$table"
if [ $# -eq 0 ]; then
  { echo "# Start-up benchmark"; echo;
    echo "Produced by scripts/bench-startup.sh on $(uname -srm), $(nproc) cores shared with other work"
    echo "(load average $load_before before the runs, $load_after after them)."
    echo "Book: 30 accounts, 200,000 transactions, 10,000 payees (1,000 used by nothing), 500 categories,"
    echo "300 renaming rules, 40 budget items. Median of 3 runs, each on a fresh copy of the book."
    echo; echo "$table"; } >"$root/bench/STARTUP-RESULTS.md"
  echo "Table written to bench/STARTUP-RESULTS.md"
fi
