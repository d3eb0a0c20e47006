#!/usr/bin/env bash
# simhost --chart FILE as a user runs it: a 1920 x 1080 PNG of the table's
# day under a name in any letters, and nothing else beside it or in the
# current folder; the chart of a table of the user's own is not the chart
# of the simulated host's own day. The refusals are command_line.sh's cases.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/script.bash"
source "$(dirname "${BASH_SOURCE[0]}")/lib/png.bash"
needs bin=SUNDIAL_BIN run=SUNDIAL_EMULATOR source_dir=SUNDIAL_SOURCE
limit_runs 300
scratch_folder dir

mkdir "$dir/cwd" "$dir/out" "$dir/in"
cp "$source_dir/tests/data/timecyc_small.dat" "$dir/in/мой 表.dat"
cd "$dir/cwd"
chart() {
  local rc=0
  "$run" "$bin/simhost.exe" --chart "$@" >"$dir/stdout" 2>"$dir/stderr" || rc=$?
  [ "$rc" -eq 0 ] || fail "simhost --chart $*: ended with $rc: $(cat "$dir/stderr")"
  [ ! -s "$dir/stdout" ] && [ ! -s "$dir/stderr" ] || fail "simhost --chart $*: printed $(cat "$dir/stdout" "$dir/stderr")"
}
chart "$dir/out/день 日.png" --table "$dir/in/мой 表.dat"
chart "$dir/out/own.png"
[ "$(ls -A "$dir/cwd")" = "" ] || fail "the runs wrote into their current folder: $(ls -A "$dir/cwd")"
[ "$(ls -A "$dir/out" | sort | tr '\n' ' ')" = "own.png день 日.png " ] || fail "beside the charts: $(ls -A "$dir/out")"
[ "$(ls -A "$dir/in")" = "мой 表.dat" ] || fail "beside the table: $(ls -A "$dir/in")"
for png in "$dir/out/день 日.png" "$dir/out/own.png"; do
  size=$(png_size "$png") || fail "$png is not a PNG"
  [ "$size" = "1920 1080" ] || fail "$png: a chart of $size pixels"
done
! cmp -s "$dir/out/день 日.png" "$dir/out/own.png" || fail "the chart of a table of one's own is the host's own day's"
echo "chart: 1920 x 1080 pixels under a name in any letters, the PNG alone"
