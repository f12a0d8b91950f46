#!/usr/bin/env bash
# Fuzzing in CI: builds every libFuzzer target with clang (build/fuzz) and runs each one for a
# bounded time on a copy of its seed corpus and its regression inputs, so the repository is
# never written. Fails when a target finds a crash, a hang or a sanitizer report.
#   FUZZ_SECONDS   seconds per target (default 15); e.g. FUZZ_SECONDS=600 for a longer run
#   FUZZ_TARGETS   names to run (default: every target the build lists)
#   FUZZ_WORKERS   processes for the targets that open a whole database per input (default: the
#                  cores less one); each runs the full time, and their inputs add up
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
# Fuzzing looks for faults, not for where their memory came from: ASan takes no allocation
# stacks (one for each of a database input's tens of thousands of allocations was a fifth of its
# time). A failing input is replayed with them for its report.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:malloc_context_size=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cores=$(nproc)
many=${FUZZ_WORKERS:-$(( cores > 1 ? cores - 1 : 1 ))}
# A target that opens a whole database per input runs one or two hundred inputs a second in one
# process; the others run thousands. The slow ones fuzz in several processes on one corpus.
workers_for() {
  case "$1" in
    database_folder|backup_restore) echo "$many" ;;
    *) echo 1 ;;
  esac
}
# The entropic schedule trims its list of rare features to the hundred rarest only once the most
# frequent of them was seen this often; at the default (255) a short run of the database folder
# target kept every feature it found in the list, and scanning it took a third of each input's
# time.
options_for() {
  case "$1" in
    database_folder) echo "-entropic_feature_frequency_threshold=32" ;;
  esac
}
status=0
for target in $targets; do
  work=$(mktemp -d)
  mkdir -p "$work/corpus" "$work/findings"
  for seeds in "$root/fuzz/corpus/$target" "$root/fuzz/regressions/$target"; do
    if [ -d "$seeds" ]; then cp "$seeds"/* "$work/corpus/" 2>/dev/null; fi
  done
  workers=$(workers_for "$target")
  echo "-- $target ($workers process(es))"
  parallel=()
  if [ "$workers" -gt 1 ]; then parallel=(-jobs="$workers" -workers="$workers"); fi
  # Every regression input is replayed first; then the fuzzer explores from the corpus. Several
  # processes each write their log as fuzz-<n>.log beside their findings.
  read -r -a options <<<"$(options_for "$target")"
  if (cd "$work/findings" && "$build/fuzz/fuzz_$target" "${parallel[@]}" "${options[@]}" \
        -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        "$work/corpus" >"$work/log" 2>&1); then
    # The first process's log repeats each other one's when it ends: only theirs are counted.
    logs=("$work/log")
    if [ "$workers" -gt 1 ]; then logs=("$work/findings"/fuzz-*.log); fi
    cat "${logs[@]}" 2>/dev/null |
      awk -v seconds="$seconds" '/^stat::number_of_executed_units/ { runs += $2; n++ }
        END { printf "%d inputs, %.0f a second", runs, runs / seconds
              if (n > 1) printf " (%.0f in each of %d processes)", runs / seconds / n, n
              printf "\n" }'
    rm -f "$work/findings"/fuzz-*.log
  else
    status=1
    tail -40 "$work/log"
    for log in "$work/findings"/fuzz-*.log; do
      if [ -f "$log" ] && ! grep -q '^Done' "$log"; then tail -40 "$log"; fi
    done
    for input in "$work/findings"/crash-* "$work/findings"/leak-*; do
      if [ -f "$input" ]; then
        echo "-- $(basename "$input") again, with allocation stacks"
        (cd "$work/findings" && ASAN_OPTIONS=detect_leaks=1 "$build/fuzz/fuzz_$target" "$input" 2>&1 |
          tail -60)
      fi
    done
    mkdir -p "$build/findings/$target"
    cp "$work/findings"/* "$build/findings/$target/" 2>/dev/null
    echo "FAILED: $target (inputs kept in $build/findings/$target)"
  fi
  rm -rf "$work"
done
exit $status
