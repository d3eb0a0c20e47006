#!/usr/bin/env bash
# The simulated host and the test program as a user starts them: --version
# answers with the release's version, and a bad option or test variable
# stops the program before it starts, with exit code 2 and one line on
# stderr naming it. One case a line: the expected exit code, a pattern the
# whole of stdout must match, one for stderr, then the environment and the
# command line.
set -euo pipefail
bin="${SUNDIAL_BIN:?}"
run="${SUNDIAL_EMULATOR:?}"
version="${SUNDIAL_VERSION:?}"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# rc | stdout | stderr | environment | program and options. A pattern
# matches the one line the stream holds; "" matches an empty stream, and
# "!PATTERN" a stream in which no line matches.
cases=(
  "0|simhost \\(Sundial\\) ${version//./\\.}||-|simhost.exe --version"
  "2||simhost: .*--build.*|-|simhost.exe --build 1x"
  "2|!\\[ RUN|sundial_tests: .*SUNDIAL_SOAK_FRAMES.*|SUNDIAL_SOAK_FRAMES=-5|sundial_tests.exe"
  # A window with no width would open and paint nothing.
  "2||simhost: --screen takes a width and a height 1\\.\\.4096, not \"0\"|-|simhost.exe --window --screen 0 448"
)
# A refusal comes at once; a run that goes on (a window opened after all) is cut short.
LIMIT=60
for c in "${cases[@]}"; do
  IFS='|' read -r rc out err env command <<<"$c"
  read -r program options <<<"$command"
  got=0
  if [ "$env" = "-" ]; then env=""; fi
  env $env timeout "$LIMIT" "$run" "$bin/$program" $options >"$dir/stdout" 2>"$dir/stderr" || got=$?
  [ "$got" -ne 124 ] || fail "$env $command did not end within $LIMIT s"
  tr -d '\r' <"$dir/stdout" >"$dir/out"
  tr -d '\r' <"$dir/stderr" >"$dir/err"
  [ "$got" -eq "$rc" ] || fail "$env $command: exit code $got, not $rc; stderr: $(cat "$dir/err")"
  for stream in out err; do
    pattern=$([ "$stream" = out ] && echo "$out" || echo "$err")
    if [ -z "$pattern" ]; then
      [ ! -s "$dir/$stream" ] || fail "$env $command: std$stream not empty: $(cat "$dir/$stream")"
    elif [ "${pattern:0:1}" = "!" ]; then
      ! grep -Eq "${pattern:1}" "$dir/$stream" || fail "$env $command: std$stream has ${pattern:1}: $(cat "$dir/$stream")"
    else
      [ "$(wc -l <"$dir/$stream")" -eq 1 ] || fail "$env $command: std$stream is not one line: $(cat "$dir/$stream")"
      grep -Eqx "$pattern" "$dir/$stream" || fail "$env $command: std$stream is: $(cat "$dir/$stream")"
    fi
  done
done
echo "command line: ${#cases[@]} cases, version $version"
