#!/usr/bin/env bash
# Remakes the pictures in docs/ from the build, so that they show what the
# simulated host draws today: a frame of the demo session, the chart of the
# table it saved, the poster of the simulated host's own table, a poster
# marked by --compare, and the live
# window with its strip, taken from a virtual display. `make docs` runs it after a build.
set -euo pipefail
cd "$(dirname "$0")/.."
bin="$(cd "${SUNDIAL_BIN:-build/gcc/bin}" && pwd)"
export SUNDIAL_EMULATOR="${SUNDIAL_EMULATOR:-$PWD/cmake/wine-run.sh}"
export SUNDIAL_RUN_LIMIT="${SUNDIAL_RUN_LIMIT:-120}"
run() { "$SUNDIAL_EMULATOR" "$bin/simhost.exe" "$@"; }

work=$(mktemp -d)
export SUNDIAL_WINEPREFIX="$bin/../wineprefix-docs"
source tests/scripts/lib/display.bash
host_pid=""
finish() {
  [ -n "$host_pid" ] && kill "$host_pid" 2>/dev/null || true
  stop_display
  rm -rf "$work"
}
trap finish EXIT
fail() { echo "docs: $*" >&2; exit 1; }
source tests/scripts/lib/python.bash
python=$(find_python PIL) || fail "Pillow is missing: install python3-pil (scripts/bootstrap.sh)"
# First: the prefix's desktop belongs to the display its server started with.
start_display 1024x768 || fail "no virtual display"

# The demo's frame with the sky top's blue raised, the page list at "SKY TOP".
run --module "$bin/sundial.asi" --script sessions/demo.session --out "$work/demo" >/dev/null
cp "$work/demo/03-sky-top-raised.png" docs/editor.png
# The chart of the table the demo saved, named in its title as a modder in
# the game's folder would give it.
docs="$PWD/docs"
(cd "$work/demo" && run --chart "$docs/chart.png" --table DATA/timecyc.dat)

run --poster docs/poster.png

# The demo's saved table with a few values changed (changed_table), against
# the saved table: the changed table's poster with its changed cells framed.
source tests/scripts/lib/changed_table.bash
cp "$work/demo/DATA/timecyc.dat" "$work/demo.dat"
changed_table "$work/demo.dat" "$work/changed.dat"
rc=0
(cd "$work" && run --compare demo.dat changed.dat --poster compare.png >/dev/null) || rc=$?
[ "$rc" -eq 1 ] || fail "--compare of the demo's table and a changed one ended with $rc, not 1"
cp "$work/compare.png" docs/compare.png

# The window at the demo's size, the editor on at "SKY TOP". The client area
# is the picture and the strip below it, as the window prints it for tests.
# Started in the work folder, so that the strip names the modder's page's own --out.
(cd "$work" && exec "$SUNDIAL_EMULATOR" "$bin/simhost.exe" --window --module "$bin/sundial.asi" --out build/gcc/mine \
  --test-picture "$work/shown.png" >"$work/host.out" 2>"$work/host.err") &
host_pid=$!
wait_for() {
  local what="$1" deadline=$((SECONDS + 60))
  shift
  until "$@"; do
    kill -0 "$host_pid" 2>/dev/null || fail "simhost ended before the $what: $(cat "$work/host.err")"
    [ "$SECONDS" -lt "$deadline" ] || fail "no $what within 60 s"
    sleep 0.25
  done
}
find_window() {
  window=$(xdotool search --name "Sundial in the simulated host" 2>/dev/null | head -1) || true
  [ -n "$window" ] && grep -q "window client area at" "$work/host.out"
}
wait_for window find_window
read -r x y w h < <(tr -d '\r' <"$work/host.out" |
  sed -n 's/^window client area at \([0-9-]*\) \([0-9-]*\), \([0-9]*\) x \([0-9]*\),.*/\1 \2 \3 \4/p')
wait_for "first picture" test -f "$work/shown.png"
cp "$work/shown.png" "$work/first.png"
xdotool key --window "$window" --delay 0 space Down Down Down Down 2>/dev/null
# The screen shows the renderer's picture of "SKY TOP" once the picture has
# changed and the client area holds it.
shown_on_screen() {
  import -window root "$work/screen.png" 2>/dev/null &&
    "$python" - "$work/screen.png" "$work/shown.png" "$work/first.png" "$x" "$y" "$w" "$h" "$PWD/docs/window.png" <<'PY'
import sys
from PIL import Image
screen = Image.open(sys.argv[1]).convert("RGB")
shown = Image.open(sys.argv[2]).convert("RGB")
first = Image.open(sys.argv[3]).convert("RGB")
x, y, w, h = map(int, sys.argv[4:8])
area = screen.crop((x, y, x + w, y + h))
if shown.tobytes() == first.tobytes() or area.crop((0, 0) + shown.size).tobytes() != shown.tobytes():
    sys.exit(1)
area.save(sys.argv[8])
PY
}
sleep 1
wait_for "window showing the page \"SKY TOP\"" shown_on_screen
xdotool key --window "$window" Escape 2>/dev/null
wait "$host_pid" || fail "the window ended with exit code $?"
host_pid=""
echo "docs: remade docs/editor.png, docs/chart.png, docs/poster.png, docs/compare.png and docs/window.png"
