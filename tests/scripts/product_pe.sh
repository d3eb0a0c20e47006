#!/usr/bin/env bash
# The shipped plug-in: a 32-bit PE DLL of at most 64 KiB that exports no name
# and no ordinal, carries no debug sections but a debug link to its symbols,
# and imports only functions that its own code or the C runtime calls. Pass
# the file to check, or let the test's environment name it.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/python.bash"
[ -n "${1:-}" ] || needs SUNDIAL_DIST
asi="${1:-$SUNDIAL_DIST/sundial.asi}"
headers="$(i686-w64-mingw32-objdump -p "$asi")"
sections="$(i686-w64-mingw32-objdump -h "$asi")"

fail_prefix="$asi: "

grep -q "file format pei-i386" <<<"$headers" || fail "not a PE32 i386 image"
grep -qE "^Magic\s+010b\s+\(PE32\)" <<<"$headers" || fail "not PE32"
flags=$(awk '/^Characteristics/ {print $2; exit}' <<<"$headers")
(( (flags & 0x2000) != 0 )) || fail "characteristics $flags lack the DLL flag"

size=$(stat -c %s "$asi")
(( size <= 65536 )) || fail "$size bytes, more than 65536"
if grep -qE "^\s*[0-9]+ \.debug_" <<<"$sections"; then
  fail "debug sections left in: $(awk '/ \.debug_/ {printf "%s ", $2}' <<<"$sections")"
fi
grep -qE "^\s*[0-9]+ \.gnu_debuglink " <<<"$sections" || fail "no debug link to its symbols"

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

# Every function the module may import, by DLL. Nothing else: no thread,
# semaphore, TLS-allocation, exception-handler or debugger function.
allowed_KERNEL32=(
  # the module: looking at host memory and patching its code, the
  # time-cycle file's atomic save and its backup
  VirtualProtect VirtualQuery FlushInstructionCache GetCurrentProcess
  # staying mapped while the host's code leads into the module
  GetModuleHandleExW
  CopyFileA MoveFileExA DeleteFileA GetFileAttributesA SetFileAttributesA GetLastError
  # the C runtime: start-up, its thread-exit list, run-time relocations,
  # the unwind-table hand-over to a libgcc DLL in the process, and the
  # multibyte conversions and locale of its formatted print
  InitializeCriticalSection DeleteCriticalSection EnterCriticalSection LeaveCriticalSection
  TlsGetValue Sleep GetModuleHandleA GetModuleHandleW GetProcAddress LoadLibraryA FreeLibrary
  IsDBCSLeadByteEx MultiByteToWideChar WideCharToMultiByte
)
allowed_USER32=(
  # Print Screen and the tweak keys
  GetAsyncKeyState
)
allowed_MSVCRT=(
  # the module: files, texts, the calendar time, its assertion
  fopen fclose fwrite fputs fputc fflush ferror setvbuf remove
  memcpy memset strlen strncmp strchr _time64 _assert
  # the C runtime: start-up and exit lists, stdio locks, formatted print
  _initterm _amsg_exit abort _lock _unlock _iob _errno __mb_cur_max
  malloc calloc realloc free vfprintf localeconv setlocale strerror atoi wcslen
)

# "DLL Name: KERNEL32.dll" heads the list of that DLL's functions, one a line:
# "\t1303cc\t  172  CopyFileA". imports holds one line a function: "KERNEL32 CopyFileA".
imports=$(awk '
  /DLL Name:/ { dll = toupper($3); sub(/\.DLL$/, "", dll); next }
  /^\t[0-9a-f]+\t/ && dll != "" { print dll, $NF }
  /^$/ { dll = "" }' <<<"$headers")
outside=$(while read -r dll function; do
    case "$dll" in
      KERNEL32) list=" ${allowed_KERNEL32[*]} " ;;
      USER32) list=" ${allowed_USER32[*]} " ;;
      MSVCRT) list=" ${allowed_MSVCRT[*]} " ;;
      *) echo "$dll.dll (not a system DLL)"; continue ;;
    esac
    [[ "$list" == *" $function "* ]] || echo "$dll!$function"
  done <<<"$imports")
[ -z "$outside" ] || fail "imports outside the allowed list: $(echo $outside)"

# Static initialisation runs before the entry: the runtime walks the list
# of constructors word by word from __CTOR_LIST__ (a -1, the entries, a 0)
# and calls each entry. It is walked here the same way, in the shipped
# bytes, with the symbols kept beside the module: every word the walk would
# call must be a routine of the module, and every object's .ctors must be
# among the words it reaches. A list read out of step makes the module fault
# on load, before its entry runs.
python_with pefile python3-pefile
[ -f "$asi.debug" ] || fail "no $asi.debug beside it: its symbols are needed to find the constructor list"
lists=$("$python" - "$asi" <(i686-w64-mingw32-nm "$asi.debug") <<'EOF'
import sys
import pefile

pe = pefile.PE(sys.argv[1], fast_load=True)
base = pe.OPTIONAL_HEADER.ImageBase
symbols = {}   # name -> address
routines = set()
contributions = {".ctors": set(), ".dtors": set()}  # each object's part of a list
for line in open(sys.argv[2]):
    parts = line.split()
    if len(parts) != 3:
        continue
    address, kind, name = int(parts[0], 16), parts[1], parts[2]
    symbols.setdefault(name, address)
    if kind in "Tt" and not name.startswith("."):
        routines.add(address)
    for section in contributions:
        if name == section or name.startswith(section + "."):
            contributions[section].add(address)

text = next(s for s in pe.sections if s.Name.rstrip(b"\0") == b".text")
text_end = base + text.VirtualAddress + text.Misc_VirtualSize

def word(address):
    return int.from_bytes(pe.get_data(address - base, 4), "little")

failures, summary = [], []
for label, symbol, section in (("constructor", "__CTOR_LIST__", ".ctors"), ("destructor", "__DTOR_LIST__", ".dtors")):
    if symbol not in symbols:
        failures.append(f"no {symbol} among the symbols")
        continue
    start = symbols[symbol]
    if start % 4:
        failures.append(f"the {label} list at {start:#x} is not 4-aligned")
    if word(start) != 0xFFFFFFFF:
        failures.append(f"the {label} list at {start:#x} starts with {word(start):#x}, not -1")
    entries, at = [], start + 4
    while at + 4 <= text_end and word(at) != 0:
        entries.append(word(at))
        at += 4
    if at + 4 > text_end:
        failures.append(f"the {label} list at {start:#x} has no end within the code")
    strays = [e for e in entries if e not in routines]
    if strays:
        failures.append(f"the {label} list at {start:#x} would call {', '.join(hex(e) for e in strays)}, "
                        "which are not routines of the module")
    missed = sorted(a for a in contributions[section] if not (start + 4 <= a < at and (a - start) % 4 == 0))
    if missed:
        failures.append(f"the {label} walk from {start:#x} misses the entries at {', '.join(hex(a) for a in missed)}")
    summary.append(f"{len(entries)} {label}s")

if failures:
    print("; ".join(failures))
    sys.exit(1)
print(" and ".join(summary) + " where the runtime walks them")
EOF
) || fail "its static initialisation would not run: $lists"

count=$(grep -c . <<<"$imports" || true)
dlls=$(cut -d' ' -f1 <<<"$imports" | sort -u | sed 's/$/.DLL/')
echo "$(basename "$asi"): PE32 i386 DLL, $size bytes, no exported name or ordinal," \
  "imports $count functions of $(echo $dlls), all on the allowed list; $lists"
