#!/usr/bin/env bash
# The live window on a modder's files, under a virtual display of this
# test's own. On a game folder's own DATA/timecyc.dat (the folder named in
# Cyrillic) the window works in place: an edit made outside, reloaded with
# LOAD FILE, shows on screen; a file the host's loader refuses is said in
# the strip while the run goes on; a save writes the file beside its backup;
# Escape says how many values are left unsaved. A file made read-only, or
# held open by another program, is not saved: the editor's message and the
# strip say "NOT SAVED" and the file stays as it was. Any other table is
# worked on as a copy, which the start and the strip say; its name, in any
# letters, is in the title. Keys go in bursts; the test waits until the
# window says it has taken them, then judges at once.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/window.bash"
window_setup window-files

game="$work/моя игра"
game_table "$game"
cp "$table" "$work/good.dat"

only_the_file_in_data() { [ "$(ls -A "$game/DATA")" = "timecyc.dat" ]; }

start_host --table "$table" --test-picture "$work/shown.png"
wait_until "window" find_window "^моя игра/DATA/timecyc.dat - Sundial in the simulated host"
focus_window "$window"
wait_until "first picture" test -f "$work/shown.png"
read_client_area
holds_now "the start does not say it works on the file in its game folder" \
  printed "working on $table in its game folder"
holds_now "the strip does not show the hour and weather" strip_says "Shown: Midday (hour 12), SUNNY"

# The editor on at "HOUR": an hour on; "WEATHER": a weather on.
presses 4 space Right Down Right
holds_now "the strip does not show the hour and weather changed" strip_says "Shown: 1PM (hour 13), CLOUDY"
presses 3 Left Up Left

# The modder's edit, from outside, to the noon sunny sky top; LOAD FILE (three
# pages back from "HOUR") rereads it and the picture shows it.
holds_now "cannot edit the table as a modder does" check set-values "$work/good.dat" "$table" "// Midday" 7 10 20 30
cp "$table" "$work/edited.dat"
presses 4 Up Up Up Return
holds_now "the strip does not say the file was loaded" strip_says "Loaded $table"
holds_now "the picture does not show the reloaded sky top" check pixels "$work/shown.png" 0,0=10,20,30
shown_on_screen() {
  import -window root "$work/screen.png" 2>/dev/null && check on-screen "$work/screen.png" "$work/shown.png" "$x" "$y"
}
LIMIT=$SETTLE wait_until "screen showing the reloaded sky" shown_on_screen

# A file the loader refuses: said in the strip as it happens, while the run
# goes on, and the table stays as it was.
head -n 20 "$work/edited.dat" >"$table"
presses 1 Return
holds_now "the strip does not say the loader refused the file" \
  strip_says "The host's loader refused the file: DATA\\timecyc.dat:"
holds_now "the refused load changed the table" check pixels "$work/shown.png" 0,0=10,20,30
# Its message whole: the strip wraps it, the window grows to hold it, the
# picture keeps its size.
grown() {
  host_says | sed -n 's/^window client area at .*, \([0-9]*\) x \([0-9]*\), the picture shown at \([0-9]*\) x \([0-9]*\)$/\1 \2 \3 \4/p' |
    tail -1 >"$work/last-seen"
  read -r gw gh gpw gph <"$work/last-seen"
  [ "$gw $gpw $gph" = "$w $pw $ph" ] && [ "$gh" -gt "$h" ]
}
LIMIT=$SETTLE wait_until "the window grown to hold the refused load's message" grown
h=$gh
strip_shown() {
  import -window root "$work/screen.png" 2>/dev/null && check strip-lit "$work/screen.png" "$x" "$y" "$w" "$h" 3
}
LIMIT=$SETTLE wait_until "strip lit in its last three lines" strip_shown
cp "$work/edited.dat" "$table"
presses 1 Return
holds_now "the strip does not say the mended file was loaded" strip_says "Loaded $table"

# Seven pages forward to "SKY TOP", the red raised; six back to "SAVE FILE",
# saved beside the modder's file, with a backup of it.
presses 8 Down Down Down Down Down Down Down KP_Add
presses 7 Up Up Up Up Up Up Return
holds_now "the save did not write the modder's file" check row-values "$table" "// Midday" 7 11 20 30
holds_now "the strip does not say the file was saved" strip_says "Saved $table"
cmp -s "$game/DATA/timecyc.dat.bak" "$work/edited.dat" || fail "no backup of the file as it was before the save"

# Back to "SKY TOP", raised twice more, and Escape: the last frame and the
# report say what is left unsaved.
presses 8 Down Down Down Down Down Down KP_Add KP_Add
keys key Escape
wait_host_end
[ "$rc" -eq 0 ] || fail "the run in the game folder gave exit code $rc"
holds_now "the last frame does not say what is unsaved" \
  strip_says "Quit with 1 value unsaved: they differ from what the last load or save wrote"
holds_now "the report does not say what is unsaved" printed "1 value not saved"
holds_now "Escape saved" check row-values "$table" "// Midday" 7 11 20 30

# not_saved WHY: a save, in a new run, of a file that must stay as it is.
not_saved() {
  local why=$1
  cp "$table" "$work/before.dat"
  presses=0
  start_host --table "$table" --test-picture "$work/shown.png"
  wait_until "window" find_window "^моя игра/DATA/timecyc.dat - Sundial in the simulated host"
  focus_window "$window"
  wait_until "first picture" test -f "$work/shown.png"
  # "SAVE FILE" is two pages back from "HOUR".
  presses 4 space Up Up Return
  holds_now "the editor does not say NOT SAVED of a file $why" printed "drawn: TIMECYC.DAT NOT SAVED"
  holds_now "the strip does not say NOT SAVED of a file $why" strip_says "NOT SAVED: $table is as it was"
  cmp -s "$table" "$work/before.dat" || fail "a file $why was written"
  holds_now "a save of a file $why left more than the file" only_the_file_in_data
  keys key Escape
  wait_host_end
  [ "$rc" -eq 0 ] || fail "the run on a file $why gave exit code $rc"
}

rm "$game/DATA/timecyc.dat.bak"
chmod a-w "$table"
not_saved "made read-only"
holds_now "the strip does not say the file is read-only" strip_says "(the file is read-only)"
chmod u+w "$table"

# Held open by another program, without leave to delete it: Windows refuses
# a rename over it.
mkfifo "$work/hold.in"
"$SUNDIAL_EMULATOR" "$SUNDIAL_BIN/hold_file.exe" "$table" <"$work/hold.in" >"$work/helper-hold.out" 2>&1 &
helper_pids+=($!)
exec 7>"$work/hold.in"
holding() { grep -q holding "$work/helper-hold.out"; }
wait_until "file held open" holding
not_saved "held open by another program"
exec 7>&-

# Any other table is worked on as a copy in the output folder's DATA, which
# the start and the strip say; its name, in any letters, is in the title.
name="таблица 時間 ü 𝄞.dat"
named="$work/$name"
cp "$work/good.dat" "$named"
presses=0
start_host --table "$named" --out "$work/copy" --test-picture "$work/shown.png"
wait_until "window" find_window "Sundial in the simulated host"
title=$(xdotool getwindowname "$window")
[ "$title" = "$name - Sundial in the simulated host: Space editor on/off, Esc quit (the simulated host's keys, not the game's)" ] ||
  fail "the window's title reads \"$title\""
copy="$work/copy/DATA/timecyc.dat"
holds_now "the start does not say it works on a copy" printed "working on a copy of $named: $copy"
holds_now "the strip does not say it works on a copy" strip_says "Working on a copy of $named: $copy"
focus_window "$window"
keys key Escape
wait_host_end
[ "$rc" -eq 0 ] || fail "the run on a copy gave exit code $rc"
cmp -s "$named" "$work/good.dat" || fail "the table given was written"
echo "window files test: passed"
