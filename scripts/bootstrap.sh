#!/usr/bin/env bash
# Installs what building and testing Sundial needs on a Debian machine.
# Safe to run again: it only installs what is missing.
set -euo pipefail

PACKAGES=(
  cmake
  ninja-build
  make
  g++-mingw-w64-i686
  binutils-mingw-w64-i686
  libz-mingw-w64-dev
  clang
  wine
  wine32:i386
  googletest
  libstb-dev
  fonts-dejavu-core
  imagemagick
  python3
  python3-pefile
  python3-pil
  xvfb
  xdotool
  gcovr
  clang-format-14
)

# What the installing commands run under: sudo, unless root runs this.
as_root=()
if [ "$(id -u)" -ne 0 ]; then
  as_root=(sudo)
fi

missing=()
for pkg in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$pkg")
  fi
done

need_i386=0
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  need_i386=1
fi

if [ ${#missing[@]} -eq 0 ] && [ $need_i386 -eq 0 ]; then
  echo "bootstrap: everything is installed"
  exit 0
fi

if [ $need_i386 -eq 1 ]; then
  echo "bootstrap: adding the i386 architecture (Wine's 32-bit half lives there)"
  "${as_root[@]}" dpkg --add-architecture i386
fi

echo "bootstrap: about to install: ${missing[*]}"
"${as_root[@]}" apt-get update -q
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
echo "bootstrap: done"
