#!/usr/bin/env bash
# Runs the account ledger's benchmark under Wine (a checking account of 100,000 transactions
# over 2,000 payees and 50 categories unless --transactions=N is given; the book is written once
# into build/bench-ledger-ui and kept) and writes its figures to bench/out/ledger-ui.md.
# Build first: bash scripts/build.sh win
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/scripts/wine-env.sh"
ledgerine_start_display
ledgerine_start_wine
mkdir -p "$root/bench/out" "$root/build/bench-ledger-ui"
wine "$root/build/win/bench/ledger-ui/ledger_ui_bench.exe" "--out=Z:$root/bench/out/ledger-ui.md" \
  "--folder=Z:$root/build/bench-ledger-ui" "$@"
