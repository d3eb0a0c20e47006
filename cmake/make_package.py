"""Writes the release archive: sundial.asi, sundial-check.exe (the player's
check), README.txt and LICENSE, in that order. Every entry carries the
release date of CHANGELOG.md as its time, the same permissions and nothing
of the machine it was made on (no owner, no access or change times), so two
builds of one commit give the same bytes.

README.txt is the players' guide, docs/README.txt.in, with the version filled
in. README.txt and LICENSE get Windows line ends, so that both read alike in
a Windows editor.

make_package.py VERSION SOURCE_DIR MODULE CHECK OUTPUT
"""
import re
import sys
import zipfile
from pathlib import Path


def release_date(changelog, version):
    """(year, month, day) of the entry "## [VERSION] - YYYY-MM-DD"."""
    found = re.search(r"^## \[%s\] - (\d{4})-(\d{2})-(\d{2})$" % re.escape(version), changelog, re.M)
    if not found:
        sys.exit(f"CHANGELOG.md has no dated entry \"## [{version}] - YYYY-MM-DD\"")
    return tuple(int(n) for n in found.groups())


def windows_text(text):
    return text.replace("\r\n", "\n").replace("\n", "\r\n").encode("utf-8")


def main(version, source_dir, module, check, output):
    source = Path(source_dir)
    date = release_date((source / "CHANGELOG.md").read_text(encoding="utf-8"), version)
    text = (source / "docs" / "README.txt.in").read_text(encoding="utf-8")
    text = text.replace("@SUNDIAL_VERSION@", version)
    if re.search(r"@[A-Z_]+@", text):
        sys.exit("docs/README.txt.in holds a placeholder that is not filled in")

    entries = [
        ("sundial.asi", Path(module).read_bytes()),
        ("sundial-check.exe", Path(check).read_bytes()),
        ("README.txt", windows_text(text)),
        ("LICENSE", windows_text((source / "LICENSE").read_text(encoding="utf-8"))),
    ]
    with zipfile.ZipFile(output, "w") as archive:
        for name, data in entries:
            info = zipfile.ZipInfo(name, date_time=date + (0, 0, 0))
            info.create_system = 3  # Unix, so that the permissions below count
            info.external_attr = 0o100644 << 16  # a plain file, rw-r--r--
            info.compress_type = zipfile.ZIP_DEFLATED
            archive.writestr(info, data, compresslevel=9)
    print(f"{Path(output).name}: " + ", ".join(f"{name} ({len(data)} bytes)" for name, data in entries))


if __name__ == "__main__":
    if len(sys.argv) != 6:
        sys.exit(__doc__)
    main(*sys.argv[1:])
