#!/usr/bin/env bash
# The shipped plug-in: a 32-bit PE DLL that exports no name and no ordinal
# and imports only system DLLs (the C++ runtime, libgcc and winpthread are
# linked in). Pass the file to check, or let the test's environment name it.
set -euo pipefail
asi="${1:-${SUNDIAL_DIST:?}/sundial.asi}"
headers="$(i686-w64-mingw32-objdump -p "$asi")"

fail() { echo "FAIL: $asi: $*"; exit 1; }

grep -q "file format pei-i386" <<<"$headers" || fail "not a PE32 i386 image"
grep -qE "^Magic\s+010b\s+\(PE32\)" <<<"$headers" || fail "not PE32"
flags=$(awk '/^Characteristics/ {print $2; exit}' <<<"$headers")
(( (flags & 0x2000) != 0 )) || fail "characteristics $flags lack the DLL flag"

# The linker may still write an empty export directory; it must count no
# address and no name, and list nothing.
if grep -q "There is an export table" <<<"$headers"; then
  counts=$(sed -n '/^Number in:/,/^Table Addresses/p' <<<"$headers")
  grep -qE "Export Address Table\s+00000000" <<<"$counts" || fail "export addresses: $counts"
  grep -qE "\[Name Pointer/Ordinal\] Table\s+00000000" <<<"$counts" || fail "export names: $counts"
  listed=$(sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/p;/^Export Address Table -- Ordinal Base/,/^$/p' \
    <<<"$headers" | grep -E '^\s+\[' || true)
  [ -z "$listed" ] || fail "exports listed: $listed"
fi

imports=$(grep "DLL Name:" <<<"$headers" | awk '{print toupper($3)}' | sort -u)
for dll in $imports; do
  case "$dll" in
    KERNEL32.DLL|USER32.DLL|MSVCRT.DLL) ;;
    *) fail "imports a non-system DLL: $dll" ;;
  esac
done
echo "$(basename "$asi"): PE32 i386 DLL, no exported name or ordinal, imports $(echo $imports)"
