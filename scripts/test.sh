#!/usr/bin/env bash
# Installs what is needed, builds both builds and runs every test: the native core under ASan and
# UBSan, then the Windows build under Wine (windows on Xvfb when there is no display).
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/scripts/install-deps.sh" || exit 1
bash "$root/scripts/build.sh" all || exit 1

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
status=0
echo "== native tests (ASan, UBSan)"
ctest --test-dir "$root/build/native" -j "$(nproc)" --output-on-failure || status=1

echo "== Windows tests (Wine)"
source "$root/scripts/wine-env.sh"
ledgerine_start_display
ledgerine_start_wine
trap ledgerine_stop_wine EXIT
# A window suite that fails runs once more, so that one lost input on a loaded machine does not
# fail the run; both runs stay in the log, and a suite that fails twice fails the run.
ctest --test-dir "$root/build/win" -j 4 --output-on-failure --repeat until-pass:2 || status=1

if [ -x "$root/scripts/extra-checks.sh" ]; then bash "$root/scripts/extra-checks.sh" || status=1; fi
exit $status
