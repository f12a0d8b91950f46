#!/usr/bin/env bash
# Installs, by Debian package name, everything the builds, the tests and the program need.
# Nothing is downloaded from anywhere else. Safe to run again: it only calls apt when a package
# is missing.
set -euo pipefail
packages=(
  cmake ninja-build g++ clang libclang-rt-14-dev googletest
  g++-mingw-w64-x86-64-posix mingw-w64-tools binutils-mingw-w64-x86-64
  wine wine64 xvfb xauth fonts-liberation fonts-dejavu-core
  openssl osslsigncode python3 imagemagick libsqlite3-dev ccache
  qpdf poppler-utils fonts-urw-base35 zlib1g-dev fp-utils
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""; [ "$(id -u)" -ne 0 ] && sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
fi
