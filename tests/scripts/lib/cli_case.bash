# Sourced by the tests of the table tools: one run of simhost.exe as a user
# runs it, held to what it must print and exit with.

# cli_case RC STDOUT STDERR OPTION...: simhost.exe with the options, run in
# the folder cli_folder, must exit with RC. STDOUT is matched whole; STDERR
# as one line against an extended pattern, or "" for none. Counts the cases
# in cli_cases. Needs $run, $bin, $dir (a scratch folder) and fail.
cli_folder=""
cli_cases=0
cli_case() {
  local rc="$1" out="$2" err="$3" got=0
  shift 3
  cli_cases=$((cli_cases + 1))
  (cd "$cli_folder" && "$run" "$bin/simhost.exe" "$@") >"$dir/stdout" 2>"$dir/stderr" || got=$?
  [ "$got" -eq "$rc" ] || fail "$*: exit code $got, not $rc; stderr: $(cat "$dir/stderr")"
  [ "$(tr -d '\r' <"$dir/stdout")" = "$out" ] || fail "$*: stdout is: $(cat "$dir/stdout")"
  if [ -z "$err" ]; then
    [ ! -s "$dir/stderr" ] || fail "$*: stderr is: $(cat "$dir/stderr")"
  else
    [ "$(wc -l <"$dir/stderr")" -eq 1 ] || fail "$*: stderr is not one line: $(cat "$dir/stderr")"
    tr -d '\r' <"$dir/stderr" | grep -Eqx "$err" || fail "$*: stderr is: $(cat "$dir/stderr")"
  fi
}

# demo_table FILE: the table the demo session saves, copied to FILE. Needs
# $run, $bin, $source_dir and $dir.
demo_table() {
  "$run" "$bin/simhost.exe" --module "$bin/sundial.asi" --script "$source_dir/sessions/demo.session" \
    --out "$dir/demo" >/dev/null || fail "the demo session did not run"
  cp "$dir/demo/DATA/timecyc.dat" "$1"
}
