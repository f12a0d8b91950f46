#!/usr/bin/env bash
# Fuzzing in CI: builds every libFuzzer target with clang (build/fuzz) and runs each one for a
# bounded time on a copy of its seed corpus and its regression inputs, so the repository is
# never written. Fails when a target finds a crash, a hang or a sanitizer report.
#   FUZZ_SECONDS   seconds per target (default 15); e.g. FUZZ_SECONDS=600 for a longer run
#   FUZZ_TARGETS   names to run (default: every target the build lists)
# Inputs a failing run found are kept in build/fuzz/findings/<target>/.
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build/fuzz"
seconds=${FUZZ_SECONDS:-15}

echo "== fuzzing (libFuzzer, ${seconds}s per target)"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DLEDGERINE_FUZZ=ON -DLEDGERINE_SANITIZE=ON >/dev/null || exit 1
cmake --build "$build" -j "$(nproc)" --target ledgerine_fuzz_targets || exit 1

targets=${FUZZ_TARGETS:-$(cat "$build/fuzz-targets.txt")}
# The targets that take a folder write files for every input: a memory file system keeps the
# disk out of their speed.
if [ -z "${TMPDIR:-}" ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
status=0
for target in $targets; do
  work=$(mktemp -d)
  mkdir -p "$work/corpus" "$work/findings"
  for seeds in "$root/fuzz/corpus/$target" "$root/fuzz/regressions/$target"; do
    if [ -d "$seeds" ]; then cp "$seeds"/* "$work/corpus/" 2>/dev/null; fi
  done
  echo "-- $target"
  # Every regression input is replayed first; then the fuzzer explores from the corpus.
  if (cd "$work/findings" && "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 \
        -rss_limit_mb=2048 -print_final_stats=1 "$work/corpus" >"$work/log" 2>&1); then
    grep -E '^stat::number_of_executed_units|^Done' "$work/log" | tail -1
  else
    status=1
    tail -40 "$work/log"
    mkdir -p "$build/findings/$target"
    cp "$work/findings"/* "$build/findings/$target/" 2>/dev/null
    echo "FAILED: $target (inputs kept in $build/findings/$target)"
  fi
  rm -rf "$work"
done
exit $status
