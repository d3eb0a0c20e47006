#!/usr/bin/env bash
# The editor hook set as a disassembler reads the host's code once the module
# has loaded in build 1: the host's per-frame call reaches the module's frame
# update, the drawing path's short branch leads to the jump site, and the
# jump there reaches the overlay trampoline. The test program dumps the host
# code and the module's routine addresses; objdump decodes the dump.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/script.bash"
needs bin=SUNDIAL_BIN run=SUNDIAL_EMULATOR
limit_runs 300
scratch_folder dir

# Wine shows the Linux file system as drive Z:.
if ! SUNDIAL_DUMP_DIR="Z:$dir" "$run" "$bin/sundial_tests.exe" \
    --gtest_filter=ModuleEntry.DumpOfThePatchedSitesHoldsTheBranches >"$dir/run.log" 2>&1; then
  cat "$dir/run.log"
  fail "the dump did not run"
fi
[ -s "$dir/routines.txt" ] || fail "no routine addresses written"

address_of() { awk -v name="$1" '$1 == name { sub(/^0x/, "", $2); sub(/\r$/, "", $2); print $2 }' "$dir/routines.txt"; }

# "  48e49b:\te8 .. .. .. ..\tcall   0x6218..." -> "call 0x6218..."
instruction_at() {
  i686-w64-mingw32-objdump -D -b binary -m i386 --adjust-vma="0x$(address_of "$1")" "$dir/$2" |
    awk -v at="$3:" '$1 == at { sub(/^[^\t]*\t[^\t]*\t/, ""); gsub(/ +/, " "); print; exit }'
}

expect() {
  local what="$1" seen="$2" wanted="$3"
  [ "$seen" = "$wanted" ] || fail "$what decodes to '$seen', expected '$wanted'"
  echo "$what: $seen"
}

expect "0x48e49b" "$(instruction_at update_path update_path.bin 48e49b)" "call 0x$(address_of EditorFrameUpdate)"
expect "0x48e416" "$(instruction_at draw_path draw_path.bin 48e416)" "jmp 0x48e464"
expect "0x48e464" "$(instruction_at draw_path draw_path.bin 48e464)" "jmp 0x$(address_of OverlayTrampoline)"
