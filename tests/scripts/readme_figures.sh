#!/usr/bin/env bash
# What the documents state that the build knows, checked against the build:
# the shipped modules', the player's check's and the player's archive's
# sizes (docs/developing.md), the modder's kit's size (docs/modding.md, to a
# tenth of a megabyte), the window's keys (docs/modding.md) as --help lists
# them from the window's key table, and the pictures in docs/ that need no
# display (a demo frame, the chart of the table it saved, the poster, the
# poster marked by --compare and a film's first and middle frames), made by
# scripts/docs_pictures.sh as `make docs` makes them.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/script.bash"
needs bin=SUNDIAL_BIN dist=SUNDIAL_DIST source_dir=SUNDIAL_SOURCE run=SUNDIAL_EMULATOR version=SUNDIAL_VERSION
limit_runs 120
scratch_folder dir
developing="$source_dir/docs/developing.md"
modding="$source_dir/docs/modding.md"
# Every check here runs, and each failure is said (miss): the script fails
# at its end.

# "63,517 bytes from GCC and 62,995 from Clang", as the developer's page words it.
with_commas() { sed ':a;s/\B[0-9]\{3\}\>/,&/;ta' <<<"$1"; }
sizes="$(with_commas "$(stat -c %s "$dist/sundial.asi")") bytes from GCC"
clang="$bin/../clang/bin/sundial.asi"
[ -f "$clang" ] && sizes="$sizes and $(with_commas "$(stat -c %s "$clang")") from Clang"
grep -qF "$sizes" "$developing" || miss "docs/developing.md does not give the modules' sizes as \"$sizes\""
# "It is 40,989 bytes (at most 256 KiB), and the player's archive ... is 57,415 bytes."
check_size=$(stat -c %s "$dist/sundial-check.exe")
[ "$check_size" -le 262144 ] || miss "sundial-check.exe is $check_size bytes, more than 256 KiB"
player_sizes="is $(with_commas "$check_size") bytes (at most 256 KiB), and the player's archive"
archive_size="is $(with_commas "$(stat -c %s "$dist/sundial-$version.zip")") bytes"
tr '\n' ' ' <"$developing" | grep -qF "$player_sizes" ||
  miss "docs/developing.md does not give the check's size as \"$player_sizes\""
tr '\n' ' ' <"$developing" | grep -qF "the licence $archive_size" ||
  miss "docs/developing.md does not give the player's archive's size as \"$archive_size\""
sizes="$sizes; the check $check_size bytes, the archive ${archive_size#is }"
kit_zip="sundial-tools-$version.zip"
kit_size="\`dist/$kit_zip\` (about $(awk -v b="$(stat -c %s "$dist/$kit_zip")" 'BEGIN { printf "%.1f", b / 1e6 }') MB)"
grep -qF "$kit_size" "$modding" || miss "docs/modding.md does not give the kit's size as \"$kit_size\""

"$run" "$bin/simhost.exe" --help >"$dir/help.txt"
python3 - "$modding" "$dir/help.txt" <<'PY' || missed=1
import re, sys
page = open(sys.argv[1], encoding="utf-8").read()
help_text = open(sys.argv[2], encoding="utf-8").read().replace("\r", "")
# --help: "  Page Up    increase (host key 1017)", after the window's heading.
keys_part = help_text.split("The window's keys are", 1)[1]
listed = set()
for line in keys_part.splitlines():
    m = re.match(r"  (\S.*?)\s{2,}.*\(host keys? ([0-9 +]+)\)$", line)
    if m:
        listed.add((m.group(1), m.group(2)))
# The modder's page's table: "| Up / Down | 1019 / 1020 | ... |", "| Page Up or keypad + | 1017 | ... |".
table = re.search(r"\| Key \| Host key \| Editor request \|\n\|[-|]+\|\n((?:\|.*\|\n)+)", page)
if not table:
    sys.exit("FAIL: docs/modding.md has no table of the window's keys")
stated = set()
for row in table.group(1).splitlines():
    cells = [c.strip() for c in row.strip("|").split("|")]
    if not cells[1]:
        continue  # Escape: no host key
    # The page writes the keypad's minus as a minus sign, --help as a hyphen.
    names = cells[0].replace(" (held)", "").replace("\u2212", "-").split(" / ")
    codes = cells[1].split(" / ")
    if len(names) != len(codes):
        sys.exit(f"FAIL: docs/modding.md's key row {row!r} pairs {len(names)} keys with {len(codes)} host keys")
    for name, code in zip(names, codes):
        for one in name.split(" or "):
            stated.add((one, code))
if stated != listed:
    print("FAIL: docs/modding.md's window keys differ from --help's:")
    for k in sorted(stated - listed):
        print(f"  only in docs/modding.md: {k[0]} (host key {k[1]})")
    for k in sorted(listed - stated):
        print(f"  only in --help: {k[0]} (host key {k[1]})")
    sys.exit(1)
print(f"docs/modding.md's {len(stated)} window keys are --help's")
PY

# The pictures, as the build makes them now: made as make docs makes them,
# bar the window's.
SUNDIAL_BIN="$bin" SUNDIAL_EMULATOR="$run" bash "$source_dir/scripts/docs_pictures.sh" --without-window \
  "$dir/pictures" || fail "scripts/docs_pictures.sh could not make the pictures"
stale() {
  cmp -s "$dir/pictures/$1" "$source_dir/docs/$1" || miss "docs/$1 is not $2 as the build draws it now: make docs remakes it"
}
stale editor.png "the demo's frame"
stale poster.png "the poster"
stale chart.png "the chart of the demo's table"
stale compare.png "the marked poster"
stale compare-chart.png "the chart of a changed table over the demo's"
stale film-first.png "the film's first frame"
stale film-middle.png "the film's middle frame"

exit_if_missed
echo "the documents' module sizes ($sizes), the kit's size ($kit_size), window keys and pictures hold"
