#!/usr/bin/env bash
# The simulated host's layers as the build enforces them: each compiles
# with an include root that holds only the layers below it, so a header
# included the wrong way (the run core from the host model, a picture from
# the model, a front end from the core or the facts) is not found and the
# build stops, naming it, while the same probe the right way builds. The
# probes, one for each layer and each layer's header, are those the build
# lists (simhost/CMakeLists.txt), with what each must give.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/script.bash"
needs bin=SUNDIAL_BIN
build="$(cd "$bin/.." && pwd)"
failed=0
probes="$build/layer-probes/probes.txt"
[ -s "$probes" ] || { echo "FAIL: the build lists no layer probes in $probes"; exit 1; }
probe() {  # target header: "ok" or "refused"
  local out
  if out=$(cmake --build "$build" --target "$1" 2>&1 </dev/null); then
    echo ok
  elif grep -q "$2: No such file or directory" <<<"$out"; then
    echo refused
  else
    echo "failed otherwise:"
    sed 's/^/    /' <<<"$out" | tail -5
  fi
}
while read -r layer header expected target; do
  got=$(probe "$target" "$header")
  if [ "$got" = "$expected" ]; then
    echo "$layer including $header: $got"
  else
    echo "FAIL: $layer including $header: $got, not $expected"
    failed=1
  fi
done <"$probes"
exit "$failed"
