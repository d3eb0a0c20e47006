#!/usr/bin/env bash
# Makes the pictures of docs/ from the build, so that they show what the
# simulated host draws today: a frame of the demo session, the chart of the
# table it saved, the poster of the simulated host's own table, a poster
# marked by --compare, and the live window with its strip, taken from a
# virtual display. `make docs` runs it after a build, into docs/.
#   docs_pictures.sh [--without-window] [FOLDER]
# FOLDER (docs/ by default) takes the pictures; --without-window leaves out
# the window's, which alone needs a display (tests/scripts/readme_figures.sh
# makes the others so, to hold docs/ to the build).
set -euo pipefail
with_window=1
if [ "${1:-}" = "--without-window" ]; then
  with_window=0
  shift
fi
into="${1:+$(realpath -m "$1")}"
cd "$(dirname "$0")/.."
into="${into:-$PWD/docs}"
# How the last line names the pictures: docs/NAME, or the folder's whole path.
where="$into/"
[ "$into" != "$PWD/docs" ] || where="docs/"
source tests/scripts/lib/window.bash
bin="$(cd "${SUNDIAL_BIN:-build/gcc/bin}" && pwd)"
export SUNDIAL_BIN="$bin"
export SUNDIAL_EMULATOR="${SUNDIAL_EMULATOR:-$PWD/cmake/wine-run.sh}"
limit_runs 120
run() { "$SUNDIAL_EMULATOR" "$bin/simhost.exe" "$@"; }

fail_prefix="docs: "
scratch_folder work
mkdir -p "$into"
if [ "$with_window" -eq 1 ]; then
  own_prefix "$bin/../wineprefix-docs"
  python_with PIL python3-pil
  # First: the prefix's desktop belongs to the display its server started with.
  start_display 1024x768 || fail "no virtual display"
fi

# The demo's frame with the sky top's blue raised, the page list at "SKY TOP".
run --module "$bin/sundial.asi" --script sessions/demo.session --out "$work/demo" >/dev/null
cp "$work/demo/03-sky-top-raised.png" "$into/editor.png"
# The chart of the table the demo saved, named in its title as a modder in
# the game's folder would give it.
(cd "$work/demo" && run --chart "$into/chart.png" --table DATA/timecyc.dat)

run --poster "$into/poster.png"

# The demo's saved table with a few values changed (changed_table), against
# the saved table: the changed table's poster with its changed cells framed,
# the saved table's sketch beside the changed one's in each, and the changed
# table's chart over the saved table's.
source tests/scripts/lib/changed_table.bash
cp "$work/demo/DATA/timecyc.dat" "$work/demo.dat"
changed_table "$work/demo.dat" "$work/changed.dat"
rc=0
(cd "$work" && run --compare demo.dat changed.dat --poster compare.png --chart compare-chart.png >/dev/null) || rc=$?
[ "$rc" -eq 1 ] || fail "--compare of the demo's table and a changed one ended with $rc, not 1"
cp "$work/compare.png" "$into/compare.png"
cp "$work/compare-chart.png" "$into/compare-chart.png"

# The film of the simulated host's own sunny day: its first frame
# (Midnight) and its middle one (Midday blended half into 1PM, at 12:30),
# as Pillow reads the animated PNG.
run --film "$work/film.png"
python_with PIL python3-pil
"$python" - "$work/film.png" "$into" <<'PY'
import sys
from PIL import Image
film = Image.open(sys.argv[1])
film.seek(0)
film.convert("RGB").save(f"{sys.argv[2]}/film-first.png")
film.seek(125)
film.convert("RGB").save(f"{sys.argv[2]}/film-middle.png")
PY
echo "docs: remade ${where}film-first.png and ${where}film-middle.png, the first and the middle frame of a film"

if [ "$with_window" -eq 0 ]; then
  echo "docs: remade ${where}editor.png, ${where}chart.png, ${where}poster.png, ${where}compare.png and ${where}compare-chart.png"
  exit 0
fi

# The window at the demo's size, the editor on at "SKY TOP". The client area
# is the picture and the strip below it, as the window prints it for tests.
# Started in the work folder, so that the strip names the modder's page's own --out.
host_output=("$work/host.out" "$work/host.err")
cd "$work"
start_host --module "$bin/sundial.asi" --out build/gcc/mine --test-picture "$work/shown.png"
cd - >/dev/null
window_placed() { find_window "Sundial in the simulated host" && host_says | grep -q "window client area at"; }
wait_until window window_placed
read_client_area
wait_until "first picture" test -f "$work/shown.png"
cp "$work/shown.png" "$work/first.png"
focus_window "$window"
keys key --delay 0 space Down Down Down Down
wait_until "5 key presses taken" keys_taken 5
# The screen shows the renderer's picture of "SKY TOP" once the picture has
# changed and the client area holds it.
shown_on_screen() {
  import -window root "$work/screen.png" 2>/dev/null &&
    "$python" - "$work/screen.png" "$work/shown.png" "$work/first.png" "$x" "$y" "$w" "$h" "$into/window.png" <<'PY'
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
wait_until "window showing the page \"SKY TOP\"" shown_on_screen
keys key Escape
wait_host_end
[ "$rc" -eq 0 ] || fail "the window ended with exit code $rc"
echo "docs: remade ${where}editor.png, ${where}chart.png, ${where}poster.png, ${where}compare.png, ${where}compare-chart.png and ${where}window.png"
