"""The shipped plug-in: a 32-bit PE DLL of at most 64 KiB that exports no
name and no ordinal, carries no debug sections but a debug link to its
symbols, imports only functions that its own code or the C runtime calls,
and whose constructor list the runtime walks in step.

product_pe.py MODULE: the headers are read with pefile; the symbols, which
pefile does not read, come from nm on MODULE.debug beside it. Each failure
is one line on stderr, "FAIL: MODULE: what", and exit code 1; a pass is one
line on stdout that sums the module up.
"""
import os
import subprocess
import sys

import pefile

MAX_SIZE = 65536
MACHINE_I386 = 0x14C
MAGIC_PE32 = 0x10B
DLL_FLAG = 0x2000

# Every function the module may import, by DLL. Nothing else: no thread,
# semaphore, TLS-allocation, exception-handler or debugger function.
ALLOWED = {
    "KERNEL32": [
        # the module: looking at host memory and patching its code, the
        # time-cycle file's atomic save and its backup
        "VirtualProtect", "VirtualQuery", "FlushInstructionCache", "GetCurrentProcess",
        # staying mapped while the host's code leads into the module
        "GetModuleHandleExW",
        "CopyFileA", "MoveFileExA", "DeleteFileA", "GetFileAttributesA", "SetFileAttributesA", "GetLastError",
        # the C runtime: start-up, its thread-exit list, run-time relocations,
        # the unwind-table hand-over to a libgcc DLL in the process, and the
        # multibyte conversions and locale of its formatted print
        "InitializeCriticalSection", "DeleteCriticalSection", "EnterCriticalSection", "LeaveCriticalSection",
        "TlsGetValue", "Sleep", "GetModuleHandleA", "GetModuleHandleW", "GetProcAddress", "LoadLibraryA",
        "FreeLibrary",
        "IsDBCSLeadByteEx", "MultiByteToWideChar", "WideCharToMultiByte",
    ],
    "USER32": [
        # Print Screen and the tweak keys
        "GetAsyncKeyState",
    ],
    "MSVCRT": [
        # the module: files, texts, the calendar time, its assertion
        "fopen", "fclose", "fwrite", "fputs", "fputc", "fflush", "ferror", "setvbuf", "remove",
        "memcpy", "memset", "strlen", "strncmp", "strchr", "_time64", "_assert",
        # the C runtime: start-up and exit lists, stdio locks, formatted print
        "_initterm", "_amsg_exit", "abort", "_lock", "_unlock", "_iob", "_errno", "__mb_cur_max",
        "malloc", "calloc", "realloc", "free", "vfprintf", "localeconv", "setlocale", "strerror", "atoi",
        "wcslen",
    ],
}


class Refused(Exception):
    """What the module must not be; its text is the failure's."""


def section_name(pe, section):
    """A section's name; a longer one than eight letters, such as
    .gnu_debuglink, stands in the COFF string table, its header holding
    "/OFFSET"."""
    name = section.Name.rstrip(b"\0")
    if name.startswith(b"/") and name[1:].isdigit():
        table = pe.FILE_HEADER.PointerToSymbolTable + 18 * pe.FILE_HEADER.NumberOfSymbols
        start = table + int(name[1:])
        name = pe.__data__[start:pe.__data__.find(b"\0", start)]
    return name.decode("latin-1")


def check_headers(pe, size):
    if pe.FILE_HEADER.Machine != MACHINE_I386:
        raise Refused("not a PE32 i386 image")
    if pe.OPTIONAL_HEADER.Magic != MAGIC_PE32:
        raise Refused("not PE32")
    flags = pe.FILE_HEADER.Characteristics
    if not flags & DLL_FLAG:
        raise Refused(f"characteristics {flags:#x} lack the DLL flag")
    if size > MAX_SIZE:
        raise Refused(f"{size} bytes, more than {MAX_SIZE}")
    names = [section_name(pe, s) for s in pe.sections]
    debug = [n for n in names if n.startswith(".debug_")]
    if debug:
        raise Refused(f"debug sections left in: {' '.join(debug)}")
    if ".gnu_debuglink" not in names:
        raise Refused("no debug link to its symbols")


def check_exports(pe):
    """The linker may still write an empty export directory; it must count no
    address and no name, and list nothing."""
    exports = getattr(pe, "DIRECTORY_ENTRY_EXPORT", None)
    if exports is None:
        return
    if exports.struct.NumberOfFunctions:
        raise Refused(f"export addresses: {exports.struct.NumberOfFunctions}, not 0")
    if exports.struct.NumberOfNames:
        raise Refused(f"export names: {exports.struct.NumberOfNames}, not 0")
    if exports.symbols:
        listed = [e.name.decode() if e.name else f"ordinal {e.ordinal}" for e in exports.symbols]
        raise Refused(f"exports listed: {' '.join(listed)}")


def check_imports(pe):
    """Returns the imports, one (DLL, function) a function, DLL without .dll."""
    imports, outside = [], []
    for entry in getattr(pe, "DIRECTORY_ENTRY_IMPORT", []):
        dll = entry.dll.decode().upper()
        dll = dll[:-4] if dll.endswith(".DLL") else dll
        for function in entry.imports:
            name = function.name.decode() if function.name else f"ordinal {function.ordinal}"
            imports.append((dll, name))
            if dll not in ALLOWED:
                outside.append(f"{dll}.dll (not a system DLL)")
            elif name not in ALLOWED[dll]:
                outside.append(f"{dll}!{name}")
    if outside:
        raise Refused(f"imports outside the allowed list: {' '.join(outside)}")
    return imports


def read_symbols(debug_file):
    """nm's lines "66241390 T _DllMain@12": the first address of each name,
    the addresses of routines, and each object's part of the constructor and
    destructor lists (sections .ctors and .ctors.NNNNN)."""
    listing = subprocess.run(["i686-w64-mingw32-nm", debug_file], capture_output=True, text=True)
    if listing.returncode != 0:
        raise Refused(f"nm cannot read {debug_file}: {listing.stderr.strip()}")
    symbols, routines = {}, set()
    contributions = {".ctors": set(), ".dtors": set()}
    for line in listing.stdout.splitlines():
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
    return symbols, routines, contributions


def check_static_initialisation(pe, debug_file):
    """Static initialisation runs before the entry: the runtime walks the list
    of constructors word by word from __CTOR_LIST__ (a -1, the entries, a 0)
    and calls each entry. It is walked here the same way, in the shipped
    bytes, with the symbols kept beside the module: every word the walk would
    call must be a routine of the module, and every object's .ctors must be
    among the words it reaches. A list read out of step makes the module
    fault on load, before its entry runs. Returns what the walks found."""
    if not os.path.isfile(debug_file):
        raise Refused(f"no {debug_file} beside it: its symbols are needed to find the constructor list")
    symbols, routines, contributions = read_symbols(debug_file)
    base = pe.OPTIONAL_HEADER.ImageBase
    text = next(s for s in pe.sections if s.Name.rstrip(b"\0") == b".text")
    text_end = base + text.VirtualAddress + text.Misc_VirtualSize

    def word(address):
        try:
            return int.from_bytes(pe.get_data(address - base, 4), "little")
        except pefile.PEFormatError:
            # Symbols of another build of it, say.
            raise Refused(f"its static initialisation would not run: {address:#x}, where {debug_file} "
                          "puts a list, is outside the module")

    failures, summary = [], []
    for label, symbol, section in (("constructor", "__CTOR_LIST__", ".ctors"),
                                   ("destructor", "__DTOR_LIST__", ".dtors")):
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
        raise Refused("its static initialisation would not run: " + "; ".join(failures))
    return " and ".join(summary) + " where the runtime walks them"


def main(module):
    try:
        size = os.stat(module).st_size
        try:
            pe = pefile.PE(module, fast_load=True)
        except pefile.PEFormatError:
            raise Refused("not a PE32 i386 image")
        pe.parse_data_directories(directories=[pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_EXPORT"],
                                               pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_IMPORT"]])
        check_headers(pe, size)
        check_exports(pe)
        imports = check_imports(pe)
        walks = check_static_initialisation(pe, module + ".debug")
    except (Refused, OSError) as refusal:
        print(f"FAIL: {module}: {refusal}", file=sys.stderr)
        return 1
    dlls = " ".join(sorted({dll + ".DLL" for dll, _ in imports}))
    print(f"{os.path.basename(module)}: PE32 i386 DLL, {size} bytes, no exported name or ordinal, "
          f"imports {len(imports)} functions of {dlls}, all on the allowed list; {walks}")
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: product_pe.py MODULE")
    sys.exit(main(sys.argv[1]))
