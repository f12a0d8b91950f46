#!/usr/bin/env bash
# Runs the chart control's paint benchmark under Wine (8 series x 3,650 points) and writes its
# figures to bench/out/chart-paint.md. Build first: bash scripts/build.sh win
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/scripts/wine-env.sh"
ledgerine_start_display
ledgerine_start_wine
mkdir -p "$root/bench/out"
before=$(uptime | sed 's/.*load average: //')
wine "$root/build/win/bench/chart-paint/chart_paint_bench.exe" "--out=Z:$root/bench/out/chart-paint.md" "$@"
after=$(uptime | sed 's/.*load average: //')
# The load goes with the figures; scripts/bench-charts.sh puts both into bench/CHART-RESULTS.md.
{ echo; echo "Load average before and after the run: $before / $after (15 cores)."; } >>"$root/bench/out/chart-paint.md"
