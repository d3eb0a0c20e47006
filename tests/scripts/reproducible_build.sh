#!/usr/bin/env bash
# Two builds of the same sources in two fresh folders of different names and
# depths give the same sundial.asi, the same sundial-check.exe, the same
# symbols, the same release archive and the same modder's kit with its
# programs' symbols, byte for byte, and neither build's folder is named in any of them. Only the two
# archives' targets are built, without the second compiler's module.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/script.bash"
needs source_dir=SUNDIAL_SOURCE version=SUNDIAL_VERSION
scratch_folder dir

zip="sundial-$version.zip"
kit="sundial-tools-$version.zip"

# folder: a copy of the sources there, configured and built for the two archives.
build_in() {
  local tree="$1"
  mkdir -p "$tree"
  tar -C "$source_dir" --exclude=./build --exclude=./dist --exclude=./.git -cf - . | tar -C "$tree" -xf -
  cmake -S "$tree" -B "$tree/build" -G Ninja --toolchain "$tree/cmake/i686-mingw-gcc.cmake" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSUNDIAL_DIST=OFF -DSUNDIAL_WITH_CLANG=OFF >"$tree.log" 2>&1 &&
    cmake --build "$tree/build" --target sundial_package sundial_kit >>"$tree.log" 2>&1 ||
    { cat "$tree.log"; return 1; }
}
first="$dir/first"
second="$dir/another/build-of-the-same-commit"
build_in "$first" &
first_build=$!
build_in "$second" || fail "the build in $second failed"
wait "$first_build" || fail "the build in $first failed"

built=(bin/sundial.asi bin/sundial.asi.debug bin/sundial-check.exe bin/sundial-check.exe.debug "$zip" "$kit" kit-symbols/sundial-tools.exe.debug
  kit-symbols/sundial-window.exe.debug kit-symbols/sundial-tools.dll.debug)
for file in "${built[@]}"; do
  cmp "$first/build/$file" "$second/build/$file" || fail "$file differs between the two builds"
  echo "same bytes in both builds: $file ($(stat -c %s "$first/build/$file") bytes)"
done

# None of them names the folder it was built in (the kit's programs, packed,
# are looked at as they stand in the build's kit folder).
for tree in "$first" "$second"; do
  for file in "${built[@]}" kit/sundial-tools.exe kit/sundial-window.exe kit/sundial-tools.dll; do
    if grep -qaF "$dir" "$tree/build/$file"; then fail "$file names its build folder $tree"; fi
  done
done
echo "no build folder named in the module, the check, the kit's programs or their symbols"
