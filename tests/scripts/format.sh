#!/usr/bin/env bash
# Every C and C++ file of the project is laid out as .clang-format says, by
# the formatter at the version the project pins (the bootstrap installs it),
# so that a layout is never a matter of who touched the file last. A file
# that differs fails the suite, named with the command that mends it; hand-laid
# tables stand between "// clang-format off" and "// clang-format on".
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/script.bash"
needs source_dir=SUNDIAL_SOURCE
formatter=clang-format-14
command -v "$formatter" >/dev/null || fail "$formatter is missing: scripts/bootstrap.sh installs it"
cd "$source_dir"
differ=()
while IFS= read -r -d '' file; do
  "$formatter" --dry-run -Werror "$file" >/dev/null 2>&1 || differ+=("$file")
done < <(find src simhost tests bench -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) -print0 | sort -z)
[ ${#differ[@]} -eq 0 ] ||
  fail "${#differ[@]} files are not laid out as .clang-format says; $formatter -i FILE mends each: ${differ[*]}"
echo "every C and C++ file is laid out as .clang-format says ($formatter)"
