#!/usr/bin/env bash
# Builds every chart at each interval over a generated book of ten years (about 120,000
# transactions) with the optimised native build (build/bench) and writes the table to
# bench/CHART-RESULTS.md, with the paint figures of scripts/bench-chart-paint.sh when that ran
# before. The book is made once in bench/out/charts (not in git).
#   scripts/bench-charts.sh [--transactions=N]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build/bench"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DLEDGERINE_BENCH=ON >/dev/null
cmake --build "$build" -j 8 --target ledgerine_chart_bench
mkdir -p "$root/bench/out/charts"
before=$(uptime | sed 's/.*load average: //')
table=$("$build/bench/charts/ledgerine_chart_bench" --folder="$root/bench/out/charts" "$@")
after=$(uptime | sed 's/.*load average: //')
echo "$table"
{ echo "# Chart builders"; echo
  echo "Each chart's builder over a generated book of ten years (about 120,000 transactions, 150"
  echo "categories, five accounts), native g++ -O2 on $(uname -srm), $(date -u +%Y-%m-%d). Goal: each"
  echo "under 100 ms. The times include the builder's own load of the transactions from the database"
  echo "(the figures it adds up: seven columns, no texts, one array for all its accounts, sorted by date"
  echo "only where running balances need it). Load average before and after the run: $before / $after"
  echo "(15 cores)."
  echo; echo "$table"
  if [ -f "$root/bench/out/chart-paint.md" ]; then
    echo; echo "## Populating and painting under Wine"; echo
    echo "The chart control with 8 line series of 3,650 daily points (ten years), drawn into a 1280 x 800"
    echo "off-screen picture as the window paints itself; Windows build under Wine on the same machine"
    echo "(scripts/bench-chart-paint.sh)."
    echo; cat "$root/bench/out/chart-paint.md"
  fi; } >"$root/bench/CHART-RESULTS.md"
