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
before=$(uptime | sed 's/.*load average: //')
table=$("$build/bench/charts/ledgerine_report_bench" --folder="$root/bench/out/charts" "$@")
after=$(uptime | sed 's/.*load average: //')
echo "$table"
{ echo "# Reports and budget"; echo
  echo "What the report and budget windows compute over a generated book of ten years (about 120,000"
  echo "transactions, 150 categories, five accounts), native g++ -O2 on $(uname -srm), $(date -u +%Y-%m-%d)."
  echo "Creation includes the report's load of its transactions from the database (the figures it adds"
  echo "up: seven columns, no texts, one array); with a range it loads only that range through the date"
  echo "index. A range change within what is loaded and a drill-down (into the largest line, over the"
  echo "last year) work on the loaded transactions; the drill-down reads the texts of the rows it lists."
  echo "The net income detail writes the texts of its transaction rows when the list shows them: its"
  echo "figures include those of the first 50 rows, a page of the list, and the memos they need."
  echo "Goal: each under 300 ms natively. Load average before and after the run: $before / $after"
  echo "(15 cores)."
  echo; echo "$table"; } >"$root/bench/REPORT-RESULTS.md"
