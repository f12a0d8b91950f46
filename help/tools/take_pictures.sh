#!/usr/bin/env bash
# Takes the help pages' pictures from the real program (help/pictures/HelpPictures.cpp) and puts
# them, with the pictures the docs already have of the charts and the login, into help/images as
# palette PNGs; then rewrites the help project's file list. Run from a Windows build:
#   bash help/tools/take_pictures.sh        (uses build/win and DISPLAY, or an Xvfb of its own)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
source "$root/scripts/wine-env.sh"
ledgerine_start_display
ledgerine_start_wine
cmake --build "$root/build/win" -j8 --target help_pictures
shots=$(mktemp -d)
trap 'rm -rf "$shots"' EXIT
wine "$root/build/win/help/help_pictures.exe" --gtest_also_run_disabled_tests "Z:$shots" \
  --gtest_brief=1 2>&1 | grep -v '^\s*0000' || true
images="$root/help/images"
mkdir -p "$images"
for shot in "$shots"/*.png; do convert "$shot" -colors 256 "PNG8:$images/$(basename "$shot")"; done
for kind in $(seq 0 17); do cp "$root/docs/chart-kind-$kind.png" "$images/chart-kind-$kind.png"; done
cp "$root/docs/login-dialog.png" "$images/login-dialog.png"
cp "$root/docs/welcome-dialog.png" "$images/welcome-dialog.png"
cp "$root/docs/task-tree.png" "$images/main-window.png"
python3 "$root/help/tools/make_project.py" "$root/help"
