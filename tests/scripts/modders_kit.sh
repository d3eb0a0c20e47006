#!/usr/bin/env bash
# The modder's kit as a Windows user gets it: unpacked into a folder with
# spaces and letters of several scripts, in a fresh Wine prefix with no z:
# drive (no file of this machine reachable) and nothing of this machine on
# the path. Each program is started three ways, and what the user sees is
# checked, and that nothing else is written:
# - the window starter double-clicked (as Explorer starts it) in the kit's
#   folder: the window on the host's own day, no console, nothing written;
#   in a game folder: the window on its DATA\timecyc.dat, and a save there;
# - a table dropped on it: the window on a copy under Documents, which a
#   save writes, never the table or the kit's folder; a table the loader
#   refuses: a message box, exit code 2; from a command prompt, the same;
# - the tools program from a command prompt: every kind of path, its text
#   in the prompt's output; as Explorer starts it, and with a dropped path.
# The archive holds what the kit's README lists, the programs stripped.
# SUNDIAL_KIT_SHOTS=FOLDER keeps the screenshots and the prompt session.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/windows_user.bash"
source "$(dirname "${BASH_SOURCE[0]}")/lib/window.bash"
needs SUNDIAL_BIN SUNDIAL_EMULATOR version=SUNDIAL_VERSION dist=SUNDIAL_DIST source_dir=SUNDIAL_SOURCE
limit_runs 120
scratch_folder work
python_with PIL python3-pil
kit_zip="$dist/sundial-tools-$version.zip"
[ -f "$kit_zip" ] || fail "$kit_zip is missing"
shots="${SUNDIAL_KIT_SHOTS:-$work}"
mkdir -p "$shots"
fail_prefix="modders_kit: "
host_output=()

# What the archive holds, in order, and that its programs carry no symbols.
"$python" - "$kit_zip" "$work/unpacked" <<'EOF' || fail "the kit's archive"
import sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z:
    names = z.namelist()
    want = ["sundial-tools.exe", "sundial-window.exe", "sundial-tools.dll", "DejaVuSans-Bold.ttf", "sundial.asi",
            "demo.session", "README.txt", "LICENSE", "FONT-LICENSE", "CHANGELOG.md"]
    if names != want:
        sys.exit(f"FAIL: the kit holds {names}")
    if z.testzip():
        sys.exit(f"FAIL: {z.testzip()} is damaged")
    z.extractall(sys.argv[2])
    readme = z.read("README.txt").decode("utf-8")
    for said in ["sundial-tools.exe --check \"C:\\", "Documents\\Sundial", "sundial-window.exe"]:
        if said not in readme:
            sys.exit(f"FAIL: README.txt does not say {said!r}")
    if "Bitstream" not in z.read("FONT-LICENSE").decode("utf-8"):
        sys.exit("FAIL: FONT-LICENSE is not the font's licence")
EOF
# Read whole, so that grep -q stops no reader early.
headers() { i686-w64-mingw32-objdump "$@" 2>&1 || true; }
for program in sundial-tools.exe sundial-window.exe sundial-tools.dll; do
  [[ "$(headers -h "$work/unpacked/$program")" != *.debug_* ]] || fail "$program carries its symbols"
  [ -f "$dist/$program.debug" ] || fail "$program's symbols are not in dist/"
  [[ "$(headers -s -j .gnu_debuglink "$work/unpacked/$program")" == *"$program"* ]] ||
    fail "$program names no symbols file"
done
[[ "$(headers -p "$work/unpacked/sundial-window.exe")" == *"(Windows GUI)"* ]] ||
  fail "sundial-window.exe is not a windowed program"
[[ "$(headers -p "$work/unpacked/sundial-tools.exe")" == *"(Windows CUI)"* ]] ||
  fail "sundial-tools.exe is not a console program"

# Before the prefix without z:, in the build's: a table with a day in it: the one the demo saves.
"$SUNDIAL_EMULATOR" "$SUNDIAL_BIN/simhost.exe" --module "$dist/sundial.asi" --script "$source_dir/sessions/demo.session" \
  --out "$work/demo" >/dev/null || fail "the demo session did not run"
table="$work/demo/DATA/timecyc.dat"
windows_user_prefix "$work/prefix"
start_display 1024x768 || fail "no display"
user="$user_folder"
# The window starter's probe, among the temporary files.
probe="$user/AppData/Local/Temp/window probe"
mkdir -p "$probe"
SUNDIAL_TEST_PROBE=$(windows_path "$probe")
kit="$user/Desktop/Sundial tools ü Привет 時間"
mkdir -p "$kit"
"$python" -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])' "$kit_zip" "$kit"
kit_win=$(windows_path "$kit")
game="$user/Games/Игра ü 2"
mkdir -p "$game/DATA" "$user/Мои таблицы"
cp "$table" "$game/DATA/timecyc.dat"
cp "$table" "$user/Мои таблицы/mine ü.dat"
printf '// a header\r\n1 2 3\r\n' >"$user/Мои таблицы/broken.dat"
cp "$user/Мои таблицы/broken.dat" "$user/Мои таблицы/broken copy.dat"

# Everything under the user's folder but the temporary files, before and after.
listing() { tree_listing "$user" | grep -v ' \./AppData/Local/Temp' || true; }
unchanged_since() { listing >"$work/after"; diff "$1" "$work/after" >"$work/diff" || fail "$2 wrote: $(head -5 "$work/diff")"; }

# The visible top-level windows' titles.
titles() { xdotool search --onlyvisible --name . 2>/dev/null | while read -r id; do xdotool getwindowname "$id"; done; }
# start_user LOG COMMAND...: as_user in the background, its run in host_pid.
start_user() {
  local log="$1"
  shift
  rm -f "$probe/window.out"
  as_user "$@" >"$work/$log.out" 2>"$work/$log.err" &
  host_pid=$!
  host_output=("$work/$log.out" "$work/$log.err")
}
# The kit's window, found: the window starter, told by the test's
# SUNDIAL_TEST_PROBE, prints when it has the keyboard and writes each
# frame it shows into the probe's folder, as the host's window does with
# --test-picture.
export SUNDIAL_TEST_PROBE
kit_window() {
  wait_until "window" find_window "Sundial in the simulated host"
  focus_window "$window" "$probe/window.out"
}
# The shot shows a picture in the window's client area: no flat colour.
shows_picture() {
  import -window root "$shots/$1" 2>/dev/null || return 1
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$window")"
  "$python" - "$shots/$1" "$X" "$Y" "$WIDTH" "$HEIGHT" <<'EOF'
import sys
from PIL import Image
x, y, w, h = (int(v) for v in sys.argv[2:])
shot = Image.open(sys.argv[1]).convert("RGB").crop((x, y, x + w, y + h))
if len(set(shot.getdata())) < 50:
    sys.exit(1)
EOF
}
# The kit's window, shot once the screen shows what it drew.
shoot_window() {
  kit_window
  LIMIT=$SETTLE wait_until "picture in the window ($shots/$1)" shows_picture "$1"
}
# The run must end by itself, with the given exit code.
ends_with() {
  wait_until "end of $2" host_ended
  local rc=0
  wait "$host_pid" || rc=$?
  host_pid=""
  [ "$rc" -eq "$1" ] || fail "$2 ended with exit code $rc, not $1"
}
# The editor on, two pages back to SAVE FILE, the action, then Escape.
save_and_quit() {
  focus_window "$window" "$probe/window.out"
  keys key --window "$window" --delay 150 space Up Up Return Escape
}

# The window starter double-clicked in the kit's folder: the host's own day,
# no console beside it, and nothing written when the user quits; a save
# goes into Documents\Sundial, never the kit's folder.
listing >"$work/before"
cd "$kit"
start_user start start /wait /d "$kit_win" sundial-window.exe
shoot_window double-clicked.png
! titles | grep -qi 'console\|\.exe' || fail "a console stands beside the window: $(titles | tr '\n' ',')"
title=$(xdotool getwindowname "$window")
[[ "$title" != *timecyc* ]] || fail "the window double-clicked in the kit's folder opened a table: $title"
keys key --window "$window" Escape
ends_with 0 "the window double-clicked in the kit's folder"
unchanged_since "$work/before" "the window double-clicked in the kit's folder"
start_user start start /wait /d "$kit_win" sundial-window.exe
kit_window
save_and_quit
ends_with 0 "the window double-clicked in the kit's folder, saving"
[ -f "$user/Documents/Sundial/DATA/timecyc.dat" ] || fail "the save of the host's day is not in Documents\\Sundial"
diff "$work/before" <(listing) | grep '^>' | grep -v ' \./Documents\( \|/Sundial\)' >"$work/diff" &&
  fail "the window double-clicked in the kit's folder saved outside Documents\\Sundial: $(head -3 "$work/diff")"
rm -rf "$user/Documents/Sundial"
echo "double-clicked in the kit's folder: the window on the host's day, no console, nothing written until a save into Documents\\Sundial"

# Copied into a game folder and double-clicked there: the window on the
# game's own table, which a save writes, keeping the old file as .bak.
for file in sundial-window.exe sundial-tools.dll DejaVuSans-Bold.ttf sundial.asi; do cp "$kit/$file" "$game/"; done
cd "$game"
start_user game start /wait /d "$(windows_path "$game")" sundial-window.exe
shoot_window game-folder.png
title=$(xdotool getwindowname "$window")
[[ "$title" == "Игра ü 2\\DATA\\timecyc.dat - Sundial in the simulated host"* ]] || fail "the window in a game folder reads \"$title\""
save_and_quit
ends_with 0 "the window in a game folder"
[ -f "$game/DATA/timecyc.dat.bak" ] || fail "the save in the game folder kept no timecyc.dat.bak"
cmp -s "$game/DATA/timecyc.dat.bak" "$table" || fail "the .bak is not the old table"
[ ! -e "$user/Documents/Sundial" ] || fail "the window in a game folder wrote into Documents"
echo "double-clicked in a game folder: the window on its DATA\\timecyc.dat, saved there with a .bak"

# A table dropped on the starter: the window on a copy under Documents,
# saved there; the table and the kit's folder are left as they were.
listing >"$work/before"
cd "$user/Мои таблицы"
dropped=$(windows_path "$user/Мои таблицы/mine ü.dat")
start_user dropped "$kit_win\\sundial-window.exe" "$dropped"
shoot_window dropped-table.png
title=$(xdotool getwindowname "$window")
[[ "$title" == "mine ü.dat - Sundial in the simulated host"* ]] || fail "the window on a dropped table reads \"$title\""
# The strip names both files as Windows writes them: backslashes throughout.
strip="strip: Working on a copy of $dropped: C:\\users\\$user_name\\Documents\\Sundial\\DATA\\timecyc.dat ("
tr -d '\r' <"$probe/window.out" | grep -qF -- "$strip" ||
  fail "the strip does not say \"$strip\": $(tr -d '\r' <"$probe/window.out" | grep '^strip: Working' | head -1)"
save_and_quit
ends_with 0 "the window on a dropped table"
cmp -s "$user/Мои таблицы/mine ü.dat" "$table" || fail "the dropped table was written"
saved="$user/Documents/Sundial/DATA/timecyc.dat"
# The first save keeps what stood there, the copy, as .bak.
[ -f "$saved" ] && cmp -s "$saved.bak" "$table" || fail "the save of a dropped table is not in Documents\\Sundial\\DATA"
diff "$work/before" <(listing) | grep '^>' | grep -v ' \./Documents/Sundial' >"$work/diff" &&
  fail "the window on a dropped table wrote outside Documents\\Sundial: $(head -3 "$work/diff")"
echo "a table dropped on the starter: the window on a copy in Documents\\Sundial, saved there"

# A table the loader refuses, dropped on it, and from a prompt; and two
# files dropped at once: a message box says why, and the run ends with
# exit code 2 once it is closed.
rm -rf "$user/Documents/Sundial"
listing >"$work/before"
broken=$(windows_path "$user/Мои таблицы/broken.dat")
for how in dropped prompt two; do
  case "$how" in
    dropped) start_user refused "$kit_win\\sundial-window.exe" "$broken" ;;
    prompt) cd "$kit" && start_user refused cmd /c sundial-window.exe "$broken" ;;
    two) start_user refused "$kit_win\\sundial-window.exe" "$broken" "$dropped" ;;
  esac
  wait_until "message box" find_window "Sundial tools"
  import -window root "$shots/refused-$how.png" 2>/dev/null
  keys key --window "$window" Return
  ends_with 2 "the window starter refusing ($how)"
done
unchanged_since "$work/before" "the window starter refusing"
echo "a broken table, or two files: a message box, exit code 2, nothing written"

# The tools program from a command prompt: full, relative and drive-letter
# paths with spaces and letters of several scripts; its text in the
# prompt's output; the prompt back when done. A transcript of the session.
cd "$kit"
game_table=$(windows_path "$game/DATA/timecyc.dat")
mine="..\\..\\Мои таблицы\\mine ü.dat"
session="$shots/prompt-session.txt"
: >"$session"
# prompt CODE ARGS...: sundial-tools.exe ARGS through cmd /c, which must exit with CODE.
prompt() {
  local code="$1" rc=0
  shift
  local shown="" arg
  for arg; do [[ "$arg" == *" "* ]] && shown+=" \"$arg\"" || shown+=" $arg"; done
  printf '%s>sundial-tools.exe%s\n' "$kit_win" "$shown" >>"$session"
  as_user cmd /c sundial-tools.exe "$@" >"$work/prompt.out" 2>&1 || rc=$?
  tr -d '\r' <"$work/prompt.out" >>"$session"
  printf '(exit code %s)\n\n' "$rc" >>"$session"
  [ "$rc" -eq "$code" ] || fail "sundial-tools.exe $* exited with $rc, not $code: $(cat "$work/prompt.out")"
}
said() { grep -qF -- "$1" "$work/prompt.out" || fail "sundial-tools.exe did not print \"$1\": $(cat "$work/prompt.out")"; }
listing >"$work/before"
prompt 0 --version
said "sundial-tools (Sundial) $version"
# Its help and its refusals name the program as the user knows it.
prompt 0 --help
said "usage: sundial-tools [--build N]"
! grep -qw simhost "$work/prompt.out" || fail "sundial-tools.exe --help names another program: $(grep -w simhost "$work/prompt.out")"
prompt 2 --bogus
said "sundial-tools: unknown option \"--bogus\" (--help lists the options)"
prompt 0
said "all three lead into the module"
prompt 0 --check "$game_table" "$mine"
said "$game_table: 0 errors, 0 warnings"
said "$mine: 0 errors, 0 warnings"
prompt 0 --compare "$mine" "$game_table"
prompt 2 --check "..\\..\\Мои таблицы\\broken copy.dat"
said "broken copy.dat:2:"
unchanged_since "$work/before" "the tools' checks and listings"
prompt 0 --poster "..\\..\\Pictures\\день ü.png" --table "$mine"
prompt 0 --chart "C:\\users\\$user_name\\Pictures\\chart 時間.png"
prompt 0 --script demo.session --out "C:\\users\\$user_name\\Documents\\Sundial demo"
said "DATA/timecyc.dat"
prompt 0 --film "..\\..\\Pictures\\день film.png" --table "$mine" --weather rainy
prompt 0 --compare "$mine" "$game_table" --chart "..\\..\\Pictures\\chart над.png"
prompt 0 --export "$mine" "..\\..\\Documents\\mine ü.csv" --decimal-comma
prompt 0 --import "..\\..\\Documents\\mine ü.csv" "..\\..\\Documents\\back ü.dat"
prompt 0 --compare "$mine" "..\\..\\Documents\\back ü.dat"
for picture in "$user/Pictures/день ü.png" "$user/Pictures/chart 時間.png" "$user/Documents/Sundial demo/00-game.png" \
  "$user/Pictures/день film.png" "$user/Pictures/chart над.png"; do
  "$python" -c 'import sys; from PIL import Image; Image.open(sys.argv[1]).verify()' "$picture" ||
    fail "$picture is not a picture"
done
diff "$work/before" <(listing) | grep '^>' |
  grep -v ' \./Pictures/\(день ü\|chart 時間\|день film\|chart над\)\.png$\| \./Documents/Sundial demo\| \./Documents/\(mine ü\.csv\|back ü\.dat\)$' >"$work/diff" &&
  fail "the tools wrote what was not asked for: $(head -3 "$work/diff")"
echo "from a command prompt: every option on Windows paths, the text in the prompt ($session)"

# The tools program as Explorer starts it: a console of its own, the listing
# it gives with no arguments, closed when done; and with a dropped path,
# which it refuses as an option it does not know. Nothing written.
listing >"$work/before"
rc=0
as_user start /wait /d "$kit_win" sundial-tools.exe >"$work/start.out" 2>&1 || rc=$?
[ "$rc" -eq 0 ] || fail "sundial-tools.exe started as Explorer does exited with $rc"
rc=0
as_user "$kit_win\\sundial-tools.exe" "$dropped" >"$work/drop.out" 2>&1 || rc=$?
# Its messages name it as the user started it.
[ "$rc" -eq 2 ] && grep -qF "sundial-tools: unknown option \"$dropped\"" "$work/drop.out" ||
  fail "sundial-tools.exe with a dropped table: exit code $rc, $(cat "$work/drop.out")"
unchanged_since "$work/before" "the tools started as Explorer does"
echo "the tools started as Explorer does and with a dropped path: their exit codes, nothing written"
echo "modders kit test: passed"
