#!/usr/bin/env bash
# A fault that nothing handles is a failure, wherever it stands: the program
# ends at once with a non-zero exit code and one line naming the exception,
# the address, the module and, in the test program, the test; what it had
# printed is not lost. No debugger starts and no backtrace appears, in a
# prefix made now or in one made before the crash settings existed.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/script.bash"
needs SUNDIAL_BIN SUNDIAL_EMULATOR SUNDIAL_SOURCE
scratch_folder work
fail_prefix="fault verdict: "

# The last line that is not blank on standard output and on standard error
# of the run, as a sentence; what a stopped run had got to.
last_lines() {
  local stream line said=""
  for stream in out err; do
    line=$(tr -d '\r' <"$work/$stream" | grep -v '^[[:space:]]*$' | tail -n 1) || true
    [ -z "$line" ] || said+="; its last line on std$stream: $line"
  done
  echo "${said:-; it printed nothing}"
}

# what, program and arguments: runs it under a time limit into out and err,
# sets rc; a run that hangs fails, naming what hung and what it printed.
LIMIT=60
run() {
  local what="$1"
  shift
  rc=0
  timeout "$LIMIT" "$SUNDIAL_EMULATOR" "$@" >"$work/out" 2>"$work/err" || rc=$?
  tr -d '\r' <"$work/err" >"$work/err.txt"
  # What Wine's debugger prints, on either stream.
  if grep -qE "Register dump|Backtrace" "$work/out" "$work/err"; then
    sed 's/^/  /' "$work/out" "$work/err" >&2
    fail "$what started Wine's debugger"
  fi
  [ "$rc" -ne 124 ] || fail "$what did not end within $LIMIT s and was stopped$(last_lines)"
}

# what, text: the one line on stderr, the fault line, must hold the text.
expect_line() {
  [ "$(wc -l <"$work/err.txt")" -eq 1 ] && grep -qF -- "$2" "$work/err.txt" ||
    { sed 's/^/  /' "$work/err.txt" >&2; fail "$1: stderr is not one fault line with \"$2\""; }
}

FAULT_EXIT=99

# Test, module it faults in, thread. The first is the case that once passed:
# a fault on the main thread after another thread had come and gone.
while IFS='|' read -r test place thread; do
  run "$test" "$SUNDIAL_BIN/sundial_tests.exe" --gtest_also_run_disabled_tests "--gtest_filter=FaultVerdict.DISABLED_$test"
  [ "$rc" -eq "$FAULT_EXIT" ] || fail "$test: exit code $rc, not $FAULT_EXIT"
  expect_line "$test" "in test FaultVerdict.DISABLED_$test"
  expect_line "$test" "unhandled exception 0xc0000"
  expect_line "$test" "($place"
  expect_line "$test" "on $thread"
  grep -q '^sundial_tests.exe: unhandled exception 0x[0-9a-f]* .*at 0x[0-9a-f]\{8\} ' "$work/err.txt" ||
    fail "$test: the fault line has no address: $(cat "$work/err.txt")"
  # What the program printed up to the fault is not lost: the test log, and
  # the line the test left in the C runtime's buffer.
  grep -qF "[ RUN      ] FaultVerdict.DISABLED_$test" "$work/out" || fail "$test: the test log is lost"
  grep -qF "printed before the fault, not flushed" "$work/out" ||
    fail "$test: what the test printed before the fault is lost$(last_lines)"
  echo "fault verdict: $(cat "$work/err.txt")"
done <<'EOF'
MainThreadAfterAThreadEnded|sundial_tests_impl.dll+0x|the main thread
SecondThread|sundial_tests_impl.dll+0x|thread 0x
HostCode|host code)|the main thread
StackOverflow|sundial_tests_impl.dll+0x|the main thread
EOF

# A test that fails without a fault: the program's end gives the failure's
# exit code, and what it printed, with nothing on standard error.
run FailsWithoutAFault "$SUNDIAL_BIN/sundial_tests.exe" --gtest_also_run_disabled_tests \
  "--gtest_filter=FaultVerdict.DISABLED_FailsWithoutAFault"
[ "$rc" -eq 1 ] || fail "FailsWithoutAFault: exit code $rc, not 1$(last_lines)"
[ ! -s "$work/err.txt" ] || fail "FailsWithoutAFault: printed on stderr: $(cat "$work/err.txt")"
for said in "printed before the fault, not flushed" "[  FAILED  ] FaultVerdict.DISABLED_FailsWithoutAFault"; do
  grep -qF -- "$said" "$work/out" || fail "FailsWithoutAFault: \"$said\" is lost$(last_lines)"
done
echo "fault verdict: a failure without a fault ends with exit code 1, its output whole"

# A plug-in that faults in the host's frame: its per-frame call, retargeted
# by the plug-in, leads into a routine of its own that writes through null.
cat >"$work/faulty.c" <<'EOF'
#include <stdint.h>
#include <windows.h>
static void Frame(void) { *(volatile int *)0 = 1; }
BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  (void)instance; (void)reserved;
  /* The call's rel32 at 0x48e49c, counted from the call's end at 0x48e4a0. */
  if (reason == DLL_PROCESS_ATTACH) *(int32_t *)0x48e49c = (int32_t)((uintptr_t)&Frame - 0x48e4a0);
  return TRUE;
}
EOF
i686-w64-mingw32-gcc-posix -O2 -shared -o "$work/faulty.dll" "$work/faulty.c"
run "simhost with a faulting plug-in" "$SUNDIAL_BIN/simhost.exe" --module "Z:$work/faulty.dll" \
  --script "$SUNDIAL_SOURCE/sessions/demo.session" --out "$work/out-folder"
[ "$rc" -eq "$FAULT_EXIT" ] || fail "simhost with a faulting plug-in: exit code $rc, not $FAULT_EXIT"
expect_line simhost "simhost.exe: unhandled exception 0xc0000005 (writing 0x00000000)"
expect_line simhost "(faulty.dll+0x"
expect_line simhost "on the main thread"
echo "fault verdict: $(cat "$work/err.txt")"

# A program without the stub's filter, in a prefix of its own: Wine alone
# must end it, without its debugger. The prefix is made new, then made old
# (the debugger put back, the settings' marker removed) and used again.
cat >"$work/crash.c" <<'EOF'
int main(void) { *(volatile int *)0 = 1; return 0; }
EOF
i686-w64-mingw32-gcc-posix -O2 -o "$work/crash.exe" "$work/crash.c"
own_prefix "$work/prefix"
# what: the crash program must end non-zero, without the debugger.
expect_plain_fault() {
  run "$1" "$work/crash.exe"
  [ "$rc" -ne 0 ] || fail "$1 exited with 0"
  echo "fault verdict: $1 ends with exit code $rc and no debugger"
}
expect_plain_fault "a faulting program in a new prefix"
"$SUNDIAL_EMULATOR" reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' /v Debugger /t REG_SZ \
  /d 'winedbg --auto %ld %ld' /f >/dev/null 2>&1
"$SUNDIAL_EMULATOR" reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 1 /f >/dev/null 2>&1
rm "$work/prefix/sundial-no-debugger"
expect_plain_fault "a faulting program in an old prefix"
echo "fault verdict: passed"
