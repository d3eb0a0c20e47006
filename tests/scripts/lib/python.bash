# Sourced by the test scripts that need a Python module from Debian's
# packages: that module belongs to Debian's Python, which may not be the
# first python3 on the path.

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
