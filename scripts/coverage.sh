#!/usr/bin/env bash
# The share of the module's lines that the suite runs, and the lines it
# never runs, from the coverage build (build/coverage): every entry but the
# checks of the shipped files runs there, each writing its counts into a
# folder of its own (GCOV_PREFIX, tests/CMakeLists.txt); the entries are then
# read one at a time and their reports added up, since the module is loaded
# many times in each (a pinned copy writes its counts when its process ends)
# and the entries run side by side.
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$PWD
build=$source_dir/build/coverage
report=$build/coverage.txt
# The checks of the shipped file itself: its size, its bytes, the archive
# and its symbols, which the coverage build does not make as shipped.
SHIPPED_CHECKS='^(product_pe\..*|package_zip|readme_figures|symbols_addr2line)$'

rm -rf "$build/counts" "$build/reports"
find "$build/src" -name '*.gcda' -delete
status=0
ctest --preset coverage --parallel "$(nproc)" -E "$SHIPPED_CHECKS" || status=$?

mkdir -p "$build/reports"
tracefiles=()
for entry in "$build"/counts/*/; do
  name=$(basename "$entry")
  counts="$entry${build#/}"
  [ -d "$counts" ] || continue
  tar -C "$counts" -cf - . | tar -C "$build" -xf -
  gcovr --gcov-executable i686-w64-mingw32-gcov -r "$source_dir" --object-directory "$build/src" \
    --filter 'src/' --exclude 'src/testaccess/' --json "$build/reports/$name.json" "$build/src"
  find "$build/src" -name '*.gcda' -delete
  tracefiles+=(--add-tracefile "$build/reports/$name.json")
done
[ ${#tracefiles[@]} -gt 0 ] || { echo "coverage: no entry wrote counts" >&2; exit 1; }
gcovr -r "$source_dir" "${tracefiles[@]}" --txt "$report" --html-details "$build/coverage.html"
gcovr -r "$source_dir" "${tracefiles[@]}" --branches --txt "$build/coverage-branches.txt"
cat "$report"
echo "branch outcomes taken: $(awk '/^TOTAL/ {print $4 " (" $3 " of " $2 ")"}' "$build/coverage-branches.txt"), by file in $build/coverage-branches.txt"
echo "coverage: the module's lines under the suite, from ${#tracefiles[@]} entries; $report lists the lines no test runs" \
  "(\"Missing\"), $build/coverage.html shows them in the source"
[ "$status" -eq 0 ] || echo "coverage: some entries failed (above); their counts are included as far as they ran" >&2
exit "$status"
