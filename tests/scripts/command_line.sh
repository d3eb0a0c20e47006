#!/usr/bin/env bash
# The simulated host and the test program as a user starts them: --version
# answers with the release's version, and a bad option, test variable or
# input file stops the program before it starts, with exit code 2 and one
# line on stderr naming it; a module that cannot load exits with 1 and says
# why. No case writes anything into the folder it runs in. One case a
# line: the expected exit code, a pattern the whole of stdout must match,
# one for stderr, then the environment and the command line.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/script.bash"
needs bin=SUNDIAL_BIN run=SUNDIAL_EMULATOR version=SUNDIAL_VERSION source_dir=SUNDIAL_SOURCE
scratch_folder dir

# Inputs for the refusals below. The cut table lacks its first 11PM row.
in="$dir/in"
mkdir "$in" "$dir/cwd"
printf 'frames 1\n' >"$in/good.session"
printf 'frames 1\nsnapshot x .png\n' >"$in/stray.session"
printf 'frames 1\nsnapshot x.png\n' >"$in/picture.session"
small="$source_dir/tests/data/timecyc_small.dat"
# A table under a picture's name, as a slip of the hand makes one.
cp "$small" "$in/table.png"
{ printf '\xef\xbb\xbf'; cat "$small"; } >"$in/bom.dat"
sed '53d' "$small" >"$in/cut.dat"
echo "not a module" >"$in/text.asi"
# Tables damaged as a modder's editor or hand damages them (the small table
# has CR LF line ends; line 92 is its CLOUDY 4PM row, line 6 its first row).
sed '92p' "$small" >"$in/doubled.dat"
sed '91,92d' "$small" >"$in/gap.dat"
sed '6s/ 5 / /' "$small" >"$in/dropped.dat"
python3 -c 'import sys; sys.stdout.buffer.write(b"\xff\xfe" + open(sys.argv[1], "rb").read().decode().encode("utf-16-le"))' \
  "$small" >"$in/unicode.dat"
sed '6s/ 5 / 5\xc2\xa0/' "$small" >"$in/nbsp.dat"
mkdir "$in/folder.dat"
tr -d '\n' <"$small" >"$in/mac.dat"
sed '6s/4 /4\x00 /' "$small" >"$in/nul-row.dat"
head -c 12000 /dev/zero >"$in/zeros.dat"
sed '6s|\r$|\t// note\r|' "$small" >"$in/note.dat"
sed '5s|^//|#|' "$small" >"$in/hash.dat"
sed '6s/\t22\t/\t40000\t/' "$small" >"$in/range.dat"
{ cat "$small"; head -n 40000 < <(yes '// a comment line of padding'); } >"$in/big.dat"
# The module marked for x86-64 in its file header.
python3 -c '
import struct, sys
b = bytearray(open(sys.argv[1], "rb").read())
struct.pack_into("<H", b, struct.unpack_from("<I", b, 0x3c)[0] + 4, 0x8664)
open(sys.argv[2], "wb").write(b)' "$bin/sundial.asi" "$in/wide.asi"
# Names in Latin-1, Cyrillic and CJK letters, with spaces and a letter
# beyond the 16-bit range; a script of 100 MB (sparse: it takes no disk).
cp "$in/stray.session" "$in/Привет мир 😀.session"
cp "$in/cut.dat" "$in/数据 表.dat"
cp "$in/text.asi" "$in/café модуль.asi"
mkdir "$in/папка 数据 😀"
truncate -s 100M "$in/huge.session"

# A refusal comes at once; a run that goes on (a window opened after all) is cut short.
LIMIT=60
inputs=$(ls -AR "$in")
cases=0
# run_case RC STDOUT STDERR [NAME=VALUE...] PROGRAM [OPTION...]: runs the
# program of the build, with the variables set and the options as given, in
# an empty folder. It must end with RC, and leave that folder and the
# inputs' folder as they were. A pattern matches the one line the stream
# holds; "" matches an empty stream, and "!PATTERN" a stream in which no
# line matches.
run_case() {
  local rc="$1" out="$2" err="$3" environment=() program got=0 stream pattern command
  shift 3
  while [[ "$1" == *=* ]]; do
    environment+=("$1")
    shift
  done
  program="$1"
  shift
  command="${environment[*]:+${environment[*]} }$program${*:+ $*}"
  cases=$((cases + 1))
  (cd "$dir/cwd" && env "${environment[@]}" timeout "$LIMIT" "$run" "$bin/$program" "$@") \
    >"$dir/stdout" 2>"$dir/stderr" || got=$?
  [ "$got" -ne 124 ] || fail "$command did not end within $LIMIT s"
  # The simulated host's lines end in LF, as a Linux program's do.
  if [ "$program" = simhost.exe ] && grep -q $'\r' "$dir/stdout" "$dir/stderr"; then
    fail "$command: a line ends in CRLF"
  fi
  tr -d '\r' <"$dir/stdout" >"$dir/out"
  tr -d '\r' <"$dir/stderr" >"$dir/err"
  [ "$got" -eq "$rc" ] || fail "$command: exit code $got, not $rc; stderr: $(cat "$dir/err")"
  for stream in out err; do
    pattern=$([ "$stream" = out ] && echo "$out" || echo "$err")
    if [ -z "$pattern" ]; then
      [ ! -s "$dir/$stream" ] || fail "$command: std$stream not empty: $(cat "$dir/$stream")"
    elif [ "${pattern:0:1}" = "!" ]; then
      ! grep -Eq "${pattern:1}" "$dir/$stream" || fail "$command: std$stream has ${pattern:1}: $(cat "$dir/$stream")"
    else
      [ "$(wc -l <"$dir/$stream")" -eq 1 ] || fail "$command: std$stream is not one line: $(cat "$dir/$stream")"
      grep -Eqx "$pattern" "$dir/$stream" || fail "$command: std$stream is: $(cat "$dir/$stream")"
    fi
  done
  [ "$(ls -A "$dir/cwd")" = "" ] || fail "$command wrote $(ls -A "$dir/cwd")"
  [ "$(ls -AR "$in")" = "$inputs" ] || fail "$command wrote into the inputs' folder: $(ls -AR "$in")"
}

run_case 0 "simhost \\(Sundial\\) ${version//./\\.}" "" simhost.exe --version
run_case 2 "" "simhost: .*--build.*" simhost.exe --build 1x
run_case 2 "!\\[ RUN" "sundial_tests: .*SUNDIAL_SOAK_FRAMES.*" SUNDIAL_SOAK_FRAMES=-5 sundial_tests.exe
# A window with no width would open and paint nothing.
run_case 2 "" "simhost: --screen takes a width and a height 1\\.\\.4096, not \"0\"" simhost.exe --window --screen 0 448
# Odd input: each refused with what is wrong, and nothing written.
run_case 2 "" "simhost: com1\\.session: names a Windows device, not a file" simhost.exe --script com1.session
run_case 2 "" "simhost: NUL: names a Windows device, not a file" simhost.exe --script NUL
run_case 2 "" "simhost: .*/Aux\\.dat: names a Windows device, not a file" simhost.exe --script "$in/good.session" --table "$in/Aux.dat"
run_case 2 "" "simhost: .*/bom\\.dat:1: starts with a UTF-8 byte order mark; save the file without one" simhost.exe --script "$in/good.session" --table "$in/bom.dat"
run_case 2 "" "simhost: .*/cut\\.dat:52: no row after the heading \"// 11PM\"; the file ends after 95 rows, 96 expected" simhost.exe --script "$in/good.session" --table "$in/cut.dat"
run_case 2 "" "simhost: .*/stray\\.session:2: stray word \"\\.png\" after the picture name \"x\" \\(a picture name holds no spaces\\)" simhost.exe --script "$in/stray.session"
run_case 2 "" "simhost: cannot write the poster \\.: it is a folder; name a \\.png file" simhost.exe --poster .
# The table reader's refusals: each names the fault and the line it stands on.
run_case 2 "" "simhost: .*/doubled\\.dat:93: a second row after the heading \"// 4PM\"; more than 96 rows" simhost.exe --script "$in/good.session" --table "$in/doubled.dat"
run_case 2 "" "simhost: .*/gap\\.dat:91: the headings jump from \"// 3PM\" to \"// 5PM\"; the file ends after 95 rows, 96 expected" simhost.exe --script "$in/good.session" --table "$in/gap.dat"
run_case 2 "" "simhost: .*/dropped\\.dat:6: Midnight SUNNY: 39 values, 40 expected" simhost.exe --script "$in/good.session" --table "$in/dropped.dat"
run_case 2 "" "simhost: .*/unicode\\.dat:1: starts with a UTF-16 byte order mark \\(FF FE\\), a \"Unicode\" save; save the file as ANSI text" simhost.exe --script "$in/good.session" --table "$in/unicode.dat"
run_case 2 "" "simhost: .*/nbsp\\.dat:6: Midnight SUNNY: value 5 \\(Dir G\\) \"5\\\\xc2\\\\xa06\" holds a non-breaking space \\(\\\\xc2\\\\xa0\\); values are separated by spaces or tabs" simhost.exe --script "$in/good.session" --table "$in/nbsp.dat"
run_case 2 "" "simhost: .*/folder\\.dat: a folder, not a time-cycle file" simhost.exe --script "$in/good.session" --table "$in/folder.dat"
run_case 2 "" "simhost: .*/mac\\.dat:1: a line ends in CR alone; save the file with CR LF or LF line ends" simhost.exe --script "$in/good.session" --table "$in/mac.dat"
run_case 2 "" "simhost: .*/nul-row\\.dat:6: Midnight SUNNY: a NUL byte \\(\\\\x00\\) after value 4 \\(Dir R\\) cuts the row short" simhost.exe --script "$in/good.session" --table "$in/nul-row.dat"
run_case 2 "" "simhost: .*/zeros\\.dat:1: a line of NUL bytes \\(\\\\x00\\), neither a row nor a comment" simhost.exe --script "$in/good.session" --table "$in/zeros.dat"
run_case 2 "" "simhost: .*/note\\.dat:6: Midnight SUNNY: \"//\" after value 40 \\(Blur A\\): a comment stands on its own line and starts with \"//\"" simhost.exe --script "$in/good.session" --table "$in/note.dat"
run_case 2 "" "simhost: .*/hash\\.dat:5: Midnight SUNNY: \"#\" at the start of the line: a comment stands on its own line and starts with \"//\"" simhost.exe --script "$in/good.session" --table "$in/hash.dat"
run_case 2 "" "simhost: .*/range\\.dat:6: Midnight SUNNY: value 22 \\(Shdw\\) 40000 is out of range for 16 bits \\(-32768\\.\\.32767\\)" simhost.exe --script "$in/good.session" --table "$in/range.dat"
run_case 2 "" "simhost: .*/big\\.dat: larger than 1 MiB \\(1048576 bytes\\); a time-cycle file is some 10 to 20 KB" simhost.exe --script "$in/good.session" --table "$in/big.dat"
run_case 2 "" "simhost: /dev/zero: larger than 1 MiB \\(1048576 bytes\\); a time-cycle file is some 10 to 20 KB" simhost.exe --script "$in/good.session" --table /dev/zero
# The listing says what it saw of the module named, never what another one reports.
run_case 0 "!module detected" "" simhost.exe --module neighbour.dll --build 4
# A module that cannot load says why before anything else of it.
run_case 1 "simulated host: presenting build 1" "simhost: cannot load the module .*missing\\.asi: not found \\(error 126\\)" simhost.exe --module "$in/missing.asi"
run_case 1 "" "simhost: cannot load the module .*text\\.asi: not a DLL \\(error 193\\)" simhost.exe --script "$in/good.session" --module "$in/text.asi"
run_case 1 "simulated host: presenting build 1" "simhost: cannot load the module .*wide\\.asi: not 32-bit \\(error 193\\)" simhost.exe --module "$in/wide.asi"
run_case 1 "simulated host: presenting build 1" "simhost: cannot load the module .*refusing\\.dll: its initialisation failed \\(error 1114\\)" simhost.exe --module refusing.dll
# File names in any letters reach their file, and messages name them as
# given (no "Z:\..."); a name quoted in a command keeps its spaces.
run_case 2 "" "simhost: $in/Привет мир 😀\\.session:2: stray word \"\\.png\" after the picture name \"x\" \\(a picture name holds no spaces\\)" simhost.exe --script "$in/Привет мир 😀.session"
run_case 2 "" "simhost: $in/数据 表\\.dat:52: no row after the heading \"// 11PM\"; the file ends after 95 rows, 96 expected" simhost.exe --script "$in/good.session" --table "$in/数据 表.dat"
run_case 1 "simulated host: presenting build 1" "simhost: cannot load the module $in/café модуль\\.asi: not a DLL \\(error 193\\)" simhost.exe --module "$in/café модуль.asi"
run_case 1 "" "simhost: cannot make the folder $in/数据 表\\.dat/DATA: $in/数据 表\\.dat is a file" simhost.exe --script "$in/good.session" --out "$in/数据 表.dat"
run_case 2 "" "simhost: cannot write the poster $in/папка 数据 😀: it is a folder; name a \\.png file" simhost.exe --poster "$in/папка 数据 😀"
run_case 2 "" "simhost: cannot write the test picture $in/папка 数据 😀: it is a folder; name a \\.png file" simhost.exe --window --test-picture "$in/папка 数据 😀"
run_case 2 "" "simhost: $in/папка 数据 😀/nul\\.session: names a Windows device, not a file" simhost.exe --script "$in/папка 数据 😀/nul.session"
# Input without end or over the script's limit, refused before a byte is written.
run_case 2 "" "simhost: $in/huge\\.session: longer than 1048576 bytes, the most a session script may hold" simhost.exe --script "$in/huge.session"
run_case 2 "" "simhost: /dev/zero: longer than 1048576 bytes, the most a session script may hold" simhost.exe --script /dev/zero
# Odd options: each refused before anything runs, or with its reason.
run_case 2 "" "simhost: --poster takes a file name ending in \\.png, not \"p\\.bmp\"" simhost.exe --poster p.bmp
run_case 2 "" "simhost: --test-picture takes a file name ending in \\.png, not \"shown\\.bmp\"" simhost.exe --window --test-picture shown.bmp
run_case 2 "" "simhost: --chart takes a file name ending in \\.png, not \"day\\.bmp\"" simhost.exe --chart day.bmp
run_case 2 "" "simhost: cannot write the chart $in/папка 数据 😀: it is a folder; name a \\.png file" simhost.exe --chart "$in/папка 数据 😀"
run_case 2 "" "simhost: --module does not go with --chart" simhost.exe --chart day.png --module sundial.asi
run_case 2 "" "simhost: $in/数据 表\\.dat:52: no row after the heading \"// 11PM\"; the file ends after 95 rows, 96 expected" simhost.exe --chart day.png --table "$in/数据 表.dat"
run_case 2 "" "simhost: /dev/zero: larger than 1 MiB \\(1048576 bytes\\); a time-cycle file is some 10 to 20 KB" simhost.exe --chart day.png --table /dev/zero
# A picture never goes over the file it is drawn from.
run_case 2 "" "simhost: $in/table\\.png is also an input of this run; writing it would destroy that input" simhost.exe --chart "$in/table.png" --table "$in/table.png"
run_case 2 "" "simhost: unknown option \"--bogus\" \\(--help lists the options\\)" simhost.exe --version --bogus
run_case 2 "" "simhost: --build takes a build number 0\\.\\.6, not \"9\"" simhost.exe --help --build 9
run_case 1 "simulated host: presenting build 1" "simhost: cannot load the module simhost\\.exe: it is a program, not a plug-in" simhost.exe --module simhost.exe
run_case 1 "" "simhost: cannot load the module $bin/simhost\\.exe: it is a program, not a plug-in" simhost.exe --script "$in/good.session" --module "$bin/simhost.exe"
run_case 1 "simulated host: presenting build 1" "simhost: cannot load the module sundial\\.asi\\.debug: it is a symbols file \\(debug information without code\\), not a plug-in" simhost.exe --module sundial.asi.debug
run_case 1 "" "simhost: cannot make the folder $in/good\\.session/DATA: $in/good\\.session is a file" simhost.exe --script "$in/good.session" --out "$in/good.session"
run_case 1 "" "simhost: $in/picture\\.session:2: cannot make the folder /sys/sundial-out/DATA: [A-Z][a-z ]+" simhost.exe --script "$in/picture.session" --out /sys/sundial-out
run_case 2 "" "simhost: cannot read the session script $in/missing\\.session \\(No such file or directory\\)" simhost.exe --script "$in/missing.session"
run_case 2 "" "simhost: cannot read the session script $in \\(it is a folder\\)" simhost.exe --script "$in"
echo "command line: $cases cases, version $version"
