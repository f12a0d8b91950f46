#!/usr/bin/env bash
# Runs the account ledger's benchmark under Wine (a checking account of 100,000 transactions
# over 2,000 payees and 50 categories unless --transactions=N is given; the book is written once
# into build/bench-ledger-ui and kept) and writes its figures, with the load average before and
# after the run, to bench/out/ledger-ui.md. Runs worth keeping go into bench/ledger-ui/RESULTS.md.
# Build first: bash scripts/build.sh win
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/scripts/wine-env.sh"
ledgerine_start_display
ledgerine_start_wine
mkdir -p "$root/bench/out" "$root/build/bench-ledger-ui"
before=$(uptime | sed 's/.*load average: //')
wine "$root/build/win/bench/ledger-ui/ledger_ui_bench.exe" "--out=Z:$root/bench/out/ledger-ui.md" \
  "--folder=Z:$root/build/bench-ledger-ui" "$@" </dev/null
after=$(uptime | sed 's/.*load average: //')
{ echo; echo "Load average before and after the run: $before / $after ($(nproc) cores)."; } >>"$root/bench/out/ledger-ui.md"
cat "$root/bench/out/ledger-ui.md"
ledgerine_stop_wine
