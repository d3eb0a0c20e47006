#!/usr/bin/env bash
# The simulated host as a live window, driven by real key events under a
# virtual display of this test's own: the editor switched on, a colour page
# found, a value raised and saved, the window's client area compared pixel
# for pixel with the renderer's picture of the frame it shows, then Escape
# and a clean exit.
set -euo pipefail
: "${SUNDIAL_BIN:?}" "${SUNDIAL_EMULATOR:?}"

source "$(dirname "${BASH_SOURCE[0]}")/lib/python.bash"
python=$(find_python PIL) ||
  { echo "window test: Pillow is missing: install python3-pil (scripts/bootstrap.sh)" >&2; exit 1; }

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

fail() {
  echo "window test: $*" >&2
  [ -f "$work/host.out" ] && sed 's/^/  simhost: /' "$work/host.out" "$work/host.err" >&2
  exit 1
}

# Sets window to the host's window once it is up (and FILE, if given, is
# written); fails if the host ends first or no window comes.
wait_for_window() {
  window=""
  for _ in $(seq 200); do
    window=$(xdotool search --name "Sundial in the simulated host" 2>/dev/null | head -1) || true
    [ -n "$window" ] && { [ $# -eq 0 ] || [ -f "$1" ]; } && return
    kill -0 "$host_pid" 2>/dev/null || fail "simhost ended before its window opened"
    sleep 0.1
  done
  [ -n "$window" ] || fail "no window appeared"
}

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
for _ in $(seq 100); do
  [ -e "/tmp/.X11-unix/X$display" ] && break
  sleep 0.1
done
[ -e "/tmp/.X11-unix/X$display" ] || fail "Xvfb :$display did not start"
export DISPLAY=":$display"
"$SUNDIAL_EMULATOR" --server -p60 </dev/null >/dev/null 2>&1 || true

# The prepared table: the host's own, saved by the module, with the noon
# sunny sky top set to 30 60 90 and no blur tint over the picture.
"$SUNDIAL_EMULATOR" "$SUNDIAL_BIN/simhost.exe" --script "$SUNDIAL_SOURCE/tests/data/save.session" --out "$work/prep" \
  >/dev/null || fail "cannot save the table to start from"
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
"$SUNDIAL_EMULATOR" "$SUNDIAL_BIN/simhost.exe" --window --table "$work/prepared.dat" --out "$work/out" \
  --test-picture "$work/shown.png" >"$work/host.out" 2>"$work/host.err" &
host_pid=$!
wait_for_window "$work/shown.png"
grep -q "window client area at" "$work/host.out" || fail "the window did not say where its client area is"
read -r x y < <(tr -d '\r' <"$work/host.out" | sed -n 's/^window client area at \([0-9-]*\) \([0-9-]*\)$/\1 \2/p')

# Without a window manager xdotool warns about the input focus on every key.
keys() { xdotool key --window "$window" --delay 150 "$@" 2>/dev/null; }
# Ctrl+Space: the editor on, at "HOUR". Four pages forward to "SKY TOP",
# two components right to the blue, and five raises, one per press of
# Page Up while Tab is held.
# Ctrl is held across frames, as a person holds it, so that Space finds it down.
xdotool keydown --window "$window" ctrl 2>/dev/null
sleep 0.2
keys space
xdotool keyup --window "$window" ctrl 2>/dev/null
keys Down Down Down Down Right Right
xdotool keydown --window "$window" Tab 2>/dev/null
keys Prior Prior Prior Prior Prior
xdotool keyup --window "$window" Tab 2>/dev/null
sleep 1

# What the window shows is the renderer's picture of the frame: the client
# area, pixel for pixel.
import -window root "$work/screen.png"
sleep 0.3
"$python" - "$work/screen.png" "$work/shown.png" "$x" "$y" <<'EOF' || fail "the window's client area differs from the renderer's picture"
import sys
from PIL import Image
screen = Image.open(sys.argv[1]).convert("RGB")
shown = Image.open(sys.argv[2]).convert("RGB")
x, y = int(sys.argv[3]), int(sys.argv[4])
area = screen.crop((x, y, x + shown.width, y + shown.height))
a, b = area.tobytes(), shown.tobytes()
differing = sum(1 for i in range(0, len(a), 3) if a[i:i + 3] != b[i:i + 3])
print(f"window test: client area {shown.width}x{shown.height} at {x},{y}: {differing} pixels differ")
# The raised blue stands at the top of the sky and in the preview box.
print(f"window test: sky top {shown.getpixel((0, 0))}, preview {shown.getpixel((600, 408))}")
sys.exit(0 if differing == 0 and shown.getpixel((0, 0)) == (30, 60, 95) and
         shown.getpixel((600, 408)) == (30, 60, 95) else 1)
EOF

# Six pages back to "SAVE FILE", Enter saves; Escape ends the run.
keys Up Up Up Up Up Up Return
sleep 1
[ -f "$work/out/DATA/timecyc.dat" ] || fail "nothing saved"
noon=$(grep -m1 -A1 '^// Midday' "$work/out/DATA/timecyc.dat" | tail -1 | tr -d '\r')
[ "$(echo "$noon" | awk '{print $7, $8, $9}')" = "30 60 95" ] || fail "the saved noon row is: $noon"
cmp -s "$work/prepared.dat" "$work/prepared.orig" || fail "the table started from was written over"
keys Escape
rc=0
wait "$host_pid" || rc=$?
host_pid=""
[ "$rc" -eq 0 ] || fail "simhost exited with $rc"
tr -d "\r" <"$work/host.out" | grep -q "^window: build 1, editor installed; " || fail "no summary"
grep -q "DATA/timecyc.dat: 212 lines" "$work/host.out" || fail "the summary does not list the saved file"
sed 's/^/  simhost: /' "$work/host.out"

# A table the loader cannot read: refused before a window opens, nothing written.
rc=0
"$SUNDIAL_EMULATOR" "$SUNDIAL_BIN/simhost.exe" --window --table "$work/missing.dat" --out "$work/refused" \
  >"$work/host.out" 2>"$work/host.err" || rc=$?
[ "$rc" -eq 2 ] || fail "a missing table gave exit code $rc, not 2"
tr -d '\r' <"$work/host.err" | grep -q "missing.dat: cannot open the file" || fail "no message for the missing table"
[ ! -e "$work/refused" ] || fail "a refused run wrote its folder"

# Closing the window (Alt+F4 closes it without a window manager too) ends the run as cleanly.
"$SUNDIAL_EMULATOR" "$SUNDIAL_BIN/simhost.exe" --window --out "$work/closed" >"$work/host.out" 2>"$work/host.err" &
host_pid=$!
wait_for_window
sleep 0.5
keys alt+F4
rc=0
wait "$host_pid" || rc=$?
host_pid=""
[ "$rc" -eq 0 ] || fail "closing the window gave exit code $rc"
echo "window test: passed"
