#!/usr/bin/env bash
# A crash address in the shipped module resolves with the symbols kept
# beside it: the module's debug link names sundial.asi.debug with that file's
# checksum, and addr2line turns an address inside EditorFrameUpdate into the
# routine and its source file and line, as docs/developing.md tells a developer to.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/script.bash"
needs dist=SUNDIAL_DIST source_dir=SUNDIAL_SOURCE
asi="$dist/sundial.asi"
debug="$dist/sundial.asi.debug"
scratch_folder dir

[ -s "$debug" ] || fail "$debug is missing"

# .gnu_debuglink: the file name, zero-padded to four bytes, then its CRC-32
# (dumped from a copy: objcopy without an output file rewrites its input).
i686-w64-mingw32-objcopy --dump-section .gnu_debuglink="$dir/link" "$asi" "$dir/copy" || fail "$asi has no debug link"
python3 - "$dir/link" "$debug" <<'EOF'
import struct, sys, zlib
link = open(sys.argv[1], "rb").read()
name = link[:link.index(b"\0")].decode()
crc, = struct.unpack("<I", link[-4:])
want = zlib.crc32(open(sys.argv[2], "rb").read()) & 0xFFFFFFFF
if name != "sundial.asi.debug" or crc != want:
    sys.exit(f"FAIL: debug link names {name!r} with CRC {crc:08x}; sundial.asi.debug has {want:08x}")
print(f"debug link: {name}, CRC {crc:08x} matches")
EOF

# The module and its symbols describe one image: same base, same code section.
base_of() { i686-w64-mingw32-objdump -p "$1" | awk '/^ImageBase/ {print $2}'; }
text_of() { i686-w64-mingw32-objdump -h "$1" | awk '$2 == ".text" {print $3, $4}'; }
[ "$(base_of "$asi")" = "$(base_of "$debug")" ] || fail "image bases differ: $(base_of "$asi") and $(base_of "$debug")"
[ "$(text_of "$asi")" = "$(text_of "$debug")" ] || fail "code sections differ: $(text_of "$asi") and $(text_of "$debug")"

# An address a few instructions into the routine, as a crash report gives it.
start=$(i686-w64-mingw32-nm "$debug" | awk '$3 ~ /EditorFrameUpdate/ && !n++ {print $1}')
[ -n "$start" ] || fail "no EditorFrameUpdate in $debug"
address=$(printf '0x%x' $((0x$start + 0x10)))
resolved=$(i686-w64-mingw32-addr2line -f -e "$debug" "$address")
routine=$(sed -n 1p <<<"$resolved")
line=$(sed -n 2p <<<"$resolved")
[[ "$routine" == *EditorFrameUpdate* ]] || fail "$address resolves to routine '$routine'"
# Paths stand as from the repository root: "./src/...".
[[ "$line" =~ ^(\./)?src/timecycle/frame_update\.cpp:[0-9]+$ ]] || fail "$address resolves to '$line'"
# The path is the repository's own, and the line lies within that file.
file=${line%:*}
source="$source_dir/${file#./}"
number=${line##*:}
[ -f "$source" ] || fail "$address resolves to '$line', which is no file of the repository"
(( number > 0 && number <= $(wc -l <"$source") )) || fail "$address resolves to line $number of $file"
echo "addr2line -f -e sundial.asi.debug $address: $routine at $line"
