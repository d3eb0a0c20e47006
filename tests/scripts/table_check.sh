#!/usr/bin/env bash
# simhost --check FILE... as a modder runs it: the demo's saved table is
# sound (exit 0); the same table with each warning planted gives one line
# per warning (exit 1); a table the loader refuses gives the loader's own
# message first (exit 2), and several files exit with the worst. A file that
# cannot be read, never ends or has a name in other letters is named as
# given; a report that cannot be written ends the check with 2. Nothing is
# ever written.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/script.bash"
needs bin=SUNDIAL_BIN run=SUNDIAL_EMULATOR source_dir=SUNDIAL_SOURCE
limit_runs 120
scratch_folder dir
source "$(dirname "${BASH_SOURCE[0]}")/lib/cli_case.bash"

mkdir "$dir/cwd" "$dir/in"
demo_table "$dir/cwd/demo.dat"

# The demo's table with one warning planted per row of its SUNNY day, from
# line 6 (Midnight) on; a field is counted from 1 in its row.
python3 - "$dir/cwd/demo.dat" "$dir/cwd/planted.dat" "$dir/cwd/refused.dat" "$dir/cwd/commas.dat" <<'PY'
import re, sys
lines = open(sys.argv[1], "rb").read().split(b"\r\n")
def change(line, field, text):
    parts = re.split(rb"([ \t]+)", lines[line - 1])
    parts[2 * (field - 1)] = text.encode()
    lines[line - 1] = b"".join(parts)
change(6, 8, "256")     # Sky top G
change(8, 37, "-1")     # Blur R
change(10, 21, "1.1")   # SprBght, whose page stops at 1.0
change(12, 19, "-0.5")  # SunSz
change(14, 22, "256")   # Shdw
change(16, 20, "nan")   # SprSz
change(18, 27, "inf")   # LightOnGround
change(20, 19, "-0.0")  # SunSz
change(22, 19, "2.25")  # SunSz
change(24, 40, "10.5")  # Blur A
change(26, 26, "99999.0")  # FogSt
open(sys.argv[2], "wb").write(b"\r\n".join(lines))
change(33, 3, "x")      # Amb B
open(sys.argv[3], "wb").write(b"\r\n".join(lines))
lines = open(sys.argv[1], "rb").read().split(b"\r\n")
change(8, 19, "1,5")    # SunSz, with a decimal comma
lines[9] = b",".join(re.split(rb"[ \t]+", lines[9]))  # 2AM SUNNY, separated by commas
open(sys.argv[4], "wb").write(b"\r\n".join(lines))
PY

far=$(python3 -c '
import re, sys
row = open(sys.argv[1], "rb").read().split(b"\r\n")[25]
print(re.split(rb"[ \t]+", row)[24].decode())' "$dir/cwd/demo.dat")
# warnings NAME: the planted warnings, as a check of the file NAME gives them.
warnings() {
  cat <<EOF
$1:6: warning: Midnight SUNNY, Sky top G 256: a colour component outside 0..255
$1:8: warning: 1AM SUNNY, Blur R -1: a blur component outside 0..255
$1:10: warning: 2AM SUNNY, SprBght 1.1: a float above the editor's bound of 1.0
$1:12: warning: 3AM SUNNY, SunSz -0.5: a float below 0
$1:14: warning: 4AM SUNNY, Shdw 256: a 16-bit value outside 0..255
$1:16: warning: 5AM SUNNY, SprSz nan: not a number (NaN)
$1:18: warning: 6AM SUNNY, LightOnGround inf: an infinity
$1:20: warning: 7AM SUNNY, SunSz -0.0: a negative zero (-0.0)
$1:22: warning: 8AM SUNNY, SunSz 2.25: more than one decimal, which the next save rounds to 2.2
$1:24: warning: 9AM SUNNY, Blur A 10.5: a blur value with a fraction, which the editor drops as soon as page 21 is shown, and the save writes 10
$1:26: warning: 10AM SUNNY, FogSt 99999.0: a fog start above the far clip of the same hour and weather (FarClp $far)
EOF
}
# rules N: the counts of the planted warnings' rules, N of each.
rules() {
  local rule
  for rule in "a colour component outside its range" "a blur component outside its range" \
    "a 16-bit value outside its range" "a float below 0" "a float above the editor's bound" "not a number (NaN)" \
    "an infinity" "a negative zero (-0.0)" "a blur value with a fraction" "more than one decimal" \
    "a fog start above the far clip"; do
    printf '  %s: %s\n' "$rule" "$1"
  done
}
planted="$(warnings planted.dat)
planted.dat: 0 errors, 11 warnings
$(rules 1)"
# The first error is the one the loader stops a run with.
loader=$( (cd "$dir/cwd" && "$run" "$bin/simhost.exe" --script "$source_dir/sessions/demo.session" \
  --table refused.dat --out "$dir/refused-out" 2>&1 >/dev/null) | tr -d '\r' | sed 's/^simhost: //' || true)
[ "$loader" = 'refused.dat:33: 1PM SUNNY: value 3 (Amb B) "x" is not a whole number' ] ||
  fail "the loader refused the table with: $loader"
refused="$loader
$(warnings refused.dat)
refused.dat: 1 error, 11 warnings
$(rules 1)"

wide="$dir/in/таблица 表 😀.dat"
cp "$dir/cwd/demo.dat" "$wide"
mkdir "$dir/in/folder.dat"
# cli_case RC STDOUT STDERR-PATTERN OPTION... (lib/cli_case.bash)
cli_folder="$dir/cwd"
cli_case 0 "demo.dat: 0 errors, 0 warnings" "" --check demo.dat
cli_case 1 "$planted" "" --check planted.dat
cli_case 2 "$refused" "" --check refused.dat
cli_case 1 "demo.dat: 0 errors, 0 warnings
$planted
demo.dat: 0 errors, 0 warnings
3 files: 0 errors, 11 warnings
$(rules 1)" "" --check demo.dat planted.dat demo.dat
cli_case 2 "demo.dat: 0 errors, 0 warnings
$refused
$planted
3 files: 1 error, 22 warnings
$(rules 2)" "" --check demo.dat refused.dat planted.dat
# A spreadsheet's habits, in the reader's words.
cli_case 2 'commas.dat:8: 1AM SUNNY: value 19 (SunSz) "1,5" is not a number; use a point for the decimals, not a comma: 1.5
commas.dat:10: 2AM SUNNY: values separated by commas; separate them by spaces or tabs
commas.dat: 2 errors, 0 warnings' "" --check commas.dat
cli_case 2 "Z:$dir/in/none.dat: cannot open the file (No such file or directory)
Z:$dir/in/none.dat: 1 error, 0 warnings" "" --check "Z:$dir/in/none.dat"
cli_case 2 "Z:$dir/in/folder.dat: a folder, not a time-cycle file
Z:$dir/in/folder.dat: 1 error, 0 warnings" "" --check "Z:$dir/in/folder.dat"
cli_case 2 "/dev/zero: larger than 1 MiB (1048576 bytes); a time-cycle file is some 10 to 20 KB
/dev/zero: 1 error, 0 warnings" "" --check /dev/zero
cli_case 2 "" "simhost: NUL: names a Windows device, not a file" --check demo.dat NUL
cli_case 2 "" "simhost: --check needs one or more time-cycle file names" --check
cli_case 2 "" "simhost: --table does not go with --check" --check demo.dat --table demo.dat
cli_case 2 "" "simhost: --check is given twice" --check demo.dat --check planted.dat

# A name in other letters, as given.
got=0
"$run" "$bin/simhost.exe" --check "$wide" >"$dir/stdout" 2>"$dir/stderr" || got=$?
[ "$got" -eq 0 ] && [ "$(cat "$dir/stdout")" = "$wide: 0 errors, 0 warnings" ] ||
  fail "--check of $wide: exit code $got, stdout: $(cat "$dir/stdout"), stderr: $(cat "$dir/stderr")"

# A report that cannot be written: the check cannot finish.
got=0
(cd "$dir/cwd" && "$run" "$bin/simhost.exe" --check planted.dat) >/dev/full 2>"$dir/stderr" || got=$?
[ "$got" -eq 2 ] || fail "--check into a full disk ended with $got, not 2"
[ "$(tr -d '\r' <"$dir/stderr")" = "simhost: cannot write the check's report" ] ||
  fail "--check into a full disk said: $(cat "$dir/stderr")"

[ "$(ls -A "$dir/cwd")" = "$(printf 'commas.dat\ndemo.dat\nplanted.dat\nrefused.dat')" ] || fail "a check wrote $(ls -A "$dir/cwd")"
echo "check: $cli_cases cases, a name in other letters and a full disk"
