# Sourced by the scripts that try an archive as a Windows user would: a Wine
# prefix of their own, copied from one made once, in which no file of this
# machine can be reached by a Linux path (its z: drive is gone) and whose
# user folders are its own (not links to this machine's home); programs
# started with nothing of this machine's environment, from a command prompt,
# as Explorer starts them, or with a path dropped on them. Needs
# SUNDIAL_BIN and SUNDIAL_EMULATOR.
source "$(dirname "${BASH_SOURCE[0]}")/script.bash"

# windows_user_prefix FOLDER: a fresh prefix at FOLDER, its server stopped
# when the script ends: a copy of the suite's template prefix, which
# cmake/wine-run.sh makes once for the build (SUNDIAL_WINE_TEMPLATE, with
# the crash dialog off) and copies into a prefix that is not there yet.
# Sets user_folder to the user's profile folder (C:\users\NAME) as a
# Linux path, and user_name to NAME.
windows_user_prefix() {
  local link
  [ ! -e "$1" ] || fail "the Wine prefix $1 is there already"
  own_prefix "$1"
  # Its server is not running: this copies the template and starts nothing.
  "$SUNDIAL_EMULATOR" --server -k >/dev/null 2>&1 || true
  [ -f "$SUNDIAL_WINEPREFIX/system.reg" ] || fail "cannot make the Wine prefix $1"
  rm -f "$SUNDIAL_WINEPREFIX/dosdevices/z:"
  user_folder=$(find "$SUNDIAL_WINEPREFIX/drive_c/users" -mindepth 1 -maxdepth 1 -type d ! -name Public | head -1)
  user_name=$(basename "$user_folder")
  for link in "$user_folder"/* "$SUNDIAL_WINEPREFIX/drive_c/users/Public"/*; do
    if [ -L "$link" ]; then rm "$link" && mkdir "$link"; fi
  done
  [ ! -e "$SUNDIAL_WINEPREFIX/dosdevices/z:" ] || fail "the prefix still has a z: drive"
}

# windows_path LINUX_PATH: the path inside the prefix's drive_c as Windows
# writes it (C:\users\...).
windows_path() {
  local inside="${1#"$SUNDIAL_WINEPREFIX/drive_c"}"
  printf 'C:%s' "${inside//\//\\}"
}

# as_user COMMAND...: Wine runs COMMAND (a Windows program and its
# arguments) with nothing of this machine's environment but what Wine
# needs, from the current folder (a folder inside drive_c), under the limit
# of limit_runs. A SUNDIAL_TEST_PROBE the test sets goes along: the
# window starter's probe (simhost/stub/stub.c).
as_user() {
  env -i PATH=/usr/bin:/bin HOME="$HOME" ${DISPLAY:+DISPLAY="$DISPLAY"} LC_ALL=C.UTF-8 \
    ${SUNDIAL_TEST_PROBE:+SUNDIAL_TEST_PROBE="$SUNDIAL_TEST_PROBE"} \
    WINEPREFIX="$SUNDIAL_WINEPREFIX" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win32 \
    timeout --kill-after=10 "${SUNDIAL_RUN_LIMIT:-300}" wine "$@"
}

# tree_listing FOLDER: every file and folder under FOLDER with its size and
# time, for telling what a run wrote.
tree_listing() { (cd "$1" && find . -printf '%y %s %T@ %p\n' | sort -k4); }
