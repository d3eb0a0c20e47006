#!/usr/bin/env bash
# Two builds of the same sources in two fresh folders of different names and
# depths give the same sundial.asi, the same sundial-check.exe, the same
# symbols and the same release archive, byte for byte, and neither build's
# folder is named in the module, the check or their symbols. Module-only configures keep it quick.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/script.bash"
needs source_dir=SUNDIAL_SOURCE version=SUNDIAL_VERSION
scratch_folder dir

zip="sundial-$version.zip"

# folder: a copy of the sources there, configured and built for the module alone.
build_in() {
  local tree="$1"
  mkdir -p "$tree"
  tar -C "$source_dir" --exclude=./build --exclude=./dist --exclude=./.git -cf - . | tar -C "$tree" -xf -
  cmake -S "$tree" -B "$tree/build" -G Ninja --toolchain "$tree/cmake/i686-mingw-gcc.cmake" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSUNDIAL_MODULE_ONLY=ON >"$tree.log" 2>&1 &&
    cmake --build "$tree/build" >>"$tree.log" 2>&1 || { cat "$tree.log"; return 1; }
}
first="$dir/first"
second="$dir/another/build-of-the-same-commit"
build_in "$first" &
first_build=$!
build_in "$second" || fail "the build in $second failed"
wait "$first_build" || fail "the build in $first failed"

for file in bin/sundial.asi bin/sundial.asi.debug bin/sundial-check.exe bin/sundial-check.exe.debug "$zip"; do
  cmp "$first/build/$file" "$second/build/$file" || fail "$file differs between the two builds"
  echo "same bytes in both builds: $file ($(stat -c %s "$first/build/$file") bytes)"
done

# Neither the module nor its symbols name the folder they were built in.
for tree in "$first" "$second"; do
  for file in bin/sundial.asi bin/sundial.asi.debug bin/sundial-check.exe bin/sundial-check.exe.debug; do
    if grep -qaF "$dir" "$tree/build/$file"; then fail "$file names its build folder $tree"; fi
  done
done
echo "no build folder named in sundial.asi, sundial-check.exe or their symbols"
