#!/usr/bin/env bash
# The live window's frame rate when its picture is scaled down to a
# 1280 x 1024 display: the editor on at "SKY TOP" with the keypad's + held,
# so that the sky changes in every frame, then Escape; and the window
# playing the day (P) at 640 x 448. The rate is the one
# the run's own summary line gives. Exits 1 when a size misses the target.
#   SUNDIAL_BIN=build/gcc/bin SUNDIAL_EMULATOR=cmake/wine-run.sh bash bench/window_rate.sh
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../tests/scripts/lib/window.bash"
needs SUNDIAL_BIN SUNDIAL_EMULATOR
fail_prefix="window rate: "

TARGET=25
HOLD_SECONDS=${SUNDIAL_HOLD_SECONDS:-5}

scratch_folder work
own_prefix "$SUNDIAL_BIN/../wineprefix-window-rate"
host_output=("$work/host.out" "$work/host.err")
# The colour at the top left of the window's client area.
sky_top() {
  local x y
  eval "$(xdotool getwindowgeometry --shell "$window" 2>/dev/null | grep -E '^(X|Y)=' | tr XY xy)"
  import -window root -crop "1x1+$((x + 10))+$((y + 30))" -depth 8 txt:- 2>/dev/null | tail -1 | awk '{print $3}'
}

# The sky's top corner, a second in and at the end of the time held: it
# must have changed (judge).
watch_sky() {
  sleep 1
  before=$(sky_top)
  sleep "$((HOLD_SECONDS - 1))"
  after=$(sky_top)
}
# judge WHAT TARGET LABEL: once the run ends, the rate its summary gives
# against TARGET, printed after LABEL; the sky must have changed meanwhile.
judge() {
  wait_host_end
  [ "$rc" -eq 0 ] || fail "simhost $1 exited with $rc"
  summary=$(host_says | grep -m1 '^window: ') || fail "no summary $1"
  rate=$(sed -n 's/.* frames in [0-9.]* s (\([0-9.]*\) a second).*/\1/p' <<<"$summary")
  [ -n "$rate" ] || fail "no rate in the summary: $summary"
  verdict=met
  if awk -v r="$rate" -v t="$2" 'BEGIN { exit !(r < t) }'; then
    verdict=MISSED
    missed=1
  fi
  printf '  %-36s %5s frames a second (target %d: %s)   %s\n' "$3" "$rate" "$2" "$verdict" "${summary#window: }"
  [ "$before" != "$after" ] || fail "the sky did not change $1 ($before)"
}

start_display 1280x1024 || fail "no virtual display"

echo "window frame rate on a 1280x1024 display, editor on, keypad + held on SKY TOP for $HOLD_SECONDS s:"
missed=0
for size in "1920 1080" "3840 2160"; do
  read -r width height <<<"$size"
  start_host --screen "$width" "$height" --out "$work/run"
  wait_until "window" find_window "Sundial in the simulated host"
  # A window that has just appeared may not take keys yet.
  sleep 1
  keys key --window "$window" --delay 0 space Down Down Down Down
  keys keydown --window "$window" KP_Add
  watch_sky
  keys keyup --window "$window" KP_Add
  keys key --window "$window" Escape
  judge "at ${size/ /x}" "$TARGET" "--screen $size"
  rm -rf "$work/run"
done
# Playing the day at 640 x 448, unscaled: the hour moves and the sketch
# blends in every frame, at the window's own pace of 30 frames a second.
PLAY_TARGET=29
start_host --screen 640 448 --out "$work/run"
wait_until "window" find_window "Sundial in the simulated host"
sleep 1
keys key --window "$window" p
watch_sky
keys key --window "$window" Escape
judge "playing the day" "$PLAY_TARGET" "playing the day at --screen 640 448"
[ "$missed" -eq 0 ] && echo "window frame rate: every target met" || echo "window frame rate: a target missed"
exit "$missed"
