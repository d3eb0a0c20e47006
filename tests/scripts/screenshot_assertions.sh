#!/usr/bin/env bash
# The screenshot capture's checks: a camera without a raster and a host that
# makes no image each stop the test program with the runtime's assertion
# report, which names the failed expression and the source file.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/script.bash"
needs SUNDIAL_BIN SUNDIAL_EMULATOR
limit_runs 300

# expect_stop CASE EXPRESSION
expect_stop() {
  local output status=0
  output=$(SUNDIAL_EXPECT_ABORT=1 timeout 60 "$SUNDIAL_EMULATOR" "$SUNDIAL_BIN/sundial_tests.exe" \
    --gtest_filter="ScreenshotAssertion.$1" 2>&1) || status=$?
  echo "$output" | grep -v '^\[' || true
  [ "$status" -ne 0 ] || fail "$1: the program went on (exit 0)"
  [ "$status" -ne 124 ] || fail "$1: the program hung"
  grep -q 'the frame went on' <<<"$output" && fail "$1: the frame went on"
  grep -qE "Assertion failed: $2, file [^,]*screenshot\.cpp, line [0-9]+" <<<"$output" ||
    fail "$1: no assertion report naming '$2' in screenshot.cpp"
  echo "$1: stopped (exit $status)"
}

"$SUNDIAL_EMULATOR" "$SUNDIAL_BIN/sundial_tests.exe" --gtest_list_tests >/dev/null
expect_stop CameraWithoutRasterStops ras
expect_stop HostWithoutImageStops image
