#!/usr/bin/env bash
# Installs what is needed, builds the Windows program, installs it into the Wine prefix's C:
# drive ("C:\Program Files\Ledgerine") and starts it from there under Wine (on Xvfb when there
# is no display). A first start writes the configuration into the per-user folder and makes the
# database folder C:\LedgerineDatabase at the root of the program's drive.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/scripts/install-deps.sh"
bash "$root/scripts/build.sh" win
source "$root/scripts/wine-env.sh"
ledgerine_start_display
ledgerine_start_wine
trap ledgerine_stop_wine EXIT
install="$WINEPREFIX/drive_c/Program Files/Ledgerine"
mkdir -p "$install"
cp "$root/build/win/app/Ledgerine.exe" "$install/Ledgerine.exe"
wine 'C:\Program Files\Ledgerine\Ledgerine.exe' "$@"
