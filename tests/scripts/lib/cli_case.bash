# Sourced by the tests of the table tools: one run of simhost.exe as a user
# runs it, held to what it must print and exit with.

# cli_case CASE FOLDER: CASE is "rc|stdout|stderr|options", run in FOLDER
# with the options split at spaces. stdout is matched whole; stderr as one
# line against an extended pattern, or "" for none. Needs $run, $bin, $dir
# (a scratch folder) and fail.
cli_case() {
  local rc out err options got=0
  IFS='|' read -r rc out err options <<<"$(tr '\n' '\f' <<<"$1")"
  out=$(tr '\f' '\n' <<<"$out")
  options=${options%$'\f'}
  (cd "$2" && "$run" "$bin/simhost.exe" $options) >"$dir/stdout" 2>"$dir/stderr" || got=$?
  [ "$got" -eq "$rc" ] || fail "$options: exit code $got, not $rc; stderr: $(cat "$dir/stderr")"
  [ "$(tr -d '\r' <"$dir/stdout")" = "$out" ] || fail "$options: stdout is: $(cat "$dir/stdout")"
  if [ -z "$err" ]; then
    [ ! -s "$dir/stderr" ] || fail "$options: stderr is: $(cat "$dir/stderr")"
  else
    [ "$(wc -l <"$dir/stderr")" -eq 1 ] || fail "$options: stderr is not one line: $(cat "$dir/stderr")"
    tr -d '\r' <"$dir/stderr" | grep -Eqx "$err" || fail "$options: stderr is: $(cat "$dir/stderr")"
  fi
}
