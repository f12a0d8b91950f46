#!/usr/bin/env bash
# Times the reports and the budget over the charts' generated book of ten years (about 120,000
# transactions, 150 categories): the window-free part with the optimised native build
# (build/bench), and the panels themselves under Wine with the Windows build (build/win,
# bench/reports-ui; skipped when build/win is not configured). Writes both tables to
# bench/REPORT-RESULTS.md. The native book is made once in bench/out/charts (not in git) and shared
# with scripts/bench-charts.sh; the Wine book once in build/bench-reports-ui.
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

wine_part=""
if [ -f "$root/build/win/build.ninja" ]; then
  cmake --build "$root/build/win" -j 8 --target reports_ui_bench
  source "$root/scripts/wine-env.sh"
  ledgerine_start_display
  ledgerine_start_wine
  mkdir -p "$root/build/bench-reports-ui"
  wine_before=$(uptime | sed 's/.*load average: //')
  wine_table=$(wine "$root/build/win/bench/reports-ui/reports_ui_bench.exe" \
    "--folder=Z:$root/build/bench-reports-ui" "$@" </dev/null | tr -d '\r')
  wine_after=$(uptime | sed 's/.*load average: //')
  echo "$wine_table"
  wine_part=$(
    echo; echo "## Under Wine"; echo
    echo "The panels as the main display makes them, with the Windows build under Wine and Xvfb, on a book"
    echo "made the same way: creation is the panel's window, its load, lines, rows, list and first paint"
    echo "(1180 x 760); the first opening of each report, with no stored column widths, sizes its columns"
    echo "to every row and stores them; every later one uses the stored widths. The drill-down runs from"
    echo "the command to its dialog on the screen. Create Budget deletes and writes the items and builds"
    echo "the list again. Goal: each under 1 s. Load average before and after the run: $wine_before /"
    echo "$wine_after (15 cores)."
    echo; echo "$wine_table")
fi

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
  echo; echo "$table"
  echo "$wine_part"; } >"$root/bench/REPORT-RESULTS.md"
