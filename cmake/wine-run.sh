#!/usr/bin/env bash
# Runs a Windows program under Wine with a prefix of the build's own, so a
# run never touches the user's prefix and never asks to install Mono or Gecko.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
: "${SUNDIAL_WINEPREFIX:=$here/../build/wineprefix}"
export WINEPREFIX="$SUNDIAL_WINEPREFIX"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEARCH=win32
mkdir -p "$(dirname "$WINEPREFIX")"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  # Two programs started at once must not both create the prefix.
  exec 9>"$WINEPREFIX.lock"
  flock 9
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    wineboot -i >/dev/null 2>&1 || true
    wineserver -w || true
  fi
  flock -u 9
fi
# "--server ARGS" runs this prefix's wineserver with ARGS instead of a program.
if [ "${1:-}" = "--server" ]; then
  shift
  exec wineserver "$@"
fi
exec wine "$@"
