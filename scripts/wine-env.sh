# Sourced by the scripts that run Windows programs: one Wine prefix in the build folder, a display
# (Xvfb when there is none) and a wineserver kept running, because a cold Wine start costs seconds
# and a warm one tens of milliseconds.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export WINEPREFIX=$root/build/win/wineprefix
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export LEDGERINE_WINEPREFIX=$WINEPREFIX

ledgerine_start_display() {
  if [ -z "${DISPLAY:-}" ]; then
    local n=97
    while [ -e /tmp/.X11-unix/X$n ] || [ -e /tmp/.X$n-lock ]; do n=$((n + 1)); done
    Xvfb :$n -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
    LEDGERINE_XVFB_PID=$!
    export DISPLAY=:$n
    for _ in $(seq 50); do [ -e /tmp/.X11-unix/X$n ] && break; sleep 0.1; done
  fi
}

ledgerine_start_wine() {
  mkdir -p "$WINEPREFIX"
  wineserver -p >/dev/null 2>&1 </dev/null || true
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    wineboot -i </dev/null >/dev/null 2>&1 || true
  fi
  if [ -x "$root/scripts/wine-setup-prefix.sh" ]; then "$root/scripts/wine-setup-prefix.sh"; fi
}

ledgerine_stop_wine() {
  wineserver -k >/dev/null 2>&1 || true
  if [ -n "${LEDGERINE_XVFB_PID:-}" ]; then kill "$LEDGERINE_XVFB_PID" 2>/dev/null || true; fi
}
