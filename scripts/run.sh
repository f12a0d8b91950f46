#!/usr/bin/env bash
# Installs what is needed, builds the Windows program and starts it under Wine (on Xvfb when
# there is no display).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/scripts/install-deps.sh"
bash "$root/scripts/build.sh" win
source "$root/scripts/wine-env.sh"
ledgerine_start_display
ledgerine_start_wine
trap ledgerine_stop_wine EXIT
wine "$root/build/win/app/Ledgerine.exe" "$@"
