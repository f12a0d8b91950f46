#!/usr/bin/env bash
# Runs the list control's benchmark under Wine (100,000 rows x 8 columns unless --rows=N is
# given) and writes its figures to bench/out/list.md and the picture of the list to
# build/win/list-100000-rows.png (the README's copy in docs/ is replaced only by hand, compressed).
# Build first: bash scripts/build.sh win
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/scripts/wine-env.sh"
ledgerine_start_display
ledgerine_start_wine
mkdir -p "$root/bench/out"
wine "$root/build/win/bench/list/list_bench.exe" "--out=Z:$root/bench/out/list.md" \
  "--capture=Z:$root/build/win/list-100000-rows.png" "$@"
