# Sourced by scripts/spreadsheet.sh: LibreOffice's spreadsheet without a
# display, from Debian's packages, installed only when missing, and never
# while another apt or dpkg runs.
spreadsheet_packages=(libreoffice-calc-nogui)
spreadsheet_install() {
  local missing=() pkg as_root=()
  for pkg in "${spreadsheet_packages[@]}"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  [ "$(id -u)" -eq 0 ] || as_root=(sudo)
  while pgrep -x apt-get >/dev/null || pgrep -x dpkg >/dev/null; do
    echo "spreadsheet: waiting for another apt or dpkg to end"
    sleep 5
  done
  echo "spreadsheet: installing ${missing[*]} (some 190 MB)"
  "${as_root[@]}" apt-get update -q
  DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
}
