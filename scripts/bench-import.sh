#!/usr/bin/env bash
# Builds the import benchmark natively with g++ -O2 (build/bench) and runs it: 50,000 and 1,000
# transactions per format into an account holding 50,000, with 3,000 payees and 20 rules, then
# the same file again. The table goes to bench/IMPORT-RESULTS.md; other arguments go to the
# program (e.g. --lines=10000, or --memory-only: reading and parsing alone, with no book) and the
# table then goes to bench/out/import.md. The machine's load goes with the figures either way.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build/bench"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DLEDGERINE_BENCH=ON >/dev/null
cmake --build "$build" -j 8 --target ledgerine_import_bench
mkdir -p "$root/bench/out"
out="$root/bench/out/import.md"
# Other helpers and builds share the machine: the load before and after goes with the figures.
load_before=$(uptime | sed 's/.*load average: //')
"$build/bench/import/ledgerine_import_bench" --folder="$root/bench/out" --out="$out" "$@"
load_after=$(uptime | sed 's/.*load average: //')
produced="Produced by scripts/bench-import.sh${*:+ $*} on $(uname -srm), $(nproc) cores, load average (1, 5, 15 min) $load_before before and $load_after after."
if [ $# -eq 0 ]; then
  { echo "# Statement import benchmark"; echo; echo "$produced"; echo; cat "$out"; } >"$root/bench/IMPORT-RESULTS.md"
  echo "Table written to bench/IMPORT-RESULTS.md"
else
  { echo "$produced"; echo; cat "$out"; } >"$out.tmp" && mv "$out.tmp" "$out"
  echo "Table written to bench/out/import.md"
fi
