#!/usr/bin/env bash
# simhost --export and --import as a modder runs them: the demo's saved
# table exported in either form and imported again gives the demo's file
# byte for byte; names in any letters work. Then a case table of bad cells
# and bad sheets: each is refused with exit 2 and its one line per fault
# (line, hour, weather, column), and nothing is written: no new file, and a
# file that stood there is left as it was. The options refuse a sheet's name
# that is not .csv, a file written over its input, /dev/zero and a folder; a
# full disk leaves the table that stood there as it was.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/script.bash"
needs bin=SUNDIAL_BIN run=SUNDIAL_EMULATOR source_dir=SUNDIAL_SOURCE
limit_runs 120
scratch_folder dir
source "$(dirname "${BASH_SOURCE[0]}")/lib/cli_case.bash"

mkdir "$dir/cwd" "$dir/in"
demo="$dir/in/demo.dat"
demo_table "$demo"

# The round trip, in both forms.
cli_folder="$dir/cwd"
cli_case 0 "" "" --export "$demo" "$dir/in/commas.csv"
cli_case 0 "" "" --export "$demo" "$dir/in/semicolons.csv" --decimal-comma
for form in commas semicolons; do
  cli_case 0 "" "" --import "$dir/in/$form.csv" "$dir/in/$form.dat"
  cmp -s "$demo" "$dir/in/$form.dat" || fail "the $form sheet imports to another table: $(cmp "$demo" "$dir/in/$form.dat")"
done
[ "$(head -1 "$dir/in/commas.csv" | cut -d, -f1-5,12,43)" = $'hour,hour name,weather,Amb R,Amb G,Sky top B,Blur A\r' ] ||
  fail "the sheet's header row is: $(head -1 "$dir/in/commas.csv")"
[ "$(grep -c $'\r$' "$dir/in/commas.csv")" -eq 97 ] || fail "the sheet has not 97 lines ending in CR LF"
[ "$(sed -n 2p "$dir/in/semicolons.csv" | cut -d';' -f1-3,22)" = "0;Midnight;SUNNY;3,0" ] ||
  fail "the semicolon form's first row is: $(sed -n 2p "$dir/in/semicolons.csv")"

# Names in any letters and with spaces.
home="$dir/Мои моды 数据 😀"
mkdir "$home"
cp "$demo" "$home/таблица 表.dat"
cli_case 0 "" "" --export "$home/таблица 表.dat" "$home/лист 表.csv"
cli_case 0 "" "" --import "$home/лист 表.csv" "$home/снова 再.dat"
cmp -s "$demo" "$home/снова 再.dat" || fail "in any letters, the import gives another table"

# sheet_case NAME FORM LINE FIELD TEXT STDERR: the FORM's sheet (commas or
# semicolons) with the cell at LINE and FIELD (from 1: 1 hour, 2 hour name,
# 3 weather, 4 Amb R ... 43 Blur A) set to TEXT ("" keeps it), imported:
# exit 2, exactly STDERR (lines after "simhost: "; SHEET stands for the
# sheet's path), and nothing written: no new file, or the one that stood
# there as it was.
cases=""
sheet_case() {
  local name="$1" form="$2" line="$3" field="$4" text="$5" expected="$6" separator="," rc=0
  [ "$form" = semicolons ] && separator=";"
  local sheet="$dir/in/case.csv"
  awk -F"$separator" -v OFS="$separator" -v l="$line" -v f="$field" -v t="$text" \
    'NR == l && t != "" { $f = t } { print }' "$dir/in/$form.csv" >"$sheet"
  [ -z "${SHEET_EDIT:-}" ] || eval "$SHEET_EDIT"
  # The first case writes to a new name, the others over a table that stands.
  local out="$dir/in/kept.dat"
  [ -n "$cases" ] || out="$dir/in/new.dat"
  cp "$demo" "$dir/in/kept.dat"
  "$run" "$bin/simhost.exe" --import "$sheet" "$out" >"$dir/stdout" 2>"$dir/stderr" || rc=$?
  local got
  got="$(tr -d '\r' <"$dir/stderr" | sed "s|^simhost: $sheet|SHEET|")"
  [ "$rc" -eq 2 ] || fail "$name: exit code $rc, not 2; stderr: $got"
  [ "$got" = "$expected" ] || fail "$name: stderr is
$got
not
$expected"
  [ ! -s "$dir/stdout" ] || fail "$name: stdout is $(cat "$dir/stdout")"
  [ ! -e "$dir/in/new.dat" ] && [ ! -e "$out.new" ] || fail "$name: the import wrote $(ls "$dir/in")"
  cmp -s "$demo" "$dir/in/kept.dat" || fail "$name: the table that stood at the output is not as it was"
  cases+="  $name:"$'\n'"$(sed 's/^/    /' <<<"$got")"$'\n'
}
# clang-format has no say here; the lines are the messages whole.
sheet_case "a decimal comma, in the comma form" commas 2 22 '"3,0"' \
  'SHEET:2: hour 0 (Midnight) SUNNY, SunSz "3,0": a decimal comma in a sheet separated by commas; write 3.0'
sheet_case "a point, in the semicolon form" semicolons 3 23 '0.5' \
  'SHEET:3: hour 1 (1AM) SUNNY, SprSz "0.5": a point in a sheet separated by semicolons, whose decimals are commas; write 0,5'
sheet_case "a word for a value" commas 50 11 'blue' \
  'SHEET:50: hour 0 (Midnight) RAINY, Sky top G "blue": not a number'
sheet_case "an empty cell" semicolons 97 43 ' ' \
  'SHEET:97: hour 23 (11PM) FOGGY, Blur A "": an empty cell; every value of the table is needed'
sheet_case "a fraction in a colour" commas 4 4 '20.5' \
  'SHEET:4: hour 2 (2AM) SUNNY, Amb R "20.5": not a whole number, which the column holds'
sheet_case "beyond a 16-bit value" commas 5 25 '40000' \
  'SHEET:5: hour 3 (3AM) SUNNY, Shdw "40000": beyond the column'"'"'s 16-bit range -32768..32767'
sheet_case "beyond a 32-bit value" commas 5 4 '2147483648' \
  'SHEET:5: hour 3 (3AM) SUNNY, Amb R "2147483648": beyond the column'"'"'s 32-bit range -2147483648..2147483647'
sheet_case "more than one decimal" semicolons 6 22 '3,25' \
  'SHEET:6: hour 4 (4AM) SUNNY, SunSz "3,25": more than the one decimal the file holds; the save would write 3,2'
sheet_case "a fraction in the blur colour" commas 7 43 '80.5' \
  'SHEET:7: hour 5 (5AM) SUNNY, Blur A "80.5": a fraction in the blur colour, which the file holds as whole numbers; the save would write 80'
sheet_case "an hour past the day, and its row missing" commas 25 1 '24' \
  'SHEET:25: hour "24": not an hour'"'"'s number 0..23
SHEET: no row for hour 23 (11PM) SUNNY'
sheet_case "a weather misspelt" commas 26 3 'CLOUDDY' \
  'SHEET:26: weather "CLOUDDY": none of SUNNY, CLOUDY, RAINY, FOGGY
SHEET: no row for hour 0 (Midnight) CLOUDY'
sheet_case "a row given twice" commas 27 1 '0' \
  'SHEET:27: hour 0 (Midnight) CLOUDY again; line 26 gave it
SHEET: no row for hour 1 (1AM) CLOUDY'
sheet_case "a quote that does not close" commas 8 10 '"5' \
  'SHEET:8: hour 6 (6AM) SUNNY, cell 10 (Sky top R): a quote that does not close on its line'
sheet_case "a column misspelt in the header" commas 1 11 'Sky top Green' \
  'SHEET:1: column 11 "Sky top Green" is none of the sheet'"'"'s: hour, hour name, weather and the 40 values, as --export names them ("Amb R", "Blur A")
SHEET:1: the header row names no column "Sky top G"'
SHEET_EDIT='sed -i "9s/,[^,]*\r$/\r/" "$sheet"' sheet_case "a row a cell short" commas 9 1 '' \
  'SHEET:9: hour 7 (7AM) SUNNY, 42 cells, 43 expected as in the header row'

# The options and files refused before anything is read or written, and a
# table that cannot be written.
mkdir "$dir/in/folder"
cli_case 2 "" "simhost: --export takes a time-cycle file and a sheet's name ending in \.csv, not \".*/in/demo\.txt\"" \
  --export "$demo" "$dir/in/demo.txt"
cli_case 2 "" "simhost: .*/in/commas\.csv is also the input of --import; writing it would destroy that input" \
  --import "$dir/in/commas.csv" "$dir/in/commas.csv"
cli_case 2 "" "simhost: --decimal-comma needs --export" --decimal-comma
cli_case 2 "" "simhost: --import does not go with --export" --export "$demo" "$dir/in/x.csv" --import "$dir/in/commas.csv" "$dir/in/x.dat"
cli_case 2 "" "simhost: /dev/zero: larger than 1 MiB \(1048576 bytes\); a table's sheet is some 20 to 30 KB" \
  --import /dev/zero "$dir/in/x.dat"
cli_case 2 "" "simhost: .*/in/folder: a folder, not a sheet" --import "$dir/in/folder" "$dir/in/x.dat"
cli_case 2 "" "simhost: cannot write the table .*/in/folder: it is a folder; name a file" \
  --import "$dir/in/commas.csv" "$dir/in/folder"
cli_case 2 "" "simhost: cannot write the sheet .*/none/x\.csv: No such file or directory" \
  --export "$demo" "$dir/none/x.csv"
cli_case 2 "" "simhost: .*/in/none\.dat: cannot open the file \(No such file or directory\)" \
  --export "$dir/in/none.dat" "$dir/in/x.csv"
# A full disk (a file size limit, SIGXFSZ ignored, as tests/scripts/disk_full.sh
# makes one) while the new table is written beside the old: the old stays,
# and nothing is left beside it.
cp "$demo" "$dir/in/full.dat"
rc=0
(
  trap '' XFSZ
  ulimit -f 8
  "$run" "$bin/simhost.exe" --import "$dir/in/commas.csv" "$dir/in/full.dat"
) >"$dir/stdout" 2>"$dir/stderr" || rc=$?
[ "$rc" -eq 2 ] && tr -d '\r' <"$dir/stderr" | grep -Eqx "simhost: cannot write the table .*/in/full\.dat: .+" ||
  fail "on a full disk: exit code $rc, stderr: $(cat "$dir/stderr")"
cmp -s "$demo" "$dir/in/full.dat" && [ ! -e "$dir/in/full.dat.new" ] ||
  fail "a full disk left the table or something beside it: $(ls -l "$dir/in")"
[ ! -e "$dir/in/x.dat" ] && [ ! -e "$dir/in/x.csv" ] && [ "$(ls -A "$dir/cwd")" = "" ] ||
  fail "a refused run wrote $(ls -A "$dir/in" "$dir/cwd")"

echo "sheet: the demo's table through both forms and back, byte for byte; $cli_cases runs of the command line"
echo "bad cells and sheets, each refused with exit 2 and nothing written:"
printf '%s' "$cases"
