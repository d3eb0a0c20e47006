#!/usr/bin/env bash
# Writes onto a full disk: the test program runs the tests named DiskFull*
# under a file size limit, so that writes past it fail as they do on a full
# disk (SIGXFSZ ignored: the write reports the error instead of ending the
# program). The tests find the limit in SUNDIAL_FILE_SIZE_LIMIT and skip
# themselves without it, so the main run leaves them to this script.
#
# The limit holds for the whole process. The save fault matrix saves good
# files between its failures in the same process, so it runs alone under a
# limit that its good files fit under and its long one does not.
#
# SUNDIAL_PRODUCT_MODULE, when ctest sets it, names the module that the tests
# load, and reaches the test program with the rest of the environment.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/script.bash"
needs SUNDIAL_BIN SUNDIAL_EMULATOR
limit_runs 300
# A prefix of this run's own, one per module: the wait for its server below
# waits for no other test, no other test's program can start a server
# between that wait and the one started here, and stopping it at the end
# stops no other test.
module_tag=$(printf '%s' "${SUNDIAL_PRODUCT_MODULE:-}" | cksum | cut -d' ' -f1)
own_prefix "$SUNDIAL_BIN/../wineprefix-disk-full-$module_tag"

# Only the test program may run limited: Wine's server and the helper
# processes it starts keep the prefix's files and could not write them under
# the limit. So they are started outside it first (this also creates the
# prefix if need be), kept until we are done (a server that outlived a
# run by chance could otherwise be replaced by one started under the limit),
# and stopped at the end; their output goes nowhere, so that nothing waits
# on it.
"$SUNDIAL_EMULATOR" --server -w
"$SUNDIAL_EMULATOR" --server -p60 </dev/null >/dev/null 2>&1

# A player's time-cycle file larger than the save fault matrix's limit, for
# the backup copy that the full disk stops part-way. Nothing under the limit
# could write it, so it is laid here, on the prefix's drive C:, where the
# test can move it into its own folder without writing it again.
fixture_name="disk-full-$$"
fixture="$SUNDIAL_WINEPREFIX/drive_c/$fixture_name"
at_exit 'rm -rf "$fixture"'
mkdir -p "$fixture"
for n in $(seq 1500); do printf '// the player'\''s own table, line %d\r\n' "$n"; done >"$fixture/timecyc.dat"
export SUNDIAL_LARGE_TIMECYCLE="C:\\$fixture_name\\timecyc.dat"

status=0
run_limited() {
  local filter=$1 limit_kib=$2 output
  output=$(
    trap '' XFSZ
    ulimit -f "$limit_kib"
    export SUNDIAL_FILE_SIZE_LIMIT=$((limit_kib * 1024))
    "$SUNDIAL_EMULATOR" "$SUNDIAL_BIN/sundial_tests.exe" --gtest_filter="$filter" 2>&1
  ) || true
  echo "$output"
  # Some ran, all passed, none skipped: the limit reached every one of them.
  if ! grep -qE '^\[  PASSED  \] [1-9][0-9]* test' <<<"$output" || grep -qE 'SKIPPED|FAILED' <<<"$output"; then
    status=1
  fi
}
# Each test in a process of its own: under the limit no copy of the module
# can be made for each load, and a second load of the file itself would find
# the first, pinned.
tests_of() {
  "$SUNDIAL_EMULATOR" "$SUNDIAL_BIN/sundial_tests.exe" --gtest_list_tests --gtest_filter="$1" </dev/null 2>/dev/null |
    tr -d '\r' | awk '/^[^ ]/ { suite = $1 } /^  / { print suite $1 }'
}
run_each() {
  local listed
  listed=$(tests_of "$1")
  [ -n "$listed" ] || { echo "no test matches $1"; status=1; }
  for test in $listed; do run_limited "$test" "$2"; done
}
run_each '*.DiskFull*:-SaveFaultMatrix.*' 8
run_each 'SaveFaultMatrix.DiskFull*' 32
exit $status
