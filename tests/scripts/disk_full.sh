#!/usr/bin/env bash
# Writes onto a full disk: the test program runs the tests named DiskFull*
# under a file size limit, so that writes past it fail as they do on a full
# disk (SIGXFSZ ignored: the write reports the error instead of ending the
# program). The tests find the limit in SUNDIAL_FILE_SIZE_LIMIT and skip
# themselves without it, so the main run leaves them to this script.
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
  "$SUNDIAL_EMULATOR" "$SUNDIAL_BIN/sundial_tests.exe" --gtest_filter='*.DiskFull*' 2>&1
) || true
echo "$output"
# Some ran, all passed, none skipped: the limit reached every one of them.
grep -qE '^\[  PASSED  \] [1-9][0-9]* test' <<<"$output" && ! grep -qE 'SKIPPED|FAILED' <<<"$output"
