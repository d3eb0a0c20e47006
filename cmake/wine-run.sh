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
# starts none, and the process ends with the fault). Set in the template,
# and in an old prefix made before it; the marker keeps later starts at one
# file test.
no_debugger=sundial-no-debugger
settle_prefix() {
  local settings="$WINEPREFIX/sundial-no-debugger.reg"
  printf '%s\r\n' 'REGEDIT4' '' \
    '[HKEY_CURRENT_USER\Software\Wine\WineDbg]' '"ShowCrashDialog"=dword:00000000' '' \
    '[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\AeDebug]' '"Debugger"=""' >"$settings"
  wine reg import "Z:${settings//\//\\}" >/dev/null 2>&1 ||
    { echo "wine-run.sh: cannot turn off the crash dialog and debugger in $WINEPREFIX" >&2; exit 1; }
  rm -f "$settings"
  touch "$WINEPREFIX/$no_debugger"
}

# A new prefix is a copy of the template (under a second), which is booted once
# (wineboot takes some 10 s) with the settings above, under a lock of its
# own: entries that start at once wait for the first to make it. It is made
# aside and moved into place, so a template that stands is whole.
template="${SUNDIAL_WINE_TEMPLATE:-$here/../build/wineprefix-template}"
make_template() {
  [ ! -f "$template/$no_debugger" ] || return 0
  mkdir -p "$(dirname "$template")"
  exec 8>"$template.lock"
  flock 8
  if [ ! -f "$template/$no_debugger" ]; then
    local prefix="$WINEPREFIX"
    export WINEPREFIX="$template.new"
    rm -rf "$WINEPREFIX"
    wineboot -i >/dev/null 2>&1 || true
    wineserver -w || true
    settle_prefix
    # Its registry is on disk once its server has ended.
    wineserver -w || true
    export WINEPREFIX="$prefix"
    rm -rf "$template"
    mv "$template.new" "$template"
  fi
  flock -u 8
  exec 8>&-
}

if [ ! -f "$WINEPREFIX/system.reg" ] || [ ! -f "$WINEPREFIX/$no_debugger" ]; then
  # Two programs started at once must not both set up the prefix.
  exec 9>"$WINEPREFIX.lock"
  flock 9
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    make_template
    mkdir -p "$WINEPREFIX"
    cp -a "$template/." "$WINEPREFIX/"
    # The prefix names the folder in /tmp that its server's socket goes
    # in. A new name of its own, written before any program starts in it:
    # without one, programs starting at once would each pick one, and some
    # would look for the server where it is not.
    rm -f "$WINEPREFIX/wineserver"
    printf '%s' "$(basename "$(mktemp -u /tmp/wine-XXXXXX)")" >"$WINEPREFIX/wineserver"
    chmod 400 "$WINEPREFIX/wineserver"
  fi
  [ -f "$WINEPREFIX/$no_debugger" ] || settle_prefix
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
# The run goes into the background so that this script can pass a stop on
# (below). A background job of a script reads from /dev/null, not from the
# script's stdin; "0<&0" gives it the script's own stdin, so that a program
# fed through a pipe reads what it is fed.
timeout --kill-after=10 "$SUNDIAL_RUN_LIMIT" "${command[@]}" 0<&0 &
run=$!
# A stop sent to this script reaches the program too.
trap 'kill -TERM "$run" 2>/dev/null || true' TERM INT HUP
# A signal that a trap catches ends "wait" at once, with 128 + its number,
# while the program is still ending. So wait again as long as it lives:
# the script ends with the program's own exit code, and never before it.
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
