#!/usr/bin/env bash
# The simulated host's layers as the build enforces them: each compiles
# with an include root that holds only the layers below it, so a header
# included the wrong way (the run core from the host model or the tables, a
# front end from the core, the facts or the tables) is not found and the
# build stops, while the same probe the right way builds.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/script.bash"
needs bin=SUNDIAL_BIN
build="$(cd "$bin/.." && pwd)"
failed=0
probe() {  # layer header: "ok" or "refused"
  local target="simhost_probe_$1_includes_$(dirname "$2")_$(basename "$2" .h)" out
  if out=$(cmake --build "$build" --target "$target" 2>&1); then
    echo ok
  elif grep -q "$2: No such file or directory" <<<"$out"; then
    echo refused
  else
    echo "failed otherwise:"
    sed 's/^/    /' <<<"$out" | tail -5
  fi
}
while read -r layer header expected; do
  got=$(probe "$layer" "$header")
  if [ "$got" = "$expected" ]; then
    echo "$layer including $header: $got"
  else
    echo "FAIL: $layer including $header: $got, not $expected"
    failed=1
  fi
done <<'CASES'
model model/render.h ok
model core/host_run.h refused
model facts/editor_facts.h refused
model front/options.h refused
core core/host_run.h ok
core facts/editor_facts.h refused
core front/options.h refused
facts facts/editor_facts.h ok
facts core/host_run.h refused
facts front/options.h refused
model tables/table_text.h refused
facts tables/table_text.h refused
tables tables/table_text.h ok
tables core/host_run.h refused
tables front/options.h refused
front front/options.h ok
CASES
exit "$failed"
