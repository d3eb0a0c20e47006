#!/usr/bin/env bash
# simhost --compare A B as a modder runs it: on a pair that differs in a few
# known places, the lines and the count on stdout and exit 1; a table with
# itself exits 0; a table that cannot be read, or never ends, exits 2 with
# one line on stderr. With --poster, B's poster and nothing else is written.
set -euo pipefail
bin="${SUNDIAL_BIN:?}"
run="${SUNDIAL_EMULATOR:?}"
export SUNDIAL_RUN_LIMIT=120
small="${SUNDIAL_SOURCE:?}/tests/data/timecyc_small.dat"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# B: the small table with values changed where their texts say. Line 6 is
# its Midnight SUNNY row, 92 CLOUDY's 4PM and 212 FOGGY's 11PM; a field is
# counted from 1 in the row.
mkdir "$dir/in" "$dir/cwd" "$dir/out"
a="$dir/in/a.dat"
b="$dir/in/b.dat"
cp "$small" "$a"
python3 - "$a" "$b" <<'PY'
import re, sys
lines = open(sys.argv[1], "rb").read().split(b"\r\n")
def change(line, field, text):
    parts = re.split(rb"([ \t]+)", lines[line - 1])
    parts[2 * (field - 1)] = text.encode()
    lines[line - 1] = b"".join(parts)
change(6, 8, "80"), change(6, 9, "90")  # Sky top G and B
change(6, 19, "1.54")                   # SunSz: saves as 1.5, as before
change(6, 21, "0.75")                   # SprBght: saves as 0.8, not 0.7
change(6, 37, "127.9")                  # Blur R: saves as 127, as before
change(92, 26, "-0.0")                  # FogSt
change(212, 40, "0")                    # Blur A
open(sys.argv[2], "wb").write(b"\r\n".join(lines))
PY

# rc | stdout | stderr | options. stdout is matched whole; stderr as one
# line against a pattern, or "" for none.
differences='Midnight SUNNY  Sky top  7 8 9 -> 7 80 90
Midnight SUNNY  SprBght  0.7 -> 0.75
4PM CLOUDY  FogSt  0.0 -> -0.0
11PM FOGGY  Blur  255 255 255 255 -> 255 255 255 0
5 values differ, in 3 of 96 hour-weather rows'
cases=(
  "0|0 values differ, in 0 of 96 hour-weather rows||--compare Z:$a Z:$a"
  "1|$differences||--compare Z:$a Z:$b"
  "1|$differences||--compare Z:$a Z:$b --poster Z:$dir/out/b.png"
  "2||simhost: Z:$dir/in/none\\.dat: cannot open the file \\(.*\\)|--compare Z:$a Z:$dir/in/none.dat --poster Z:$dir/out/x.png"
  "2||simhost: Z:$dir/in: a folder, not a time-cycle file|--compare Z:$dir/in Z:$b"
  "2||simhost: /dev/zero: larger than 1 MiB .*|--compare /dev/zero Z:$b"
  "2|$differences|simhost: cannot write the poster Z:$dir/none/b\\.png.*|--compare Z:$a Z:$b --poster Z:$dir/none/b.png"
)
for c in "${cases[@]}"; do
  IFS='|' read -r rc out err options <<<"$(tr '\n' '\f' <<<"$c")"
  out=$(tr '\f' '\n' <<<"$out")
  options=${options%$'\f'}
  got=0
  (cd "$dir/cwd" && "$run" "$bin/simhost.exe" $options) >"$dir/stdout" 2>"$dir/stderr" || got=$?
  [ "$got" -eq "$rc" ] || fail "$options: exit code $got, not $rc; stderr: $(cat "$dir/stderr")"
  [ "$(tr -d '\r' <"$dir/stdout")" = "$out" ] || fail "$options: stdout is: $(cat "$dir/stdout")"
  if [ -z "$err" ]; then
    [ ! -s "$dir/stderr" ] || fail "$options: stderr is: $(cat "$dir/stderr")"
  else
    [ "$(wc -l <"$dir/stderr")" -eq 1 ] || fail "$options: stderr is not one line: $(cat "$dir/stderr")"
    tr -d '\r' <"$dir/stderr" | grep -Eqx "$err" || fail "$options: stderr is: $(cat "$dir/stderr")"
  fi
  [ "$(ls -A "$dir/cwd")" = "" ] || fail "$options wrote $(ls -A "$dir/cwd")"
done
[ "$(ls -A "$dir/out")" = "b.png" ] || fail "the runs wrote $(ls -A "$dir/out") beside the poster"
[ ! -e "$dir/none" ] || fail "a poster that cannot be written made its folder"
python3 -c '
import sys
b = open(sys.argv[1], "rb").read(8)
assert b == b"\x89PNG\r\n\x1a\n", "not a PNG"' "$dir/out/b.png" || fail "b.png is not a PNG"
echo "compare: ${#cases[@]} cases; the pair differs in 5 values, 3 rows"
