#!/usr/bin/env bash
# simhost --compare A B as a modder runs it: on a pair that differs in a few
# known places, the lines and the count on stdout and exit 1; a table with
# itself exits 0; a table that cannot be read, or never ends, exits 2 with
# one line on stderr. With --poster and --chart, B's poster and chart and
# nothing else are written, and one file named for both is refused.
# Names in Cyrillic and CJK letters work as any others.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/script.bash"
needs bin=SUNDIAL_BIN run=SUNDIAL_EMULATOR source_dir=SUNDIAL_SOURCE
limit_runs 120
small="$source_dir/tests/data/timecyc_small.dat"
scratch_folder dir
source "$(dirname "${BASH_SOURCE[0]}")/lib/cli_case.bash"

# B: the small table with a few values changed (lib/changed_table.bash).
source "$(dirname "$0")/lib/changed_table.bash"
source "$(dirname "${BASH_SOURCE[0]}")/lib/png.bash"
mkdir "$dir/in" "$dir/cwd" "$dir/out"
a="$dir/in/a.dat"
b="$dir/in/b.dat"
cp "$small" "$a"
changed_table "$a" "$b"

differences='Midnight SUNNY  Sky top  7 8 9 -> 7 80 90 (G B)
Midnight SUNNY  SprBght  0.7 -> 0.75
4PM CLOUDY  FogSt  0.0 -> -0.0
11PM FOGGY  Blur  255 255 255 255 -> 255 255 255 0 (A)
5 values differ, in 3 of 96 hour-weather rows'
# compare_case RC STDOUT STDERR-PATTERN OPTION...: a case of cli_case
# (lib/cli_case.bash), which writes nothing where it runs.
cli_folder="$dir/cwd"
compare_case() {
  cli_case "$@"
  [ "$(ls -A "$dir/cwd")" = "" ] || fail "${*:4} wrote $(ls -A "$dir/cwd")"
}
compare_case 0 "0 values differ, in 0 of 96 hour-weather rows" "" --compare "Z:$a" "Z:$a"
compare_case 1 "$differences" "" --compare "Z:$a" "Z:$b"
compare_case 1 "$differences" "" --compare "Z:$a" "Z:$b" --poster "Z:$dir/out/b.png"
compare_case 1 "$differences" "" --compare "Z:$a" "Z:$b" --chart "Z:$dir/out/b-day.png"
compare_case 2 "" "simhost: Z:$dir/in/none\\.dat: cannot open the file \\(.*\\)" \
  --compare "Z:$a" "Z:$dir/in/none.dat" --poster "Z:$dir/out/x.png"
compare_case 2 "" "simhost: Z:$dir/in: a folder, not a time-cycle file" --compare "Z:$dir/in" "Z:$b"
compare_case 2 "" "simhost: /dev/zero: larger than 1 MiB .*" --compare /dev/zero "Z:$b"
compare_case 2 "$differences" "simhost: cannot write the poster Z:$dir/none/b\\.png.*" \
  --compare "Z:$a" "Z:$b" --poster "Z:$dir/none/b.png"
compare_case 2 "" "simhost: --chart and --poster name the same file, Z:$dir/out/b\\.png" \
  --compare "Z:$a" "Z:$b" --poster "Z:$dir/out/b.png" --chart "Z:$dir/out/B.PNG"
[ "$(ls -A "$dir/out" | tr '\n' ' ')" = "b-day.png b.png " ] || fail "the runs wrote $(ls -A "$dir/out") beside the pictures"
[ ! -e "$dir/none" ] || fail "a poster that cannot be written made its folder"

# Names in any letters and with spaces: read and written where named, and
# named in a message as given.
home="$dir/Мои моды 数据 😀"
mkdir "$home"
cp "$a" "$home/таблица 表.dat"
cp "$b" "$home/мод 模组.dat"
rc=0
"$run" "$bin/simhost.exe" --compare "$home/таблица 表.dat" "$home/мод 模组.dat" --poster "$home/плакат 海报.png" \
  --chart "$home/день 日.png" >"$dir/stdout" 2>"$dir/stderr" || rc=$?
[ "$rc" -eq 1 ] && [ "$(cat "$dir/stdout")" = "$differences" ] ||
  fail "in any letters: exit code $rc, stdout: $(cat "$dir/stdout") stderr: $(cat "$dir/stderr")"
[ -s "$home/плакат 海报.png" ] || fail "no poster at $home/плакат 海报.png: $(ls -A "$home")"
[ -s "$home/день 日.png" ] || fail "no chart at $home/день 日.png: $(ls -A "$home")"
rc=0
"$run" "$bin/simhost.exe" --compare "$home/таблица 表.dat" "$home/нет 没有.dat" >"$dir/stdout" 2>"$dir/stderr" || rc=$?
[ "$rc" -eq 2 ] && [ "$(cat "$dir/stderr")" = "simhost: $home/нет 没有.dat: cannot open the file (No such file or directory)" ] ||
  fail "a missing table in any letters: exit code $rc, stderr: $(cat "$dir/stderr")"

png_size "$dir/out/b.png" >/dev/null || fail "b.png is not a PNG"
[ "$(png_size "$dir/out/b-day.png")" = "1920 1080" ] || fail "b-day.png is not the chart: $(png_size "$dir/out/b-day.png")"
echo "compare: $cli_cases cases; the pair differs in 5 values, 3 rows"
