#!/usr/bin/env bash
# The live window's options as a user gives them, under a virtual display of
# this test's own. --out with a game folder's own DATA/timecyc.dat: the
# window works on a copy in the --out folder, a save writes the copy, and
# the game's file is never written. --screen taller than the display: the
# picture is scaled down to fit, as a wider one is, with the strip below it
# on screen. Narrower than the strip, it keeps its size and the strip wraps.
# Keys go in a burst; the test waits until the window says it
# has taken them, then judges at once.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/window.bash"
window_setup window-options

# A table of the tests' own as a game folder's, and the copy --out makes of it.
game="$work/game"
table="$game/DATA/timecyc.dat"
copy="$work/work/DATA/timecyc.dat"
mkdir -p "$game/DATA"
cp "$SUNDIAL_SOURCE/tests/data/timecyc_small.dat" "$table"

start_host --table "$table" --out "$work/work" --test-picture "$work/shown.png"
wait_until "window" find_window "^game/DATA/timecyc.dat - Sundial in the simulated host"
focus_window "$window"
wait_until "first picture" test -f "$work/shown.png"
host_says >"$work/last-seen"
holds_now "the start does not say it works on a copy in the --out folder" \
  grep -qF "working on a copy of $table: $copy" "$work/last-seen"
# The editor on at "HOUR", two pages back to "SAVE FILE", and the save.
keys key --delay 0 space Up Up Return
wait_until "4 key presses taken" keys_taken 4
holds_now "the strip does not say the copy was saved" strip_says "Saved $copy"
cmp -s "$table" "$SUNDIAL_SOURCE/tests/data/timecyc_small.dat" || fail "the game's own file was written"
[ "$(ls -A "$game/DATA")" = "timecyc.dat" ] || fail "the save left files in the game's DATA: $(ls -A "$game/DATA")"
keys key Escape
wait_host_end
[ "$rc" -eq 0 ] || fail "the run on a game folder's table with --out gave exit code $rc"
host_says | grep -qF "started from the table $table, worked on as a copy: $copy" ||
  fail "the report does not say the table was worked on as a copy"

# Taller than the 1024 x 768 display, no wider than it.
start_host --screen 640 2000 --out "$work/tall" --test-picture "$work/tall.png"
wait_until "window" find_window "^Sundial in the simulated host"
wait_until "first picture" test -f "$work/tall.png"
read_client_area
[ "$ph" -lt 2000 ] || fail "a 640 x 2000 screen is shown at $pw x $ph, not scaled down"
# The same shape: the width scaled as the height is, within a pixel.
off=$((pw * 2000 - ph * 640))
[ "${off#-}" -lt 2000 ] || fail "a 640 x 2000 screen is shown at $pw x $ph, out of shape"
# fits SCREEN: the client area stands on the screen, its picture is the
# host's scaled down, and the strip below it is lit.
fits() {
  "$python" - "$1" "$work/tall.png" "$x" "$y" "$w" "$h" "$pw" "$ph" >"$work/last-seen" <<'EOF'
import sys
from PIL import Image, ImageChops, ImageStat
screen, full = (Image.open(p).convert("RGB") for p in sys.argv[1:3])
x, y, w, h, pw, ph = map(int, sys.argv[3:])
on_screen = x >= 0 and y >= 0 and x + w <= screen.width and y + h <= screen.height
strip = screen.crop((x, y + ph, x + w, y + h)).convert("L")
lit = sum(1 for v in strip.getdata() if v > 100)
shown = screen.crop((x, y, x + pw, y + ph))
difference = max(ImageStat.Stat(ImageChops.difference(shown, full.resize((pw, ph)))).mean)
print(f"client area {w}x{h} at {x},{y} on {screen.width}x{screen.height}, picture {pw}x{ph} "
      f"of {full.width}x{full.height}, {lit} lit strip pixels, mean difference {difference:.1f}")
sys.exit(0 if on_screen and full.size == (640, 2000) and lit > 200 and difference < 12 else 1)
EOF
}
tall_fits() { import -window root "$work/screen.png" 2>/dev/null && fits "$work/screen.png"; }
LIMIT=$SETTLE wait_until "scaled picture with its strip on the display" tall_fits
sed 's/^/window options test: /' "$work/last-seen"
focus_window "$window"
keys key Escape
wait_host_end
[ "$rc" -eq 0 ] || fail "the tall window gave exit code $rc"
# Narrower than the strip's keys: the picture keeps its size, the window is
# as wide as the strip needs, and the strip wraps into more rows than at
# 640 x 448, the window taller to hold them.
strip_rows() { echo $(((h - ph - 4) / 16)); }
start_host --screen 640 448 --out "$work/wide" --test-picture "$work/wide.png"
wait_until "window" find_window "^Sundial in the simulated host"
wait_until "first picture" test -f "$work/wide.png"
read_client_area
wide_rows=$(strip_rows)
focus_window "$window"
keys key Escape
wait_host_end
start_host --screen 160 120 --out "$work/small" --test-picture "$work/small.png"
wait_until "window" find_window "^Sundial in the simulated host"
wait_until "first picture" test -f "$work/small.png"
read_client_area
[ "$pw $ph" = "160 120" ] || fail "a 160 x 120 screen is shown at $pw x $ph"
[ "$w" -eq 320 ] || fail "a 160 x 120 screen's window is $w wide, not the strip's 320"
[ "$(strip_rows)" -gt "$wide_rows" ] ||
  fail "the strip of a 160 x 120 screen has $(strip_rows) rows, no more than the $wide_rows of a 640 x 448 one"
# The strip is lit beside the picture too: its rows use the window's width.
beside_lit() {
  import -window root "$work/screen.png" 2>/dev/null && "$python" - "$work/screen.png" "$x" "$y" "$w" "$h" "$ph" <<'EOF'
import sys
from PIL import Image
screen = Image.open(sys.argv[1]).convert("L")
x, y, w, h, ph = map(int, sys.argv[2:])
lit = sum(1 for v in screen.crop((x + 160, y + ph, x + w, y + h)).getdata() if v > 100)
sys.exit(0 if lit > 100 else 1)
EOF
}
LIMIT=$SETTLE wait_until "the strip lit beside the small picture" beside_lit
echo "window options test: a 160 x 120 screen's strip in $(strip_rows) rows, $wide_rows at 640 x 448"
focus_window "$window"
keys key Escape
wait_host_end
[ "$rc" -eq 0 ] || fail "the small window gave exit code $rc"
echo "window options test: passed"
