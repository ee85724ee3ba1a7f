#!/usr/bin/env bash
# Installs everything a fresh Debian 12 machine needs to build and test the
# manager. Safe to run again: it only installs what is missing.
set -euo pipefail

PACKAGES=(
  cmake ninja-build
  # Lets rebuilds and other checkouts reuse compiled objects.
  ccache
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  mingw-w64-x86-64-dev
  googletest
  clang-14 libclang-rt-14-dev
  # scripts/format.sh
  clang-format-14
  wine wine64
  # Tahoma, Marlett (the caption buttons' glyphs) and the other fonts Windows has.
  fonts-wine
  # Japanese glyphs (with Latin ones), which the screenshots' Windows fonts lack.
  fonts-vlgothic
  xvfb xauth x11-utils imagemagick
  python3
  # makensis, for the Windows installer.
  nsis
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# The POSIX thread model makes std::thread and std::mutex available.
for tool in x86_64-w64-mingw32-g++ x86_64-w64-mingw32-gcc; do
  if [ -e "/usr/bin/$tool-posix" ]; then
    cur="$(readlink -f "/usr/bin/$tool" || true)"
    case "$cur" in
      *-posix) ;;
      *) $SUDO update-alternatives --set "$tool" "/usr/bin/$tool-posix" >/dev/null 2>&1 || true ;;
    esac
  fi
done
echo "setup: ready"
