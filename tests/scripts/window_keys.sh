#!/usr/bin/env bash
# The simulated host as a live window, driven by real key events under a
# virtual display of this test's own: the editor switched on, a colour page
# found, a value raised and saved, the window's client area compared pixel
# for pixel with the renderer's picture of the frame it shows, then Escape
# and a clean exit. The keys go in bursts, many between two frames, and the
# test waits for what they must bring about rather than for fixed times: a
# slow machine makes it slower, never wrong. Every wait has a limit.
set -euo pipefail
: "${SUNDIAL_BIN:?}" "${SUNDIAL_EMULATOR:?}"

source "$(dirname "${BASH_SOURCE[0]}")/lib/python.bash"
python=$(find_python PIL) ||
  { echo "window test: Pillow is missing: install python3-pil (scripts/bootstrap.sh)" >&2; exit 1; }

# How long one wait may take before the test gives up, in seconds: generous,
# for a machine busy with other builds.
LIMIT=120

work=$(mktemp -d)
# A prefix of the window's own: its desktop process belongs to this display,
# and stopping its server touches no other test.
export SUNDIAL_WINEPREFIX="$SUNDIAL_BIN/../wineprefix-window"
xvfb_pid=""
host_pid=""
stop_all() {
  [ -n "$host_pid" ] && kill "$host_pid" 2>/dev/null || true
  "$SUNDIAL_EMULATOR" --server -k 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap stop_all EXIT
# A test stopped from outside still stops its display and Wine.
trap 'exit 1' TERM INT

# A failed wait shows the last thing it saw, from last-seen.
fail() {
  echo "window test: $*" >&2
  [ -f "$work/last-seen" ] && sed 's/^/  /' "$work/last-seen" >&2
  [ -f "$work/host.out" ] && sed 's/^/  simhost: /' "$work/host.out" "$work/host.err" >&2
  exit 1
}

# what, command...: runs the command until it succeeds. Fails, naming what
# did not come, after LIMIT seconds or once the host has ended without it.
wait_until() {
  local what="$1" deadline=$((SECONDS + LIMIT))
  shift
  until "$@"; do
    if [ -n "$host_pid" ] && ! kill -0 "$host_pid" 2>/dev/null; then
      "$@" || fail "simhost ended before the $what"
      return 0
    fi
    [ "$SECONDS" -lt "$deadline" ] || fail "no $what within $LIMIT s"
    sleep 0.25
  done
}

# The host's window in a run of its own, under a time limit.
start_host() {
  timeout $((4 * LIMIT)) "$SUNDIAL_EMULATOR" "$SUNDIAL_BIN/simhost.exe" --window "$@" \
    >"$work/host.out" 2>"$work/host.err" &
  host_pid=$!
}
find_window() {
  window=$(xdotool search --name "Sundial in the simulated host" 2>/dev/null | head -1) || true
  [ -n "$window" ]
}
host_ended() { ! kill -0 "$host_pid" 2>/dev/null; }
# Sets rc to the exit code of the run, which must end within LIMIT seconds.
wait_host_end() {
  wait_until "end of the run" host_ended
  rc=0
  wait "$host_pid" || rc=$?
  host_pid=""
  [ "$rc" -ne 124 ] || fail "simhost did not end within $((4 * LIMIT)) s"
}

# Without a window manager xdotool warns about the input focus on every key.
keys() { xdotool "$@" 2>/dev/null; }

# A free display number: no lock file and no socket.
display=""
for n in $(seq 90 199); do
  if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then
    display=$n
    break
  fi
done
[ -n "$display" ] || fail "no free display number in 90..199"
Xvfb ":$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
wait_until "display :$display" test -e "/tmp/.X11-unix/X$display"
export DISPLAY=":$display"
timeout "$LIMIT" "$SUNDIAL_EMULATOR" --server -p60 </dev/null >/dev/null 2>&1 || true

# The prepared table: the host's own, saved by the module, with the noon
# sunny sky top set to 30 60 90 and no blur tint over the picture.
timeout "$LIMIT" "$SUNDIAL_EMULATOR" "$SUNDIAL_BIN/simhost.exe" --script "$SUNDIAL_SOURCE/tests/data/save.session" \
  --out "$work/prep" >/dev/null || fail "cannot save the table to start from (or the run hung)"
"$python" - "$work/prep/DATA/timecyc.dat" "$work/prepared.dat" <<'EOF'
import sys
text = open(sys.argv[1], newline="").read()
ending = "\r\n" if "\r\n" in text else "\n"
lines = text.split(ending)
noon = lines.index("// Midday") + 1
values = lines[noon].split()
values[6:9] = ["30", "60", "90"]
values[39] = "0"
lines[noon] = " ".join(values)
open(sys.argv[2], "w", newline="").write(ending.join(lines))
EOF

cp "$work/prepared.dat" "$work/prepared.orig"
start_host --table "$work/prepared.dat" --out "$work/out" --test-picture "$work/shown.png"
wait_until "window" find_window
wait_until "first picture" test -f "$work/shown.png"
grep -q "window client area at" "$work/host.out" || fail "the window did not say where its client area is"
client_area() {
  tr -d '\r' <"$work/host.out" |
    sed -n 's/^window client area at \([0-9-]*\) \([0-9-]*\), \([0-9]*\) x \([0-9]*\), the picture shown at \([0-9]*\) x \([0-9]*\)$/\1 \2 \3 \4 \5 \6/p'
}
read -r x y _ _ _ _ < <(client_area)

# All at once, far faster than frames: Space, the editor on at "HOUR"; four
# pages forward to "SKY TOP", two components right to the blue; four taps of
# the keypad's +, one step each, and one with Shift held, a coarse step of 2.
# Shift goes down before the key it modifies and up after it, as a person's does.
keys key --window "$window" --delay 0 space Down Down Down Down Right Right
keys key --window "$window" --delay 0 KP_Add KP_Add KP_Add KP_Add
keys keydown --window "$window" shift key --window "$window" --delay 0 KP_Add keyup --window "$window" shift

# What the window shows is the renderer's picture of the frame: the client
# area, pixel for pixel, once the raised blue stands at the top of the sky
# and in the preview box.
shown_on_screen() {
  import -window root "$work/screen.png" 2>/dev/null &&
    "$python" - "$work/screen.png" "$work/shown.png" "$x" "$y" >"$work/last-seen" <<'EOF'
import sys
from PIL import Image
screen = Image.open(sys.argv[1]).convert("RGB")
shown = Image.open(sys.argv[2]).convert("RGB")
x, y = int(sys.argv[3]), int(sys.argv[4])
area = screen.crop((x, y, x + shown.width, y + shown.height))
a, b = area.tobytes(), shown.tobytes()
differing = sum(1 for i in range(0, len(a), 3) if a[i:i + 3] != b[i:i + 3])
print(f"window test: client area {shown.width}x{shown.height} at {x},{y}: {differing} pixels differ")
print(f"window test: sky top {shown.getpixel((0, 0))}, preview {shown.getpixel((600, 408))}")
sys.exit(0 if differing == 0 and shown.getpixel((0, 0)) == (30, 60, 96) and
         shown.getpixel((600, 408)) == (30, 60, 96) else 1)
EOF
}
wait_until "screen showing the renderer's picture with sky top 30 60 96" shown_on_screen
cat "$work/last-seen"
rm "$work/last-seen"

# Six pages back to "SAVE FILE", Enter saves; Escape ends the run once the
# file holds the raised blue.
keys key --window "$window" --delay 0 Up Up Up Up Up Up Return
noon_row() { grep -m1 -A1 '^// Midday' "$work/out/DATA/timecyc.dat" 2>/dev/null | tail -1 | tr -d '\r'; }
saved_raised() {
  echo "saved noon row: $(noon_row)" >"$work/last-seen"
  [ "$(noon_row | awk '{print $7, $8, $9}')" = "30 60 96" ]
}
wait_until "saved noon row with sky top 30 60 96" saved_raised
rm "$work/last-seen"
cmp -s "$work/prepared.dat" "$work/prepared.orig" || fail "the table started from was written over"
keys key --window "$window" Escape
wait_host_end
[ "$rc" -eq 0 ] || fail "simhost exited with $rc"
tr -d "\r" <"$work/host.out" | grep -q "^window: build 1, editor installed; " || fail "no summary"
grep -q "DATA/timecyc.dat: 212 lines" "$work/host.out" || fail "the summary does not list the saved file"
sed 's/^/  simhost: /' "$work/host.out"

# A table the loader cannot read: refused before a window opens, nothing written.
rc=0
timeout "$LIMIT" "$SUNDIAL_EMULATOR" "$SUNDIAL_BIN/simhost.exe" --window --table "$work/missing.dat" \
  --out "$work/refused" >"$work/host.out" 2>"$work/host.err" || rc=$?
[ "$rc" -eq 2 ] || fail "a missing table gave exit code $rc, not 2"
tr -d '\r' <"$work/host.err" | grep -q "missing.dat: cannot open the file" || fail "no message for the missing table"
[ ! -e "$work/refused" ] || fail "a refused run wrote its folder"

# Closing the window (Alt+F4 closes it without a window manager too) ends
# the run as cleanly. Sent until the run ends: a window that has just
# appeared may not take keys yet.
start_host --out "$work/closed"
wait_until "window" find_window
close_window() {
  keys key --window "$window" alt+F4
  sleep 0.5
  host_ended
}
wait_until "end of the run after Alt+F4" close_window
wait_host_end
[ "$rc" -eq 0 ] || fail "closing the window gave exit code $rc"
# A screen larger than the display: the picture is scaled down to fit, the
# strip below it stays on screen, and the renderer's picture stays full size.
start_host --screen 1280 1024 --out "$work/large" --test-picture "$work/large.png"
wait_until "window" find_window
wait_until "first picture" test -f "$work/large.png"
read -r x y w h pw ph < <(client_area)
[ -n "${ph:-}" ] || fail "the large window did not say where its client area is"
large_fits() {
  import -window root "$work/screen.png" 2>/dev/null &&
    "$python" - "$work/screen.png" "$work/large.png" "$x" "$y" "$w" "$h" "$pw" "$ph" >"$work/last-seen" <<'EOF'
import sys
from PIL import Image, ImageChops, ImageStat
screen = Image.open(sys.argv[1]).convert("RGB")
full = Image.open(sys.argv[2]).convert("RGB")
x, y, w, h, pw, ph = map(int, sys.argv[3:])
fits = x >= 0 and y >= 0 and x + w <= screen.width and y + h <= screen.height
strip = screen.crop((x, y + ph, x + pw, y + h)).convert("L")
lit = sum(1 for v in strip.getdata() if v > 100)
shown = screen.crop((x, y, x + pw, y + ph))
difference = max(ImageStat.Stat(ImageChops.difference(shown, full.resize((pw, ph)))).mean)
print(f"window test: client area {w}x{h} at {x},{y} on {screen.width}x{screen.height}, picture {pw}x{ph} "
      f"of {full.width}x{full.height}, {lit} lit strip pixels, mean difference {difference:.1f}")
sys.exit(0 if fits and full.size == (1280, 1024) and pw < 1280 and lit > 0 and difference < 12 else 1)
EOF
}
wait_until "scaled picture with its strip on the display" large_fits
cat "$work/last-seen"
rm "$work/last-seen"
keys key --window "$window" Escape
wait_host_end
[ "$rc" -eq 0 ] || fail "the large window gave exit code $rc"

# No display: said before anything is written, exit code 2.
rc=0
(unset DISPLAY; timeout "$LIMIT" "$SUNDIAL_EMULATOR" "$SUNDIAL_BIN/simhost.exe" --window --out "$work/nodisplay" \
  >"$work/host.out" 2>"$work/host.err") || rc=$?
[ "$rc" -eq 2 ] || fail "a run without a display gave exit code $rc, not 2"
tr -d '\r' <"$work/host.err" | grep -qx "simhost: no display found: DISPLAY is not set" ||
  fail "no message naming DISPLAY"
[ ! -e "$work/nodisplay" ] || fail "a run without a display wrote its folder"
echo "window test: passed"
