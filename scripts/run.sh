#!/usr/bin/env bash
# Installs what is needed, builds the Windows program and its help file (nothing else: no tests,
# no benchmarks), installs both into the Wine prefix's C: drive ("C:\Program Files\Ledgerine") and
# starts the program from there under Wine (on Xvfb when there is no display). A first start
# writes the configuration into the per-user folder and makes the database folder
# C:\LedgerineDatabase at the root of the program's drive.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/scripts/install-deps.sh"
targets=(Ledgerine)
# The help file is compiled with chmcmd, which install-deps.sh installs.
if command -v chmcmd >/dev/null; then targets+=(ledgerine_help); fi
bash "$root/scripts/build.sh" win "${targets[@]}"
source "$root/scripts/wine-env.sh"
ledgerine_start_display
ledgerine_start_wine
trap ledgerine_stop_wine EXIT
install="$WINEPREFIX/drive_c/Program Files/Ledgerine"
mkdir -p "$install"
cp "$root/build/win/app/Ledgerine.exe" "$install/Ledgerine.exe"
# Help opens the help file beside the program.
if [ -f "$root/build/win/app/Ledgerine.chm" ]; then
  cp "$root/build/win/app/Ledgerine.chm" "$install/Ledgerine.chm"
fi
# The help viewer draws its pages with Wine's HTML engine, which the tests keep turned off.
WINEDLLOVERRIDES=mscoree= wine 'C:\Program Files\Ledgerine\Ledgerine.exe' "$@"
