#!/usr/bin/env bash
# Publishes a generated 100,000-row ledger as PDF and as CSV with the optimised native build
# (build/bench) and writes the figures to bench/PUBLISH-RESULTS.md; renders the first page of a
# short published ledger to docs/publish-sample.png. Files go to bench/out/publish/ (not in git).
#   scripts/bench-publish.sh [--rows=N]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build/bench"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DLEDGERINE_BENCH=ON >/dev/null
cmake --build "$build" -j 8 --target ledgerine_publish_bench
out="$root/bench/out/publish"
mkdir -p "$out/fonts"
# The native build has no Windows fonts folder: Debian's Liberation Sans stands in for Arial.
cp /usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf "$out/fonts/Arial.ttf"
table=$("$build/bench/publish/ledgerine_publish_bench" --fonts="$out/fonts" --out="$out" \
  --sample="$out/sample.pdf" "$@")
echo "$table"
qpdf --check "$out/ledger.pdf" >/dev/null
pdftoppm -r 60 -f 1 -l 1 -singlefile -png "$out/sample.pdf" "$root/docs/publish-sample"
if [ $# -eq 0 ]; then
  { echo "# Publishing benchmark"; echo;
    echo "Produced by scripts/bench-publish.sh on $(uname -srm), $(nproc) cores shared with other work (load average $(cut -d" " -f1-3 /proc/loadavg) after the run)."
    echo; echo "$table"; } >"$root/bench/PUBLISH-RESULTS.md"
  echo "Table written to bench/PUBLISH-RESULTS.md"
fi
