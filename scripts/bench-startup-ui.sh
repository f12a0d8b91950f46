#!/usr/bin/env bash
# The real program's start and close under Wine, from a second process (bench/startup-ui): on a
# book of one account and on the large book of scripts/bench-startup.sh (run that first: it
# generates the book into bench/out/startup/). Figures to bench/out/startup-ui.md.
# Build first: bash scripts/build.sh win
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/scripts/wine-env.sh"
ledgerine_start_display
ledgerine_start_wine
mkdir -p "$root/bench/out"
book="Z:$(echo "$root/bench/out/startup/book-200000" | tr / '\\')"
echo "load average before: $(cut -d' ' -f1 /proc/loadavg)"
wine "$root/build/win/bench/startup-ui/startup_ui_bench.exe" "--book=$book" \
  "--out=Z:$root/bench/out/startup-ui.md" "$@" </dev/null
echo "load average after: $(cut -d' ' -f1 /proc/loadavg)"
ledgerine_stop_wine
