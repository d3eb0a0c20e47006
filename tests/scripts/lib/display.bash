# Sourced by the scripts that show the simulated host's window: a virtual
# display of their own and a Wine prefix whose desktop belongs to it.
# Needs SUNDIAL_EMULATOR; the caller gives Wine a prefix of its own first
# (own_prefix), so that stopping its server touches no other run.
source "$(dirname "${BASH_SOURCE[0]}")/script.bash"

display_pid=""

# start_display WxH [LIMIT]: starts Xvfb at that size on a display number
# it picks itself (its lock file keeps two scripts off one number), exports
# DISPLAY once Xvfb says it takes connections, and starts the prefix's
# server; both are stopped when the script ends. Fails with a line on
# stderr when Xvfb ends or does not say so within LIMIT seconds (default
# script.bash's LIMIT).
start_display() {
  local size="$1" limit="${2:-$LIMIT}" number="" ready
  at_exit stop_display
  ready=$(mktemp -u)
  mkfifo "$ready"
  # Xvfb writes the number into the pipe when it is ready.
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$ready" >/dev/null 2>&1 &
  display_pid=$!
  read -r -t "$limit" number <"$ready" || true
  rm -f "$ready"
  [ -n "$number" ] || { echo "the display did not come within $limit s" >&2; return 1; }
  export DISPLAY=":$number"
  timeout "$limit" "$SUNDIAL_EMULATOR" --server -p60 </dev/null >/dev/null 2>&1 || true
}

# Stops the prefix's server and the display; safe to call twice.
stop_display() {
  "$SUNDIAL_EMULATOR" --server -k 2>/dev/null || true
  [ -n "$display_pid" ] && kill "$display_pid" 2>/dev/null || true
  display_pid=""
}
