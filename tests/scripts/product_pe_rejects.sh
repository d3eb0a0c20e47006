#!/usr/bin/env bash
# product_pe.sh turns down what the shipped plug-in must not be: small DLLs
# built here the way the module is (stripped, with a debug link), each with
# one fault, must fail it and be named for that fault. A clean one passes, so
# the faults and not the build are what fails.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT

fail() { echo "FAIL: $*"; exit 1; }

# The clean DLL; WITH_THREAD and WITH_EXPORT each add one fault.
cat >"$dir/dll.c" <<'EOF'
#include <windows.h>
#ifdef WITH_THREAD
static DWORD WINAPI Work(LPVOID p) { return p != 0; }
#endif
#ifdef WITH_EXPORT
__declspec(dllexport) int Visible(void) { return 1; }
#endif
BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  (void)instance; (void)reason; (void)reserved;
#ifdef WITH_THREAD
  if (reason == DLL_PROCESS_ATTACH) CreateThread(0, 0, Work, 0, 0, 0);
#endif
  return TRUE;
}
EOF

# name [compiler and linker options]: name.dll from dll.c, stripped, its
# symbols beside it.
build() {
  local name="$1"
  shift
  i686-w64-mingw32-gcc-posix -O2 -g -shared -static-libgcc "$@" -o "$dir/$name.dll" "$dir/dll.c"
  (cd "$dir" && i686-w64-mingw32-objcopy --only-keep-debug "$name.dll" "$name.dll.debug" &&
    i686-w64-mingw32-objcopy --strip-all --add-gnu-debuglink="$name.dll.debug" "$name.dll")
}
build plain -Wl,--exclude-all-symbols
build thread -DWITH_THREAD -Wl,--exclude-all-symbols
build export -DWITH_EXPORT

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
