#!/usr/bin/env bash
# The version information a player sees in the shipped file's properties, as
# Debian's pefile reads it: the fixed file and product version and the texts,
# all carrying the project version that CMake passes in SUNDIAL_VERSION.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/python.bash"
needs version=SUNDIAL_VERSION
[ -n "${1:-}" ] || needs SUNDIAL_DIST
asi="${1:-$SUNDIAL_DIST/sundial.asi}"
fail_prefix="$asi: "
python_with pefile python3-pefile

"$python" - "$asi" "$version" <<'EOF'
import sys
import pefile

path, version = sys.argv[1], sys.argv[2]
pe = pefile.PE(path)
failures = []

fixed = pe.VS_FIXEDFILEINFO[0] if getattr(pe, "VS_FIXEDFILEINFO", None) else None
if fixed is None:
    sys.exit(f"FAIL: {path}: no version resource")
numbers = tuple(int(n) for n in version.split(".")) + (0,)
def quad(ms, ls):
    return (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF)
for name, got in (("file version", quad(fixed.FileVersionMS, fixed.FileVersionLS)),
                  ("product version", quad(fixed.ProductVersionMS, fixed.ProductVersionLS))):
    if got != numbers:
        failures.append(f"fixed {name} {got}, expected {numbers}")
if fixed.FileType != 2:  # VFT_DLL
    failures.append(f"file type {fixed.FileType}, expected a DLL (2)")

texts = {}
for info in pe.FileInfo[0]:
    if info.Key == b"StringFileInfo":
        for table in info.StringTable:
            texts.update({k.decode(): v.decode() for k, v in table.entries.items()})
expected = {
    "ProductName": "Sundial",
    "FileVersion": version,
    "ProductVersion": version,
    "OriginalFilename": "sundial.asi",
}
for key, want in expected.items():
    if texts.get(key) != want:
        failures.append(f"{key} {texts.get(key)!r}, expected {want!r}")
for key in ("FileDescription", "LegalCopyright"):
    if not texts.get(key):
        failures.append(f"{key} missing or empty")
if "the Sundial authors" not in texts.get("LegalCopyright", ""):
    failures.append(f"LegalCopyright {texts.get('LegalCopyright')!r} does not name the Sundial authors")

if failures:
    sys.exit(f"FAIL: {path}: " + "; ".join(failures))
print(f"{path.split('/')[-1]}: version {'.'.join(map(str, numbers))};",
      "; ".join(f"{k} {v!r}" for k, v in sorted(texts.items())))
EOF
