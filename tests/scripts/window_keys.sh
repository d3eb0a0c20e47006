#!/usr/bin/env bash
# The simulated host as a live window, driven by real key events under a
# virtual display of this test's own: focus moved to another window and
# back, then keys typed to the focused window; the editor switched on, a
# colour page found, a value raised and saved, the window's client area
# compared pixel for pixel with the renderer's picture of the frame it shows,
# then Escape and a clean exit. The keys go in bursts, many between two
# frames, and the test waits for the window to say it has taken them, then
# judges what they brought about at once: a slow machine makes it slower,
# never wrong, and a wrong outcome fails without waiting. Every wait has a limit.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/window.bash"
window_setup window

# The prepared table: the host's own, saved by the module, with the noon
# sunny sky top set to 30 60 90 and no blur tint over the picture.
timeout "$LIMIT" "$SUNDIAL_EMULATOR" "$SUNDIAL_BIN/simhost.exe" --script "$SUNDIAL_SOURCE/tests/data/save.session" \
  --out "$work/prep" >/dev/null || fail "cannot save the table to start from (or the run hung)"
holds_now "cannot prepare the table" \
  check set-values "$work/prep/DATA/timecyc.dat" "$work/prepared.dat" "// Midday" 7 30 60 90
holds_now "cannot prepare the table" check set-values "$work/prepared.dat" "$work/prepared.dat" "// Midday" 40 0
cp "$work/prepared.dat" "$work/prepared.orig"

start_host --table "$work/prepared.dat" --out "$work/out" --test-picture "$work/shown.png"
wait_until "window" find_window "^prepared.dat - Sundial in the simulated host"
main=$window
wait_until "first picture" test -f "$work/shown.png"
read_client_area

# The focus goes to another window and comes back; from then on keys go to
# whichever window has the focus, as a person's typing does. The other
# window is not a Wine one (ImageMagick's viewer): a second run of the host
# that lost the focus could, in its own time, make Wine's desktop the active
# window after this one had taken the focus, and the keys would go nowhere.
display -title "the other window" -geometry +800+600 -resize 160x120 "$work/shown.png" \
  >"$work/helper-other.out" 2>&1 &
helper_pids+=($!)
other_window() { window=$(xdotool search --onlyvisible --name "^the other window$" 2>/dev/null | head -1) && [ -n "$window" ]; }
wait_until "other window" other_window
other=$window
focus_window "$main"
focus_window "$other" ""
wait_until "the window saying it has lost the focus" says_focus "$work/host.out" lost
focus_window "$main"

# All at once, far faster than frames: Space, the editor on at "HOUR"; four
# pages forward to "SKY TOP", two components right to the blue; four taps of
# the keypad's +, one step each, and one with Shift held, a coarse step of 2:
# 13 presses. Shift goes down before the key it modifies and up after it, as
# a person's does.
keys key --delay 0 space Down Down Down Down Right Right KP_Add KP_Add KP_Add KP_Add
keys keydown shift key --delay 0 KP_Add keyup shift
wait_until "13 key presses taken by the window that has the focus back" keys_taken 13
# The renderer's picture of that frame holds the raised blue at the top of
# the sky and in the preview box; the client area shows it pixel for pixel.
holds_now "the picture does not show sky top 30 60 96 after the presses" \
  check pixels "$work/shown.png" 0,0=30,60,96 600,408=30,60,96
shown_on_screen() {
  import -window root "$work/screen.png" 2>/dev/null && check on-screen "$work/screen.png" "$work/shown.png" "$x" "$y"
}
# The picture is the frame's already; the screen follows within frames.
LIMIT=$SETTLE wait_until "screen showing the renderer's picture" shown_on_screen
sed 's/^/window test: /' "$work/last-seen"

# Six pages back to "SAVE FILE", Enter saves, in the working copy: the
# table started from is never written.
keys key --delay 0 Up Up Up Up Up Up Return
wait_until "20 key presses taken" keys_taken 20
holds_now "the save did not write the raised blue" check row-values "$work/out/DATA/timecyc.dat" "// Midday" 7 30 60 96
holds_now "the strip does not say the file was saved" strip_says "Saved $work/out/DATA/timecyc.dat"
cmp -s "$work/prepared.dat" "$work/prepared.orig" || fail "the table started from was written over"
keys key Escape
wait_host_end
[ "$rc" -eq 0 ] || fail "simhost exited with $rc"
holds_now "the last frame does not say that nothing is unsaved" strip_says "Quit with nothing unsaved"
host_says | grep -q "^window: build 1, editor installed; " || fail "no summary"
host_says | grep -q "DATA/timecyc.dat: 212 lines, saved in this run" || fail "the summary does not list the saved file"
sed 's/^/  simhost: /' "$work/host.out"
# The other window would cover part of the large window's screen below.
kill "${helper_pids[0]}"
wait "${helper_pids[0]}" 2>/dev/null || true

# A table the loader cannot read: refused before a window opens, nothing written.
rc=0
timeout "$LIMIT" "$SUNDIAL_EMULATOR" "$SUNDIAL_BIN/simhost.exe" --window --table "$work/missing.dat" \
  --out "$work/refused" >"$work/host.out" 2>"$work/host.err" || rc=$?
[ "$rc" -eq 2 ] || fail "a missing table gave exit code $rc, not 2"
tr -d '\r' <"$work/host.err" | grep -q "missing.dat: cannot open the file" || fail "no message for the missing table"
[ ! -e "$work/refused" ] || fail "a refused run wrote its folder"

# Closing the window (Alt+F4 closes it without a window manager too) ends
# the run as Escape does: a last frame saying what is unsaved, and a clean
# exit. Sent once the window says it has the keyboard. On a build the editor does not know, the strip and the
# title say it is not installed in place of the switch key.
start_host --build 4 --out "$work/closed" --test-picture "$work/closed.png"
wait_until "window" find_window "^Sundial in the simulated host: editor not installed, Esc quit "
holds_now "the strip does not say the editor is not installed" \
  strip_says "Simulated host's keys:   editor not installed   Up page back"
focus_window "$window"
keys key alt+F4
wait_host_end
[ "$rc" -eq 0 ] || fail "closing the window gave exit code $rc"
holds_now "the closed window's last frame does not say what is unsaved" strip_says "Quit with nothing unsaved"

# A screen larger than the display: the picture is scaled down to fit, the
# strip below it stays on screen, and the renderer's picture stays full size.
start_host --screen 1280 1024 --out "$work/large" --test-picture "$work/large.png"
wait_until "window" find_window "^Sundial in the simulated host"
wait_until "first picture" test -f "$work/large.png"
read_client_area
large_fits() {
  import -window root "$work/screen.png" 2>/dev/null &&
    check scaled "$work/screen.png" "$work/large.png" "$x" "$y" "$w" "$h" "$pw" "$ph"
}
wait_until "scaled picture with its strip on the display" large_fits
sed 's/^/window test: /' "$work/last-seen"
focus_window "$window"
keys key Escape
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
