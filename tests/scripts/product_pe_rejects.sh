#!/usr/bin/env bash
# product_pe.sh turns down what the shipped plug-in must not be: small DLLs
# built here the way the module is (stripped, with a debug link), each with
# one fault, must fail it and be named for that fault: a thread import, an
# export, debug sections left in, a constructor list that the runtime would
# read out of step. A clean
# one passes, so the faults and not the build are what fails.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/script.bash"
needs bin=SUNDIAL_BIN
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
scratch_folder dir

# The clean DLL; WITH_THREAD and WITH_EXPORT each add one fault.
cat >"$dir/dll.c" <<'EOF'
#include <windows.h>
#ifdef WITH_THREAD
static DWORD WINAPI Work(LPVOID p) { return p != 0; }
#endif
#ifdef WITH_EXPORT
__declspec(dllexport) int Visible(void) { return 1; }
#endif
/* A static constructor, as the module's are, and code of an odd length that
   the linker places last before the constructor list. */
int started;
__attribute__((constructor)) static void Start(void) { started = 1; }
__asm__(".section .gnu.linkonce.t.odd,\"x\"\n\tret\n\t.text");
BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  (void)instance; (void)reason; (void)reserved;
#ifdef WITH_THREAD
  if (reason == DLL_PROCESS_ATTACH) CreateThread(0, 0, Work, 0, 0, 0);
#endif
  return TRUE;
}
EOF

# name [compiler and linker options]: name.dll from dll.c, stripped, its
# symbols beside it. Compiled by Clang, whose assembler leaves a code
# section as long as its code (GCC's pads it to four bytes), and linked by
# the C driver as the module is.
build() {
  local name="$1"
  shift
  clang --target=i686-w64-mingw32 -Qunused-arguments -O2 -g -c "$@" -o "$dir/$name.o" "$dir/dll.c"
  i686-w64-mingw32-gcc-posix -shared -static-libgcc "$@" -o "$dir/$name.dll" "$dir/$name.o"
  (cd "$dir" && i686-w64-mingw32-objcopy --only-keep-debug "$name.dll" "$name.dll.debug" &&
    i686-w64-mingw32-objcopy --strip-all --add-gnu-debuglink="$name.dll.debug" "$name.dll")
}
# The module's linker script, as the build made it; without it, the
# linker's own script starts the constructor list right after the odd code.
script="$bin/../module.ld"
[ -f "$script" ] || fail "no $script: configure the build first"
build plain -Wl,--exclude-all-symbols -Wl,-T,"$script"
build thread -DWITH_THREAD -Wl,--exclude-all-symbols -Wl,-T,"$script"
build export -DWITH_EXPORT -Wl,-T,"$script"
build misplaced -Wl,--exclude-all-symbols
# The clean DLL with a debug section left in: linked again, stripped of all
# but that one (the whole debug information would make it too large).
i686-w64-mingw32-gcc-posix -shared -static-libgcc -Wl,--exclude-all-symbols -Wl,-T,"$script" \
  -o "$dir/unstripped.dll" "$dir/plain.o"
(cd "$dir" && i686-w64-mingw32-objcopy --only-keep-debug unstripped.dll unstripped.dll.debug &&
  i686-w64-mingw32-objcopy --strip-all --keep-section=.debug_abbrev \
    --add-gnu-debuglink=unstripped.dll.debug unstripped.dll)

bash "$here/product_pe.sh" "$dir/plain.dll" >"$dir/plain.log" 2>&1 || { cat "$dir/plain.log"; fail "a clean DLL failed"; }
echo "passes: $(cat "$dir/plain.log")"

# name, the text its failure must hold
expect_failure() {
  local out
  if out=$(bash "$here/product_pe.sh" "$dir/$1.dll" 2>&1); then
    fail "$1.dll passed: $out"
  fi
  grep -qF "$2" <<<"$out" || fail "$1.dll failed for another reason: $out"
  echo "fails: $out"
}
expect_failure thread "imports outside the allowed list: KERNEL32!CreateThread"
expect_failure export "export addresses"
expect_failure unstripped "debug sections left in: .debug_abbrev"
expect_failure misplaced "its static initialisation would not run: the constructor list at"
