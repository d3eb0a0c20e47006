#!/usr/bin/env bash
# simhost --poster FILE as a user runs it: a PNG of the synthetic table and
# nothing else beside it or in the current folder; a FILE that cannot be
# written stops with a message naming it and exit code 2, writing nothing.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/script.bash"
source "$(dirname "${BASH_SOURCE[0]}")/lib/png.bash"
needs bin=SUNDIAL_BIN run=SUNDIAL_EMULATOR source_dir=SUNDIAL_SOURCE
limit_runs 300
data="$source_dir/tests/data"
scratch_folder dir

mkdir "$dir/cwd" "$dir/out"
cd "$dir/cwd"
rc=0
"$run" "$bin/simhost.exe" --poster "Z:$dir/out/poster.png" >"$dir/stdout" 2>"$dir/stderr" || rc=$?
[ "$rc" -eq 0 ] || { cat "$dir/stderr"; fail "a good poster run ended with $rc"; }
[ "$(ls -A "$dir/cwd")" = "" ] || fail "the run wrote into its current folder: $(ls -A "$dir/cwd")"
[ "$(ls -A "$dir/out")" = "poster.png" ] || fail "beside the poster: $(ls -A "$dir/out")"
# The PNG header's size: 24 cells of 128 pixels across, 4 rows down.
size=$(png_size "$dir/out/poster.png") || fail "poster.png is not a PNG"
read -r width height <<<"$size"
[ "$width" -ge $((24 * 128)) ] && [ "$height" -ge $((4 * 90)) ] || fail "poster of $width x $height pixels"

for target in "$dir/missing/poster.png" "$dir/out"; do
  rc=0
  "$run" "$bin/simhost.exe" --poster "Z:$target" >"$dir/stdout" 2>"$dir/stderr" || rc=$?
  [ "$rc" -eq 2 ] || fail "--poster $target ended with $rc, not 2; stderr: $(cat "$dir/stderr")"
  grep -q "^simhost: cannot write the poster Z:$target" "$dir/stderr" || fail "no clear message: $(cat "$dir/stderr")"
  [ ! -s "$dir/stdout" ] || fail "output on a failed run: $(cat "$dir/stdout")"
done
[ ! -e "$dir/missing" ] || fail "the failed run made a folder"
[ "$(ls -A "$dir/cwd")" = "" ] || fail "a failed run wrote into its current folder"
[ "$(ls -A "$dir/out")" = "poster.png" ] || fail "a failed run left a file beside the poster"

# From a table of the user's own, read by the host's loader: another
# poster. A table the loader cannot read stops before anything is written.
"$run" "$bin/simhost.exe" --poster "Z:$dir/out/own.png" --table "Z:$data/timecyc_small.dat" >/dev/null 2>"$dir/stderr" ||
  { cat "$dir/stderr"; fail "a poster of tests/data/timecyc_small.dat failed"; }
! cmp -s "$dir/out/own.png" "$dir/out/poster.png" || fail "the poster of another table is the synthetic table's"
printf '0 0 0 word\n' >"$dir/bad.dat"
rc=0
"$run" "$bin/simhost.exe" --poster "Z:$dir/out/bad.png" --table "Z:$dir/bad.dat" >/dev/null 2>"$dir/stderr" || rc=$?
[ "$rc" -eq 2 ] || fail "a damaged table ended with $rc, not 2; stderr: $(cat "$dir/stderr")"
grep -q "^simhost: Z:$dir/bad.dat:1: " "$dir/stderr" || fail "no FILE:line: reason: $(cat "$dir/stderr")"
[ ! -e "$dir/out/bad.png" ] || fail "a damaged table still wrote a poster"
echo "poster: $width x $height pixels; unwritable targets stop with 2; --table draws the given table"
