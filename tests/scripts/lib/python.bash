# Sourced by the test scripts that need a Python module from Debian's
# packages: that module belongs to Debian's Python, which may not be the
# first python3 on the path.
source "$(dirname "${BASH_SOURCE[0]}")/script.bash"

# find_python MODULE: prints the first python3 that imports MODULE; fails
# without a word if none does, so that the caller names the package.
find_python() {
  local p
  for p in python3 /usr/bin/python3; do
    if "$p" -c "import $1" 2>/dev/null; then
      echo "$p"
      return 0
    fi
  done
  return 1
}

# python_with MODULE PACKAGE: sets python to the first python3 that imports
# MODULE, or fails naming the Debian package that brings it.
python_with() {
  python=$(find_python "$1") || fail "no python3 here imports $1: install $2 (scripts/bootstrap.sh)"
}
