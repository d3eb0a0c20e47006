#!/usr/bin/env bash
# A save onto a full disk: the test program runs under a file size limit, so
# that writes past it fail as they do on a full disk (SIGXFSZ ignored: the
# write reports the error instead of ending the program).
set -euo pipefail
: "${SUNDIAL_BIN:?}" "${SUNDIAL_EMULATOR:?}"
limit_kib=8

# Outside the limit first: this creates the Wine prefix if need be, and the
# Wine server it starts (which keeps the prefix's files) is still there when
# the limited run connects to it, so only the test program runs limited.
"$SUNDIAL_EMULATOR" "$SUNDIAL_BIN/sundial_tests.exe" --gtest_list_tests >/dev/null

output=$(
  trap '' XFSZ
  ulimit -f "$limit_kib"
  export SUNDIAL_FILE_SIZE_LIMIT=$((limit_kib * 1024))
  "$SUNDIAL_EMULATOR" "$SUNDIAL_BIN/sundial_tests.exe" --gtest_filter='TimecycleFile.FullDiskKeepsThePreviousFile' 2>&1
) || true
echo "$output"
# Passed, not skipped: the limit reached the test.
grep -q '^\[  PASSED  \] 1 test' <<<"$output" && ! grep -q 'SKIPPED' <<<"$output"
