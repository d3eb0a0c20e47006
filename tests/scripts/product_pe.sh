#!/usr/bin/env bash
# The shipped plug-in's checks (product_pe.py: its size, headers, exports,
# imports and constructor list), run by a Python that has pefile. Pass the
# file to check, or let the test's environment name it.
set -euo pipefail
here="$(dirname "${BASH_SOURCE[0]}")"
source "$here/lib/python.bash"
[ -n "${1:-}" ] || needs SUNDIAL_DIST
python_with pefile python3-pefile
exec "$python" "$here/product_pe.py" "${1:-$SUNDIAL_DIST/sundial.asi}"
