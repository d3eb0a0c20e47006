#!/usr/bin/env bash
# The player's check as a Windows user meets it: the release archive
# unpacked into a folder with spaces and letters beyond ASCII, in a prefix
# of its own whose z: drive is gone (no file of this machine reachable by a
# Linux path, no Debian tool on the path), and game folders made there by
# tests' check_fixtures.exe from the simulated host's addresses. The check
# runs from a prompt (cmd /c) on every case, text and exit code checked;
# with a dropped file as its only argument; and as Explorer starts it
# (start), in a console window of its own, where it waits for Enter and
# then closes. Nothing on the prefix's drive C changes.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/display.bash"
source "$(dirname "${BASH_SOURCE[0]}")/lib/windows_user.bash"
needs bin=SUNDIAL_BIN dist=SUNDIAL_DIST source_dir=SUNDIAL_SOURCE run=SUNDIAL_EMULATOR version=SUNDIAL_VERSION
limit_runs 120
scratch_folder scratch

windows_user_prefix "$scratch/prefix"
# The display first: the prefix's first program fixes whether consoles get windows.
start_display 1024x768
c="$SUNDIAL_WINEPREFIX/drive_c"

# The player's folder, as Windows names it and as this machine does.
player_win='C:\Spiele – Größe ß'
player="$c/Spiele – Größe ß"
package_win="$player_win\\Sundial $version entpackt"
package="$player/Sundial $version entpackt"
cases_win="$player_win\\Fälle"
cases="$player/Fälle"
mkdir -p "$package" "$c/Testwerkzeug"
cp "$dist/sundial-$version.zip" "$player/"
python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])' \
  "$dist/sundial-$version.zip" "$package"
cp "$bin/check_fixtures.exe" "$c/Testwerkzeug/"

# Wine's own start-up messages about the Linux folder it was started from
# mean nothing to a Windows user: start from inside the prefix.
cd "$c"
if "$run" cmd /c dir 'z:\' >/dev/null 2>&1; then fail "the prefix's z: drive is still there"; fi
"$run" cmd /c path | tr -d '\r' | grep -qi 'z:' && fail "the Windows path leads to the z: drive"
"$run" 'C:\Testwerkzeug\check_fixtures.exe' "$cases_win" "$package_win" "$player_win\\sundial-$version.zip" ||
  fail "check_fixtures.exe could not make the game folders"
# As the guide says: the check goes into the game's folder beside sundial.asi.
cp "$package/sundial-check.exe" "$cases/build 1/"
# A program Windows cannot open: Wine's root reads whatever a file's rights
# say, but no one opens a socket as a file (Windows error 433).
mkdir "$cases/unreadable"
python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' "$cases/unreadable/game.exe"

listing() { (cd "$c" && find . -printf '%p %y %s %m %T@\n' | LC_ALL=C sort); }
listing >"$scratch/before.txt"

# check CASE CODE LINE...: the check from a prompt in its own folder, on the
# case's folder; it ends with CODE and its text holds each LINE.
check() {
  local name="$1" code="$2" rc=0 line
  shift 2
  "$run" cmd /c cd /d "$package_win" '&&' sundial-check.exe "$cases_win\\$name" >"$scratch/out.txt" 2>&1 || rc=$?
  tr -d '\r' <"$scratch/out.txt" >"$scratch/text.txt"
  echo "--- $name: exit $rc"
  cat "$scratch/text.txt"
  [ "$rc" -eq "$code" ] || miss "$name: exit code $rc, not $code"
  for line; do grep -qF -- "$line" "$scratch/text.txt" || miss "$name: no line \"$line\""; done
}

ready="Ready: start the game and switch the editor on"
loader="ASI loader: dinput8.dll"
module="sundial.asi: Sundial $version, in the game's folder"
table='DATA\timecyc.dat: there, and a save can replace it'
sites="game.exe: the editor's three places in the game's code are as build 1 has them"
unknown="To mend: None of the programs here is one of the six builds of the game that Sundial knows"

check "build 1" 0 "Sundial $version check of $cases_win\\build 1" \
  "game.exe: build 1, the one build the editor comes up in" "$sites" \
  "sundial-check.exe: Sundial's check, not the game" "$loader" "$module" "$table" "$ready"
# The guide's "Installing" shows what the check prints when all is well: the
# same lines, bar the folder.
awk -v head="  Sundial $version check of " 'index($0, head) == 1 { on = 1; next } on && /^\r?$/ { exit } on' \
  "$package/README.txt" | tr -d '\r' | sed 's/^  //' >"$scratch/guide.txt"
[ -s "$scratch/guide.txt" ] || miss "README.txt shows no output of the check"
tail -n +2 "$scratch/text.txt" | diff "$scratch/guide.txt" - || miss "README.txt's check output (<) is not what the check prints (>)"
for build in 2 3 4 5 6; do
  check "build $build" 1 "game.exe: build $build; the editor comes up in build 1 only, not in this one" \
    "$loader" "$module" "To mend: The game here is build $build: the editor comes up in build 1 only"
done
check "unknown" 1 "game.exe: not one of the six known builds (if this is the game, it may be a changed or protected" \
  "$unknown"
check "changed code" 1 "game.exe: the game's code at 0x48e49b is not as build 1 has it" \
  "game-branch.exe: the game's code at 0x48e417 is not as build 1 has it" \
  "game-jump.exe: the game's code at 0x48e464 is not as build 1 has it" \
  "To mend: game-branch.exe is changed where the editor hooks in"
check "damaged" 1 "game.exe: damaged: its headers do not hold together" "$unknown"
check "truncated" 1 "game.exe: cut short: the file ends before what its own headers say it holds" "$unknown"
check "64-bit" 1 "game.exe: a 64-bit program, not the game" "$unknown"
check "not a program" 1 "game.exe: not a Windows program" "$unknown"
check "several" 0 "game.exe: build 1," "sundial-check.exe: Sundial's check, not the game" \
  "unins000.exe: not one of the six known builds" "$ready"
check "no loader" 1 "ASI loader: none found in the game's folder" \
  "To mend: Install an ASI loader for the game: without one, sundial.asi is never loaded (see \"ASI loaders\""
check "imported loader" 0 "ASI loader: gamesnd.dll (a DLL the game imports)" "$ready"
check "in scripts" 0 "scripts\\sundial.asi: Sundial $version, in scripts\\, where ASI loaders look" \
  "sundial-$version.zip: Sundial's archive: a loader cannot load sundial.asi from inside it" \
  'DATA\timecyc.dat.bak: there: the table as it was before Sundial first saved over it' "$ready"
check "two copies" 1 "sundial - Copy.asi: Sundial $version, in the game's folder" "$module" \
  "2 copies of Sundial: only one of them runs the editor" "To mend: Keep one copy of Sundial"
check "not the module" 1 "sundial.asi: not Sundial's module, though it has its name" "To mend: Replace sundial.asi"
check "asi txt" 1 "sundial.asi.txt: Sundial's module, but its name does not end in .asi" \
  "To mend: Rename sundial.asi.txt to sundial.asi"
check "zip not unpacked" 1 "sundial-$version.zip: Sundial's archive: a loader cannot load sundial.asi from inside it" \
  "To mend: Unpack sundial-$version.zip"
check "own folder" 1 "sundial-$version\\sundial.asi: Sundial $version, in a folder no ASI loader looks in" \
  "To mend: Move sundial-$version\\sundial.asi into the game's folder"
check "read-only table" 1 'DATA\timecyc.dat: read-only, so a save cannot replace it' 'To mend: Clear "Read-only"'
# Wine's root takes new files whatever the folder's rights say: what shows
# here is that the check asks the folder's security, not what a save meets.
check "folder refuses" 1 'DATA\timecyc.dat: there, but Windows does not let you add files to DATA\' \
  "To mend: Give your account leave to change the DATA folder"
check "no game" 1 "No program (.exe) of the game in this folder." "To mend: This is not the game's folder"
# Double-clicked where the archive was unpacked, the check finds itself alone.
check "..\\Sundial $version entpackt" 1 "Sundial $version check of $package_win" \
  "sundial-check.exe: Sundial's check, not the game" "No program (.exe) of the game in this folder." \
  "sundial.asi: Sundial $version, in the game's folder" "To mend: This is not the game's folder"
check "unreadable" 2 "game.exe: cannot be opened: another program may hold it, or Windows does not let you read it" \
  "Cannot check: none of the programs in this folder could be read."
check "no such folder" 2 "Cannot check: there is no folder or file $cases_win\\no such folder."

# The game's executable dropped on the check: its one argument, the file.
rc=0
"$run" "$package_win\\sundial-check.exe" "$cases_win\\build 1\\game.exe" >"$scratch/out.txt" 2>&1 || rc=$?
echo "--- game.exe of build 1 dropped on the check: exit $rc"
tr -d '\r' <"$scratch/out.txt" | tee "$scratch/text.txt"
[ "$rc" -eq 0 ] || miss "dropped game.exe: exit code $rc, not 0"
grep -qxF "Sundial $version check of $cases_win\\build 1" "$scratch/text.txt" || miss "dropped game.exe: not its folder checked"

# As Explorer starts it, double-clicked in the game's folder: a console of
# its own, which stays until Enter is pressed in it, then closes.
start_rc="$scratch/start-rc.txt"
("$run" start /wait /d "$cases_win\\build 1" sundial-check.exe; echo $? >"$start_rc") >"$scratch/start.txt" 2>&1 &
host_pid=$!
console_window() { xdotool search --name 'sundial-check' 2>/dev/null | head -1 | grep -q .; }
host_output=("$scratch/start.txt")
wait_until "console window of the started check" console_window
window=$(xdotool search --name 'sundial-check' | head -1)
sleep 2
[ ! -f "$start_rc" ] || miss "the started check closed its window before Enter was pressed"
import -window root "$scratch/started.png" 2>/dev/null || true
xdotool key --window "$window" Return 2>/dev/null || true
ended() { [ -f "$start_rc" ]; }
wait_until "end of the started check after Enter" ended
host_pid=""
echo "--- started as Explorer starts it: stayed until Enter, then closed with exit $(cat "$start_rc")"
[ "$(cat "$start_rc")" -eq 0 ] || miss "the started check ended with exit code $(cat "$start_rc"), not 0"

listing >"$scratch/after.txt"
diff "$scratch/before.txt" "$scratch/after.txt" || miss "drive C changed (above: before <, after >)"

exit_if_missed
echo "the check of the unpacked archive told each of the $(ls "$cases" | wc -l) game folders what it holds, from a prompt, dropped and started; it wrote nothing"
