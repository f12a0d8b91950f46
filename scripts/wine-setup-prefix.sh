#!/usr/bin/env bash
# Prepares the project's Wine prefix once it exists (called by wine-env.sh):
#  - the free fonts of Debian (Liberation, DejaVu) and Wine's own (Marlett draws the caption
#    buttons) go into the prefix, and "MS Shell Dlg", the face of the dialogs and of the
#    framework's controls, is mapped to Liberation Sans, so text is measured and drawn the same
#    way on every machine;
#  - windows are not handed to an X window manager: on Xvfb there is none, and Wine would wait
#    for it each time a window is hidden;
#  - a crashing program gets winedbg's backtrace on stderr and ends, instead of a crash dialog
#    that nobody on Xvfb will ever close (a crashed test would otherwise wait for its timeout).
#  - the HTML engine's classes are registered, which a prefix made with mshtml turned off lacks,
#    so that the help viewer can draw its pages once Wine Gecko is there, and a Wine Gecko package
#    left where Wine looks for one (Debian has none) is installed into the prefix.
# A marker file makes a second run return at once.
set -euo pipefail
prefix=${WINEPREFIX:?WINEPREFIX is not set}
if [ ! -f "$prefix/.ledgerine-mshtml-v1" ]; then
  WINEDLLOVERRIDES=mscoree= wine regsvr32 /s mshtml.dll </dev/null >/dev/null 2>&1 || true
  touch "$prefix/.ledgerine-mshtml-v1"
fi
if ! ls -d "$prefix"/drive_c/windows/system32/gecko/*/wine_gecko >/dev/null 2>&1; then
  for msi in /usr/share/wine/gecko/wine-gecko-*-x86_64.msi "${XDG_CACHE_HOME:-${HOME:-}/.cache}"/wine/wine-gecko-*-x86_64.msi; do
    [ -f "$msi" ] || continue
    WINEDLLOVERRIDES=mscoree= wine msiexec /i "$(winepath -w "$msi")" /qn </dev/null >/dev/null 2>&1 || true
    break
  done
fi
marker=$prefix/.ledgerine-prefix-v3
[ -f "$marker" ] && exit 0

fonts=$prefix/drive_c/windows/Fonts
mkdir -p "$fonts"
for dir in /usr/share/fonts/truetype/liberation /usr/share/fonts/truetype/liberation2 \
           /usr/share/fonts/truetype/dejavu /usr/share/wine/fonts; do
  [ -d "$dir" ] && cp -f "$dir"/*.ttf "$fonts"/ 2>/dev/null || true
done

reg=$(mktemp --suffix=.reg)
cat >"$reg" <<'REG'
REGEDIT4

[HKEY_CURRENT_USER\Software\Wine\X11 Driver]
"Managed"="N"

[HKEY_CURRENT_USER\Software\Wine\WineDbg]
"ShowCrashDialog"=dword:00000000

[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes]
"MS Shell Dlg"="Liberation Sans"
"MS Shell Dlg 2"="Liberation Sans"
REG
WINEDEBUG=-all wine regedit /S "$(winepath -w "$reg" 2>/dev/null)" </dev/null >/dev/null 2>&1
rm -f "$reg"
touch "$marker"
