# Sourced by the scripts that drive the simulated host's live window: the
# window started under a time limit in a run of its own, its keys, its
# printed lines and what they say, and for the tests of the window a setup
# of their own, a failure that shows what a wait last saw, and checks of its
# pictures and tables (window_checks.py's) whose waits stop at once when a
# check cannot read what it was given.

source "$(dirname "${BASH_SOURCE[0]}")/python.bash"
source "$(dirname "${BASH_SOURCE[0]}")/display.bash"
window_checks="$(dirname "${BASH_SOURCE[0]}")/window_checks.py"
# How long the screen may take to show a frame the window has drawn.
SETTLE=15

# window_setup NAME: the display, the prefix and the work folder of the test
# NAME, all stopped or removed when the script ends, failures included.
window_setup() {
  needs SUNDIAL_BIN SUNDIAL_EMULATOR SUNDIAL_SOURCE
  fail_prefix="$1: "
  scratch_folder work
  python_with PIL python3-pil
  # Its desktop process belongs to this test's display.
  own_prefix "$SUNDIAL_BIN/../wineprefix-$1"
  host_output=("$work/host.out" "$work/host.err")
  # A command that fails outside a check still names itself.
  set -E
  trap 'fail "line $LINENO: \"$BASH_COMMAND\" exited with $?"' ERR

  start_display 1024x768 || fail "no display"
  at_exit 'for pid in "${helper_pids[@]}"; do kill "$pid" 2>/dev/null; done'
}
# Runs beside the host's that the test starts, stopped when it ends.
helper_pids=()

# A failure names the test and shows the last thing its wait saw (last-seen)
# and what the helpers printed, before what the host printed (fail, in
# script.bash).
fail_details() {
  local helper
  [ -n "${work:-}" ] || return 0
  [ ! -f "$work/last-seen" ] || sed 's/^/  /' "$work/last-seen"
  for helper in "$work"/helper-*.out; do
    [ ! -f "$helper" ] || sed "s/^/  $(basename "$helper" .out): /" "$helper"
  done
}

# The check's own line, in last-seen, says what it could not read.
cannot_read() {
  local line
  line=$(tail -1 "$work/last-seen" 2>/dev/null)
  rm -f "$work/last-seen"
  fail "$line"
}

# what, command...: the command must hold now. For what the host has
# already reported done, which waiting cannot mend.
holds_now() {
  local what="$1" rc=0
  shift
  "$@" || rc=$?
  [ "$rc" -eq 0 ] && return 0
  [ "$rc" -eq "$CANNOT_READ" ] && cannot_read
  fail "$what"
}

# check NAME ARGS...: one of window_checks.py's checks; its line goes to last-seen.
check() { "$python" "$window_checks" "$@" >"$work/last-seen"; }

# The host's window in a run of its own, under a time limit.
start_host() {
  timeout $((4 * LIMIT)) "$SUNDIAL_EMULATOR" "$SUNDIAL_BIN/simhost.exe" --window "$@" \
    >"$work/host.out" 2>"$work/host.err" &
  host_pid=$!
}
# The host's printed lines, without the CR that Wine may end them with.
host_says() { tr -d '\r' <"$work/host.out"; }
# find_window TITLE: sets window to the first window whose title holds TITLE.
find_window() {
  window=$(xdotool search --name "$1" 2>/dev/null | head -1) || true
  [ -n "$window" ]
}
# Sets rc to the exit code of the run, which must end within LIMIT seconds.
wait_host_end() {
  wait_until "end of the run" host_ended
  rc=0
  wait "$host_pid" || rc=$?
  host_pid=""
  [ "$rc" -ne 124 ] || fail "simhost did not end within $((4 * LIMIT)) s"
}
# Sets x, y, w, h (the client area) and pw, ph (the picture in it) from the
# line the window prints with --test-picture.
read_client_area() {
  read -r x y w h pw ph < <(host_says |
    sed -n 's/^window client area at \([0-9-]*\) \([0-9-]*\), \([0-9]*\) x \([0-9]*\), the picture shown at \([0-9]*\) x \([0-9]*\)$/\1 \2 \3 \4 \5 \6/p')
  [ -n "${ph:-}" ] || fail "the window did not say where its client area is"
}

# Without a window manager xdotool warns about the input focus on every key.
keys() { xdotool "$@" 2>/dev/null; }
# focus_window ID [OUTPUT]: gives the window the X focus and waits until it
# has it, and, for a window of the host's (OUTPUT its printed lines, the
# host's own by default), until the window says it has the keyboard. The X
# focus alone does not tell where keys go: Wine hands the keyboard to a
# window once that window's run has read the X focus event, in its own
# time, and until then keys go to the window Wine had made active before.
# An OUTPUT of "" is for a window that is not the host's.
focus_window() {
  local output=${2-$work/host.out}
  wait_until "focus on window $1" took_focus "$1" "$output"
}
took_focus() {
  # A window that is not shown yet cannot take the X focus: asked again.
  has_focus "$1" || keys windowfocus "$1" || true
  has_focus "$1" && { [ -z "$2" ] || says_focus "$2" gained; }
}
has_focus() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }
# says_focus OUTPUT gained|lost: the window's last word on its keyboard focus.
says_focus() {
  tr -d '\r' <"$1" | grep '^focus: ' | tail -1 >"$work/last-seen"
  [ "$(cat "$work/last-seen")" = "focus: $2" ]
}
# keys_taken N: the window has had N key presses in all and handed every
# key it received to the host, in a frame whose picture is written.
keys_taken() {
  host_says | grep '^keys: ' | tail -1 >"$work/last-seen"
  local taken
  taken=$(sed -n 's/^keys: \([0-9]*\) pressed.*/\1/p' "$work/last-seen")
  [ "${taken:-0}" -ge "$1" ]
}
# strip_says TEXT: a line of the strip, as the window printed it, holds TEXT.
strip_says() { host_says | grep '^strip: ' >"$work/last-seen"; grep -qF -- "$1" "$work/last-seen"; }

# game_table FOLDER: the host's own table as the module saves it, as
# FOLDER/DATA/timecyc.dat (which `table` then names), with no blur tint over
# the picture, so that the sky's pixels are the table's.
game_table() {
  timeout "$LIMIT" "$SUNDIAL_EMULATOR" "$SUNDIAL_BIN/simhost.exe" --script "$SUNDIAL_SOURCE/tests/data/save.session" \
    --out "$work/prep" >/dev/null || fail "cannot save the table to start from (or the run hung)"
  table="$1/DATA/timecyc.dat"
  mkdir -p "$1/DATA"
  cp "$work/prep/DATA/timecyc.dat" "$table"
  holds_now "cannot prepare the table" check set-values "$table" "$table" "// Midday" 40 0
}
# presses N KEY...: types the keys to the focused window and waits until it
# has taken its Nth press in all (a new window starts again from presses=0).
presses=0
presses() {
  local n=$1
  shift
  keys key --delay 0 "$@"
  presses=$((presses + n))
  wait_until "$presses key presses taken" keys_taken "$presses"
}
# printed TEXT: a line the window printed holds TEXT.
printed() { host_says >"$work/last-seen"; grep -qF -- "$1" "$work/last-seen"; }
