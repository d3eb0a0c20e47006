#!/usr/bin/env bash
# A caller that drops a PatchStatus does not build, with the module's
# compiler and warnings as errors: the status says whether host code was
# written. Dropping it in the open, as the routines without a result do,
# builds.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/script.bash"
needs bin=SUNDIAL_BIN source_dir=SUNDIAL_SOURCE
cxx=$(sed -n 's/^set(CMAKE_CXX_COMPILER "\(.*\)")$/\1/p' "$bin"/../CMakeFiles/*/CMakeCXXCompiler.cmake | head -1)
[ -x "$cxx" ] || fail "no C++ compiler named in the build's CMakeFiles"
scratch_folder work

# compiles BODY: a caller with BODY builds against the module's patch header.
compiles() {
  printf '#include "patch/patch.h"\nvoid Caller() { %s }\n' "$1" >"$work/caller.cpp"
  "$cxx" -std=c++20 -fsyntax-only -Wall -Werror -I"$source_dir/src" "$work/caller.cpp" 2>"$work/errors"
}
compiles '(void)WritePatch(BytePatch(0x401000, 0x90), nullptr);' ||
  fail "a call that drops the status in the open does not build: $(head -1 "$work/errors")"
for call in 'WritePatch(BytePatch(0x401000, 0x90), nullptr);' 'ApplyPatchSet({BytePatch(0x401000, 0x90)});'; do
  ! compiles "$call" || fail "a call that drops the status builds: $call"
  grep -q "PatchStatus" "$work/errors" || fail "$call is refused for another reason: $(head -1 "$work/errors")"
done
echo "a dropped PatchStatus is refused; one dropped in the open builds"
