#!/usr/bin/env bash
# Builds the accounts core's benchmark natively with g++ -O2 (build/bench) and runs it: the
# reconciliation search at its bounds and one account's ledger at 100,000 transactions. The
# book is written once into bench/out/ and reused. The table goes to bench/ledger/RESULTS.md;
# with arguments (e.g. --transactions=10000) to bench/out/ledger-latest.md instead.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build/bench"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DLEDGERINE_BENCH=ON >/dev/null
cmake --build "$build" -j 8 --target ledger_bench
mkdir -p "$root/bench/out"
out="$root/bench/out/ledger-latest.md"
"$build/bench/ledger/ledger_bench" --folder="$root/bench/out" --out="$out" "$@"
if [ $# -eq 0 ]; then
  { echo "# Accounts core benchmark"; echo;
    echo "Produced by scripts/bench-ledger.sh on $(uname -srm), $(date -u +%Y-%m-%d), $(nproc) cores shared"
    echo "with other work (load average $(cut -d" " -f1-3 /proc/loadavg) after the run)." ;
    echo "Native g++ -O2, one thread. Goals: each reconciliation under 2,000 ms with a cancel";
    echo "answered within 100 ms; the ledger steps are the core's share of opening a ledger.";
    echo; cat "$out"; } >"$root/bench/ledger/RESULTS.md"
  echo "Table written to bench/ledger/RESULTS.md"
fi
