#!/usr/bin/env bash
# The release archive as a player gets it: exactly sundial.asi,
# sundial-check.exe, README.txt and LICENSE, in that order, each intact; its
# sundial.asi and sundial-check.exe are the ones in dist/, the check at most
# 256 KiB; its LICENSE the repository's, with a year, and its README.txt the
# player's guide (docs/README.txt.in) with the version, its page table
# listing all 24 pages in order, and the troubleshooting section, both
# Windows texts.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/script.bash"
needs source_dir=SUNDIAL_SOURCE version=SUNDIAL_VERSION
dist="${SUNDIAL_DIST:-$source_dir/dist}"

zip="$dist/sundial-$version.zip"
[ -f "$zip" ] || fail "$zip is missing"

python3 - "$zip" "$dist/sundial.asi" "$source_dir" "$version" "$dist/sundial-check.exe" <<'EOF'
import re, sys, zipfile
from pathlib import Path

zip_path, module, source, version, check = sys.argv[1], sys.argv[2], Path(sys.argv[3]), sys.argv[4], sys.argv[5]
def fail(what):
    sys.exit(f"FAIL: {zip_path}: {what}")

with zipfile.ZipFile(zip_path) as archive:
    names = archive.namelist()
    if names != ["sundial.asi", "sundial-check.exe", "README.txt", "LICENSE"]:
        fail(f"holds {names}")
    broken = archive.testzip()
    if broken:
        fail(f"{broken} is damaged")
    files = {name: archive.read(name) for name in names}
    listing = [f"{i.filename} {i.file_size} bytes {i.date_time[:3]}" for i in archive.infolist()]

if files["sundial.asi"] != Path(module).read_bytes():
    fail("its sundial.asi is not dist/sundial.asi")
if files["sundial-check.exe"] != Path(check).read_bytes():
    fail("its sundial-check.exe is not dist/sundial-check.exe")
if len(files["sundial-check.exe"]) > 256 * 1024:
    fail(f"its sundial-check.exe is {len(files['sundial-check.exe'])} bytes, more than 256 KiB")

def unix_text(name):
    data = files[name]
    if b"\n" in data.replace(b"\r\n", b"") or b"\r" in data.replace(b"\r\n", b""):
        fail(f"{name} has line ends other than CR LF")
    return data.decode("utf-8").replace("\r\n", "\n")

licence = unix_text("LICENSE")
if licence != (source / "LICENSE").read_text(encoding="utf-8"):
    fail("its LICENSE is not the repository's")
if not re.search(r"^Copyright \(c\) (19|20)\d\d ", licence, re.M):
    fail("LICENSE names no year")

text = unix_text("README.txt")
guide = (source / "docs" / "README.txt.in").read_text(encoding="utf-8")
if text != guide.replace("@SUNDIAL_VERSION@", version):
    fail("its README.txt is not docs/README.txt.in with the version filled in")
if not re.search(r"^Nothing happens\n-+\n", text, re.M):
    fail("README.txt has no section \"Nothing happens\"")
if f"Sundial {version}" not in text:
    fail(f"README.txt does not name version {version}")
if re.search(r"@[A-Z_]+@", text):
    fail("README.txt holds a placeholder")
# Every section the player's check sends the player to ("see \"ASI loaders\"
# in README.txt") is a heading of the guide.
headings = set(re.findall(r"^(\S.*)\n-+\n", text, re.M))
# The check's texts, their literals joined where the source breaks them.
check_text = re.sub(r'"\s*\n\s*L"', "", (source / "check" / "findings.cpp").read_text(encoding="utf-8"))
for named in sorted(set(re.findall(r'\\"([^"\\]+)\\" in README\.txt', check_text))):
    if named not in headings:
        fail(f"sundial-check.exe sends the player to \"{named}\", which README.txt has no heading for")
# The page table: "  5     SKY TOP       sky colour, top ...", a row per page.
table = re.search(r"^  Page  Title  .*\n  -[- ]+\n((?:  \d+  .*\n)+)", text, re.M)
if not table:
    fail("README.txt has no page table")
pages = [int(n) for n in re.findall(r"^  (\d+) ", table.group(1), re.M)]
if pages != list(range(1, 25)):
    fail(f"README.txt's page table lists pages {pages}")
print("\n".join(listing))
print("sundial.asi and sundial-check.exe are dist/'s, the check within 256 KiB, every section it names a heading of README.txt; LICENSE is the repository's, with a year; README.txt is the player's guide, with all 24 pages and \"Nothing happens\"; both are CR LF")
EOF
