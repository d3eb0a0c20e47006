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
# Wine reads the command line in the locale's character set: under "C" a
# Cyrillic or CJK file name would arrive as other letters.
if [ "$(locale charmap 2>/dev/null)" != "UTF-8" ]; then export LC_ALL=C.UTF-8; fi
mkdir -p "$(dirname "$WINEPREFIX")"

# A fault that nothing handles must end the program, not wait: Wine's crash
# dialog off, and no debugger started at all (an empty AeDebug command
# starts none, and the process ends with the fault). Applied once to each
# prefix, old ones too; the marker keeps later starts at one file test.
no_debugger="$WINEPREFIX/sundial-no-debugger"
if [ ! -f "$WINEPREFIX/system.reg" ] || [ ! -f "$no_debugger" ]; then
  # Two programs started at once must not both set up the prefix.
  exec 9>"$WINEPREFIX.lock"
  flock 9
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    wineboot -i >/dev/null 2>&1 || true
    wineserver -w || true
  fi
  if [ ! -f "$no_debugger" ]; then
    settings="$WINEPREFIX/sundial-no-debugger.reg"
    printf '%s\r\n' 'REGEDIT4' '' \
      '[HKEY_CURRENT_USER\Software\Wine\WineDbg]' '"ShowCrashDialog"=dword:00000000' '' \
      '[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\AeDebug]' '"Debugger"=""' >"$settings"
    wine reg import "Z:${settings//\//\\}" >/dev/null 2>&1 ||
      { echo "wine-run.sh: cannot turn off the crash dialog and debugger in $WINEPREFIX" >&2; exit 1; }
    rm -f "$settings"
    touch "$no_debugger"
  fi
  flock -u 9
  exec 9>&-
fi
# "--server ARGS" runs this prefix's wineserver with ARGS instead of a program.
command=(wine "$@")
if [ "${1:-}" = "--server" ]; then
  command=(wineserver "${@:2}")
fi
# SUNDIAL_RUN_LIMIT=SECONDS, as the test scripts set it: a run that has not
# ended by then is stopped, and fails with exit code 124 and a line naming it.
if [ -z "${SUNDIAL_RUN_LIMIT:-}" ]; then
  exec "${command[@]}"
fi
timeout --kill-after=10 "$SUNDIAL_RUN_LIMIT" "${command[@]}" 0<&0 &
run=$!
# A stop sent to this script reaches the program too.
trap 'kill -TERM "$run" 2>/dev/null || true' TERM INT HUP
rc=0
while :; do
  rc=0
  wait "$run" || rc=$?
  kill -0 "$run" 2>/dev/null || break
done
if [ "$rc" -eq 124 ]; then
  echo "wine-run.sh: $* did not end within $SUNDIAL_RUN_LIMIT s and was stopped" >&2
fi
exit "$rc"
