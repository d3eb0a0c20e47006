#!/usr/bin/env bash
# The table through a real spreadsheet, as a modder takes it: the demo's
# saved table exported with --export, opened by LibreOffice's Calc (headless,
# a profile of its own per run), saved as .xlsx, that saved back as CSV, and
# the CSV imported with --import, which must give the demo's file byte for
# byte. In an English locale with the "," form, in a German one with the ";"
# form and decimal commas, and in the German one with the "," form, whose
# points the spreadsheet keeps as text. `make spreadsheet` runs it after a
# build; it installs Calc when missing (scripts/spreadsheet_install.bash).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/spreadsheet_install.bash
source tests/scripts/lib/script.bash
bin="$(cd "${SUNDIAL_BIN:-build/gcc/bin}" && pwd)"
run="$PWD/cmake/wine-run.sh"
limit_runs 120
fail_prefix="spreadsheet: "
started=$(date +%s)

spreadsheet_install
scratch_folder dir
"$run" "$bin/simhost.exe" --module dist/sundial.asi --script sessions/demo.session --out "$dir/demo" >/dev/null ||
  fail "the demo session did not run"
demo="$dir/demo/DATA/timecyc.dat"
[ -s "$demo" ] || fail "the demo saved no table"

# The CSV filter's options, token by token (LibreOffice's own order):
#  1 the separator, as a character code (44 ",", 59 ";")
#  2 the text delimiter (34 '"')
#  3 the character set (76, UTF-8)
#  4 the first line read (1, the header row with the rest)
#  5 the columns' formats (none: each cell as the spreadsheet takes it)
#  6 the language numbers are read and written in (1033 English (US), 1031 German)
#  7 on reading, quoted fields as text (false); on writing, quote every text cell (false)
#  8 on reading, detect special numbers, such as times and dates (true: the harder case)
#  9 on writing, cells as shown (true, as a modder's save writes them)
filter() { echo "Text - txt - csv (StarCalc):$1,34,76,1,,$2,false,$3,true"; }

# round_trip NAME LOCALE LANGUAGE SEPARATOR [--decimal-comma]
round_trip() {
  local name="$1" locale="$2" language="$3" separator="$4" form="${5:-}" case_dir profile
  case_dir="$dir/$name"
  profile="$case_dir/profile"
  mkdir -p "$profile/user" "$case_dir/xlsx" "$case_dir/back"
  # The profile's locale, as the options dialog sets it.
  cat >"$profile/user/registrymodifications.xcu" <<EOF
<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry" xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
<item oor:path="/org.openoffice.Setup/L10N"><prop oor:name="ooSetupSystemLocale" oor:op="fuse"><value>$locale</value></prop></item>
<item oor:path="/org.openoffice.Setup/L10N"><prop oor:name="ooLocale" oor:op="fuse"><value>$locale</value></prop></item>
</oor:items>
EOF
  "$run" "$bin/simhost.exe" --export "$demo" "$case_dir/table.csv" $form || fail "$name: --export failed"
  local calc=(soffice --headless "-env:UserInstallation=file://$profile")
  LANG="${locale/-/_}.UTF-8" "${calc[@]}" --infilter="$(filter "$separator" "$language" true)" --convert-to xlsx \
    --outdir "$case_dir/xlsx" "$case_dir/table.csv" >"$case_dir/calc.log" 2>&1 || fail "$name: Calc: $(cat "$case_dir/calc.log")"
  LANG="${locale/-/_}.UTF-8" "${calc[@]}" --convert-to "csv:$(filter "$separator" "$language" false)" \
    --outdir "$case_dir/back" "$case_dir/xlsx/table.xlsx" >>"$case_dir/calc.log" 2>&1 ||
    fail "$name: Calc: $(cat "$case_dir/calc.log")"
  [ -s "$case_dir/back/table.csv" ] || fail "$name: Calc wrote no CSV: $(cat "$case_dir/calc.log")"
  echo "$name ($locale, filter options \"$(filter "$separator" "$language" true)\" to read," \
    "\"$(filter "$separator" "$language" false)\" to write):"
  python3 scripts/spreadsheet_cells.py "$case_dir/table.csv" "$case_dir/xlsx/table.xlsx" "$case_dir/back/table.csv" \
    "$(printf "\\x$(printf %x "$separator")")"
  local rc=0
  "$run" "$bin/simhost.exe" --import "$case_dir/back/table.csv" "$case_dir/back.dat" 2>"$case_dir/import.err" || rc=$?
  [ "$rc" -eq 0 ] || fail "$name: --import of what Calc saved exits $rc: $(head -5 "$case_dir/import.err")"
  cmp -s "$demo" "$case_dir/back.dat" || fail "$name: the imported table differs from the demo's: $(cmp "$demo" "$case_dir/back.dat")"
  echo "  --import of what came back: the demo's table byte for byte ($(wc -c <"$demo") bytes)"
}

round_trip english en-US 1033 44
round_trip german de-DE 1031 59 --decimal-comma
round_trip german-points de-DE 1031 44
echo "spreadsheet: three round trips through $(soffice --version | head -1 | cut -d' ' -f1-2) in $(($(date +%s) - started)) s"
