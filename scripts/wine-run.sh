#!/usr/bin/env bash
# Runs a Windows executable of the cross build under Wine with the project's own prefix, kept
# inside the build folder so that no test touches the user's ~/.wine.
#
# Output goes through a temporary file, not straight to our stdout: Wine's helper processes
# (services.exe, winedevice.exe) inherit the descriptors of the process that starts them and
# outlive it, and a test runner reading a pipe would wait for them forever.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export WINEPREFIX=${LEDGERINE_WINEPREFIX:-$here/build/win/wineprefix}
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
out=$(mktemp)
wine "$@" </dev/null >"$out" 2>&1
rc=$?
cat "$out"
rm -f "$out"
exit $rc
