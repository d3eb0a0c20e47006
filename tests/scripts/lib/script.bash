# Sourced first by every test script (and the scripts that drive the
# simulated host for a bench or for docs/): the settings that ctest passes
# (tests/CMakeLists.txt), what to undo when the script ends, one way to fail
# (and one to note a failure and go on), a limit on each Wine run, and a
# wait with a limit.
[ -z "${script_lib_loaded:-}" ] || return 0
script_lib_loaded=1

script_name=$(basename "$0" .sh)

# needs [NAME=]SETTING...: each setting must be set, as ctest sets it; with
# NAME= it is also at hand under that name.
needs() {
  local need setting
  for need; do
    setting=${need#*=}
    [ -n "${!setting:-}" ] || {
      echo "$script_name: $setting is not set; ctest sets it (ctest --preset gcc -R $script_name)" >&2
      exit 1
    }
    [ "$need" = "$setting" ] || printf -v "${need%%=*}" '%s' "${!setting}"
  done
}

# host_pid: a run of the host in the background, while there is one. A wait
# watches it, and it is stopped when the script ends.
host_pid=""

# at_exit COMMAND: runs when the script ends, however it ends, once the run
# in host_pid is stopped; the last one given runs first. A script stopped
# from outside ends through them too.
exit_steps=()
at_exit() { exit_steps=("$1" "${exit_steps[@]}"); }
run_exit_steps() {
  local step
  [ -z "$host_pid" ] || kill "$host_pid" 2>/dev/null || true
  for step in "${exit_steps[@]}"; do eval "$step" || true; done
}
trap run_exit_steps EXIT
trap 'exit 1' TERM INT

# scratch_folder NAME: a new folder, its path in the variable NAME, removed
# when the script ends.
scratch_folder() {
  local folder
  folder=$(mktemp -d)
  printf -v "$1" '%s' "$folder"
  at_exit "rm -rf $(printf '%q' "$folder")"
}

# fail WHAT: the one way a script fails. Says what failed, in one line
# "FAIL: " fail_prefix WHAT on stderr; then what the script has to show of
# it (fail_details, nothing unless a script or library gives its own) and
# what the host printed into the files host_output names; and ends the
# script with exit code 1.
fail_prefix=""
host_output=()
fail_details() { :; }
fail() {
  local file
  echo "FAIL: $fail_prefix$*" >&2
  fail_details >&2
  for file in "${host_output[@]}"; do
    [ ! -s "$file" ] || sed 's/^/  simhost: /' "$file" >&2
  done
  exit 1
}
# miss WHAT: says so as fail does, and the script goes on with its other
# checks, to report every one that fails; exit_if_missed, at its end, then
# ends it with exit code 1.
missed=0
miss() {
  echo "FAIL: $fail_prefix$*" >&2
  missed=1
}
exit_if_missed() { [ "$missed" -eq 0 ] || exit 1; }

# limit_runs SECONDS: a Wine run that has not ended by then is stopped and
# named (cmake/wine-run.sh). A limit set from outside stands.
limit_runs() { export SUNDIAL_RUN_LIMIT="${SUNDIAL_RUN_LIMIT:-$1}"; }

# own_prefix PATH: Wine runs use the prefix at PATH, and its server is
# stopped when the script ends, which touches no other test's runs. Wine
# takes no relative prefix: a relative PATH is made whole.
own_prefix() {
  export SUNDIAL_WINEPREFIX="$(realpath -m "$1")"
  at_exit '"$SUNDIAL_EMULATOR" --server -k 2>/dev/null'
}

# How long one wait may take, in seconds: generous, for a machine busy with
# other builds. A script may set its own.
LIMIT=120
# What a command that a wait runs exits with when it cannot read what it was
# given (a picture, a table): a longer wait mends nothing.
CANNOT_READ=3
# Says so and fails; a script whose checks say more gives its own.
cannot_read() { fail "a check cannot read what it was given"; }

host_ended() { [ -z "$host_pid" ] || ! kill -0 "$host_pid" 2>/dev/null; }
# The fault that ended the host, in one line, if its output holds one.
host_fault() { cat "${host_output[@]}" 2>/dev/null | tr -d '\r' | grep -m1 "unhandled exception" || true; }

# wait_until WHAT COMMAND...: runs the command until it succeeds. Fails,
# naming what did not come, after LIMIT seconds, once the run in host_pid
# has ended without it (naming its fault), or at once when the command
# cannot read what it was given.
wait_until() {
  local what="$1" deadline=$((SECONDS + LIMIT)) rc fault
  shift
  while :; do
    rc=0
    "$@" || rc=$?
    [ "$rc" -eq 0 ] && return 0
    [ "$rc" -ne "$CANNOT_READ" ] || cannot_read
    if [ -n "$host_pid" ] && host_ended; then
      # It may have come just before the end.
      "$@" && return 0
      fault=$(host_fault)
      fail "simhost ended before the $what${fault:+: $fault}"
    fi
    [ "$SECONDS" -lt "$deadline" ] || fail "no $what within $LIMIT s"
    sleep 0.25
  done
}
