#!/usr/bin/env bash
# seeds.sh LOG: the seeds that the entries of a ctest run printed, one line
# each, "  ENTRY: LINE", sorted. LOG is ctest's record of the run
# (Testing/Temporary/LastTest.log), which holds every entry's output, pass
# or fail; ctest itself shows only a failing entry's.
set -euo pipefail
log="$1"
# In the log, "12/51 Testing: soak" opens the output of the entry soak; a
# seed line is "soak: seed N", "fuzz: seed N ..." or "sum: seed N ...".
awk '
  /^[0-9]+\/[0-9]+ Testing: / { entry = $3 }
  /^(soak|fuzz|sum): seed /   { print "  " entry ": " $0 }
' "$log" | sort
