"""Writes the release archive: sundial.asi, sundial-check.exe (the player's
check), README.txt and LICENSE, in that order. Every entry carries the
release date of CHANGELOG.md as its time, the same permissions and nothing
of the machine it was made on (no owner, no access or change times), so two
builds of one commit give the same bytes.

README.txt is the players' guide, docs/README.txt.in, with the version filled
in. README.txt and LICENSE get Windows line ends, so that both read alike in
a Windows editor.

make_package.py VERSION SOURCE_DIR MODULE CHECK OUTPUT

With --kit, the modder's kit the same way: the simulated host's folder as
the build made it (the tools program, the window starter, their DLL, the
font and the module), the demo session, README.txt from
docs/tools-README.txt.in, the licence, the font's licence and the changelog.

make_package.py --kit VERSION SOURCE_DIR KIT_DIR FONT FONT_LICENCE OUTPUT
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


def guide(source, name, version):
    """docs/NAME with the version filled in, as a Windows text."""
    text = (source / "docs" / name).read_text(encoding="utf-8").replace("@SUNDIAL_VERSION@", version)
    if re.search(r"@[A-Z_]+@", text):
        sys.exit(f"docs/{name} holds a placeholder that is not filled in")
    return windows_text(text)


def main(version, source_dir, module, check, output):
    source = Path(source_dir)
    entries = [
        ("sundial.asi", Path(module).read_bytes()),
        ("sundial-check.exe", Path(check).read_bytes()),
        ("README.txt", guide(source, "README.txt.in", version)),
        ("LICENSE", windows_text((source / "LICENSE").read_text(encoding="utf-8"))),
    ]
    write_zip(source, version, entries, output)


def kit(version, source_dir, kit_dir, font, font_licence, output):
    source, folder = Path(source_dir), Path(kit_dir)
    programs = ["sundial-tools.exe", "sundial-window.exe", "sundial-tools.dll", font, "sundial.asi"]
    entries = [(name, (folder / name).read_bytes()) for name in programs] + [
        ("demo.session", windows_text((source / "sessions" / "demo.session").read_text(encoding="utf-8"))),
        ("README.txt", guide(source, "tools-README.txt.in", version)),
        ("LICENSE", windows_text((source / "LICENSE").read_text(encoding="utf-8"))),
        ("FONT-LICENSE", windows_text(Path(font_licence).read_text(encoding="utf-8"))),
        ("CHANGELOG.md", windows_text((source / "CHANGELOG.md").read_text(encoding="utf-8"))),
    ]
    write_zip(source, version, entries, output)


def write_zip(source, version, entries, output):
    date = release_date((source / "CHANGELOG.md").read_text(encoding="utf-8"), version)
    with zipfile.ZipFile(output, "w") as archive:
        for name, data in entries:
            info = zipfile.ZipInfo(name, date_time=date + (0, 0, 0))
            info.create_system = 3  # Unix, so that the permissions below count
            info.external_attr = 0o100644 << 16  # a plain file, rw-r--r--
            info.compress_type = zipfile.ZIP_DEFLATED
            archive.writestr(info, data, compresslevel=9)
    print(f"{Path(output).name}: " + ", ".join(f"{name} ({len(data)} bytes)" for name, data in entries))


if __name__ == "__main__":
    if sys.argv[1:2] == ["--kit"] and len(sys.argv) == 8:
        kit(*sys.argv[2:])
    elif len(sys.argv) == 6:
        main(*sys.argv[1:])
    else:
        sys.exit(__doc__)
