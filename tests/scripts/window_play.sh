#!/usr/bin/env bash
# The live window playing the day, under a virtual display of this test's
# own: the pace keys set the pace the strip names, P plays from the hour
# shown, the strip gives the minute and the two hours blended, the host's
# hour moves on, and an editor key (Right, hour + 1 on "HOUR") stops the
# play on the whole hour it had reached and then acts on that hour.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/window.bash"
window_setup window-play

start_host --out "$work/run" --test-picture "$work/shown.png"
wait_until "window" find_window "^Sundial in the simulated host"
focus_window "$window"
wait_until "first picture" test -f "$work/shown.png"
# The editor on at "HOUR"; then faster twice and slower once: a day in 20 s.
keys key --delay 0 space
wait_until "1 key press taken" keys_taken 1
keys key --delay 0 period period comma p
wait_until "the strip playing at a day in 20 s" strip_says "SUNNY: Midday blended into 1PM by the simulated host, not the game; a day in 20 s"
# From Midday at 1.2 hours a second the host's hour is soon 1PM.
wait_until "the host's hour moving on to 1PM" strip_says "Playing 13:"
keys key Right
wait_until "1 more key press taken" keys_taken 2
# The last minute played, then the whole hour after it, which Right made.
host_says | grep '^strip: \(Playing\|Shown\)' >"$work/last-seen"
last_played=$(grep '^strip: Playing' "$work/last-seen" | tail -1 | sed 's/^strip: Playing \([0-9]*\):.*/\1/')
after=$(tail -1 "$work/last-seen")

case "$after" in
  "strip: Shown: "*"(hour $(( (10#$last_played + 1) % 24 ))), SUNNY") ;;
  *) fail "after playing to $last_played:xx, Right left \"$after\", not the hour after $last_played" ;;
esac
keys key Escape
wait_host_end
[ "$rc" -eq 0 ] || fail "the window that played the day gave exit code $rc"
echo "window play test: the pace, the minute and the hours blended in the strip; Right stopped on hour $last_played and moved to the next"
