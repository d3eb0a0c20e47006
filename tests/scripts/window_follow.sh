#!/usr/bin/env bash
# The live window beside a text editor (--follow), under a virtual display
# of this test's own, on a game folder's own DATA/timecyc.dat. An edit made
# outside while nothing is unsaved is loaded and shows in the picture; one
# made while a value is unsaved waits, the strip says so and the value
# stays; SAVE FILE then writes over it. The report says what became of each
# change. Every wait follows a line the window printed or a picture it wrote.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/window.bash"
window_setup window-follow

game="$work/game"
game_table "$game"

# edit_outside R G B: noon's sunny sky top, saved as an editor that writes
# a file aside and moves it into place.
edit_outside() {
  holds_now "cannot edit the table as a modder does" check set-values "$table" "$work/aside.dat" "// Midday" 7 "$@"
  mv "$work/aside.dat" "$table"
}

start_host --follow --table "$table" --test-picture "$work/shown.png"
wait_until "window" find_window "^game/DATA/timecyc.dat - Sundial in the simulated host"
focus_window "$window"
wait_until "first picture" test -f "$work/shown.png"
holds_now "the start does not say it follows the file" printed "; following $table: "

# Nothing unsaved: the edit is taken in and shown.
edit_outside 10 20 30
wait_until "the strip saying the edit was followed" strip_says "Followed $table: loaded it"
wait_until "the picture showing the followed sky top" check pixels "$work/shown.png" 0,0=10,20,30

# The editor on at "HOUR", four pages on to "SKY TOP", the red raised: a
# value unsaved. An edit from outside now waits, and the strip says so.
presses 6 space Down Down Down Down KP_Add
holds_now "the strip does not show the unsaved value" strip_says "Shown: Midday (hour 12), SUNNY; 1 value unsaved"
edit_outside 40 50 60
wait_until "the strip saying the edit waits" strip_says \
  "$table changed outside: LOAD FILE takes the new file, SAVE FILE writes over it (not followed while 1 value is unsaved)"
holds_now "the waiting edit replaced the unsaved value" check pixels "$work/shown.png" 0,0=11,20,30
holds_now "the waiting edit was written over" check row-values "$table" "// Midday" 7 40 50 60

# Six pages back to "SAVE FILE": the save writes over the outside edit.
presses 7 Up Up Up Up Up Up Return
holds_now "the strip does not say the file was saved" strip_says "Saved $table"
holds_now "the save did not write over the outside edit" check row-values "$table" "// Midday" 7 11 20 30

keys key Escape
wait_host_end
[ "$rc" -eq 0 ] || fail "the followed run gave exit code $rc"
holds_now "the report does not say the first edit was followed" printed " changed outside the run; followed: loaded"
holds_now "the report does not say the save wrote over the second" \
  printed " changed outside the run; waited while 1 value was unsaved; SAVE FILE wrote over it in frame "
echo "window follow test: passed"
