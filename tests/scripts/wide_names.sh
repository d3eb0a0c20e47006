#!/usr/bin/env bash
# File names in Cyrillic and CJK letters, with spaces and a letter beyond the
# 16-bit range, as a user gives them: a script, its table, its output folder
# and a picture of its own, a poster, a module, and the window's test
# picture, each written or read where it is named. The run's report comes
# through a pipe as UTF-8 bytes with LF line ends, and through a terminal
# (script(1)) as the same letters. A script piped into --script /dev/stdin
# plays; one that never ends is refused with nothing written.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/display.bash"
source "$(dirname "${BASH_SOURCE[0]}")/lib/png.bash"
needs bin=SUNDIAL_BIN run=SUNDIAL_EMULATOR source_dir=SUNDIAL_SOURCE
limit_runs 120
small="$source_dir/tests/data/timecyc_small.dat"
scratch_folder dir

# Wine's console shows letters of the 16-bit range only: the terminal's
# names keep to them, the pipe's take the emoji too.
home="$dir/Мои моды 数据"
mkdir -p "$home"
printf 'frames 2\nsnapshot снимок_日😀.png\n' >"$home/сессия 😀.session"
cp "$small" "$home/таблица 表.dat"
cp "$bin/sundial.asi" "$home/модуль 插件.asi"

# Through a pipe: UTF-8 bytes, LF line ends, each file where it is named.
out="$home/вывод 😀"
"$run" "$bin/simhost.exe" --script "$home/сессия 😀.session" --table "$home/таблица 表.dat" \
  --module "$home/модуль 插件.asi" --out "$out" >"$dir/stdout" 2>"$dir/stderr" ||
  fail "the run ended with $?: $(cat "$dir/stderr")"
! grep -q $'\r' "$dir/stdout" || fail "a line of the report ends in CRLF"
head -1 "$dir/stdout" | grep -Fqx "session $home/сессия 😀.session: build 1, editor installed; 2 frames, 1 picture" ||
  fail "the report's first line: $(head -1 "$dir/stdout")"
grep -Fqx "outputs in $out/" "$dir/stdout" || fail "no \"outputs in $out/\": $(cat "$dir/stdout")"
grep -Fqx "  started from the table $home/таблица 表.dat" "$dir/stdout" || fail "the table not named: $(cat "$dir/stdout")"
[ -s "$out/снимок_日😀.png" ] || fail "no picture at $out/снимок_日😀.png: $(ls -A "$out")"

"$run" "$bin/simhost.exe" --poster "$home/плакат 海报 😀.png" --table "$home/таблица 表.dat" 2>"$dir/stderr" ||
  fail "the poster: $(cat "$dir/stderr")"
png_size "$home/плакат 海报 😀.png" >/dev/null || fail "the poster is not a PNG"

"$run" "$bin/simhost.exe" --module "$home/модуль 插件.asi" >"$dir/stdout" 2>"$dir/stderr" ||
  fail "the listing: $(cat "$dir/stderr")"
grep -Eq "^loaded $home/модуль 插件\.asi: [1-9][0-9]* host bytes changed$" "$dir/stdout" ||
  fail "the listing does not name the module: $(cat "$dir/stdout")"

# Through a terminal: the console's wide call, the same letters on screen.
# Wide enough that Wine's console does not wrap a line.
terminal() { script -qec "stty cols 500; $(printf '%q ' "$run" "$bin/simhost.exe" "$@")" /dev/null </dev/null; }
terminal --script "$home/сессия 😀.session" --out "$home/экран 屏幕" >"$dir/screen" ||
  fail "the run in a terminal ended with $?: $(cat "$dir/screen")"
grep -aFq "outputs in $home/экран 屏幕/" "$dir/screen" || fail "the terminal shows: $(cat -v "$dir/screen")"
rc=0
terminal --script "$home/нет 没有.session" >"$dir/screen" || rc=$?
[ "$rc" -eq 2 ] || fail "a missing script in a terminal ended with $rc, not 2"
grep -aFq "simhost: cannot read the session script $home/нет 没有.session (No such file or directory)" "$dir/screen" ||
  fail "the terminal shows: $(cat -v "$dir/screen")"

# A script from another program, read to its end; one without end refused.
printf 'frames 3\n' | "$run" "$bin/simhost.exe" --script /dev/stdin --out "$dir/piped" >"$dir/stdout" 2>"$dir/stderr" ||
  fail "a piped script: $(cat "$dir/stderr")"
head -1 "$dir/stdout" | grep -Fqx "session /dev/stdin: build 1, editor installed; 3 frames, 0 pictures" ||
  fail "a piped script: $(head -1 "$dir/stdout")"
rc=0
yes 'frames 1' | "$run" "$bin/simhost.exe" --script /dev/stdin --out "$dir/endless" >"$dir/stdout" 2>"$dir/stderr" || rc=$?
[ "$rc" -eq 2 ] || fail "an endless piped script ended with $rc, not 2"
[ "$(cat "$dir/stderr")" = "simhost: /dev/stdin: longer than 1048576 bytes, the most a session script may hold" ] ||
  fail "an endless piped script: $(cat "$dir/stderr")"
[ ! -s "$dir/stdout" ] && [ ! -e "$dir/endless" ] || fail "an endless piped script wrote something"

# The window's test picture, under a display and a prefix of this test's own.
own_prefix "$bin/../wineprefix-wide"
start_display 1024x768 || fail "no display"
picture="$home/окно 窗口 😀.png"
"$run" "$bin/simhost.exe" --window --out "$home/окно" --test-picture "$picture" >"$dir/window.out" 2>&1 &
host_pid=$!
host_output=("$dir/window.out")
wait_until "test picture at $picture" test -s "$picture"
echo "wide names: a script, table, module, output folder, picture, poster and test picture in Cyrillic and CJK letters"
