# Sourced by the scripts that show the simulated host's window: a virtual
# display of their own and a Wine prefix whose desktop belongs to it.
# Needs SUNDIAL_EMULATOR; the caller gives Wine a prefix of its own first
# (own_prefix), so that stopping its server touches no other run.
source "$(dirname "${BASH_SOURCE[0]}")/script.bash"

display_pid=""

# start_display WxH [LIMIT]: starts Xvfb on a free display number (no lock
# file, no socket) at that size, exports DISPLAY and starts the prefix's
# server; both are stopped when the script ends. Two scripts may pick the
# same number at once: the display is ours only once its lock file names our
# Xvfb, else the next number is tried. Fails with a line on stderr when there
# is no free number or the display does not come within LIMIT seconds
# (default script.bash's LIMIT).
start_display() {
  local size="$1" limit="${2:-$LIMIT}" n number=""
  local deadline=$((SECONDS + limit))
  at_exit stop_display
  for n in $(seq 90 199); do
    [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ] || continue
    Xvfb ":$n" -screen 0 "${size}x24" -nolisten tcp >/dev/null 2>&1 &
    display_pid=$!
    until [ -e "/tmp/.X11-unix/X$n" ] && [ "$(tr -d ' \n' <"/tmp/.X$n-lock" 2>/dev/null)" = "$display_pid" ]; do
      kill -0 "$display_pid" 2>/dev/null || break
      [ "$SECONDS" -lt "$deadline" ] || { echo "display :$n did not come within $limit s" >&2; return 1; }
      sleep 0.1
    done
    if kill -0 "$display_pid" 2>/dev/null; then
      number=$n
      break
    fi
  done
  display_pid=${number:+$display_pid}
  [ -n "$number" ] || { echo "no free display number in 90..199" >&2; return 1; }
  export DISPLAY=":$number"
  timeout "$limit" "$SUNDIAL_EMULATOR" --server -p60 </dev/null >/dev/null 2>&1 || true
}

# Stops the prefix's server and the display; safe to call twice.
stop_display() {
  "$SUNDIAL_EMULATOR" --server -k 2>/dev/null || true
  [ -n "$display_pid" ] && kill "$display_pid" 2>/dev/null || true
  display_pid=""
}
