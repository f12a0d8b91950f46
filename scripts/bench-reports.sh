#!/usr/bin/env bash
# Times the reports and the budget over the charts' generated book of ten years (about 120,000
# transactions, 150 categories) with the optimised native build (build/bench) and writes the
# table to bench/REPORT-RESULTS.md. The book is made once in bench/out/charts (not in git) and
# shared with scripts/bench-charts.sh.
#   scripts/bench-reports.sh [--transactions=N]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build/bench"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DLEDGERINE_BENCH=ON >/dev/null
cmake --build "$build" -j 8 --target ledgerine_report_bench
mkdir -p "$root/bench/out/charts"
table=$("$build/bench/charts/ledgerine_report_bench" --folder="$root/bench/out/charts" "$@")
echo "$table"
{ echo "# Reports and budget"; echo
  echo "What the report and budget windows compute over a generated book of ten years (about 120,000"
  echo "transactions, 150 categories, five accounts), native g++ -O2 on $(uname -srm), $(date -u +%Y-%m-%d)."
  echo "Creation includes the report's load of its transactions from the database; a range change and"
  echo "a drill-down (into the largest line, over the last year) work on the loaded transactions."
  echo "Goal: each under 300 ms natively."
  echo; echo "$table"; } >"$root/bench/REPORT-RESULTS.md"
