"""Writes the release archive: sundial.asi, README.txt and LICENSE, in that
order. Every entry carries the release date of CHANGELOG.md as its time, the
same permissions and nothing of the machine it was made on (no owner, no
access or change times), so two builds of one commit give the same bytes.

README.txt is the players' text, docs/README.txt.in, with the page table of
README.md set in as plain text. README.txt and LICENSE get Windows line ends,
so that both read alike in a Windows editor.

make_package.py VERSION SOURCE_DIR MODULE OUTPUT
"""
import re
import sys
import zipfile
from pathlib import Path

TABLE_START = "<!-- The one page table:"
TABLE_END = "<!-- End of the page table. -->"


def release_date(changelog, version):
    """(year, month, day) of the entry "## [VERSION] - YYYY-MM-DD"."""
    found = re.search(r"^## \[%s\] - (\d{4})-(\d{2})-(\d{2})$" % re.escape(version), changelog, re.M)
    if not found:
        sys.exit(f"CHANGELOG.md has no dated entry \"## [{version}] - YYYY-MM-DD\"")
    return tuple(int(n) for n in found.groups())


def markdown_table_as_text(readme):
    """The page table between README.md's markers, in columns two blanks
    apart, its header ruled with dashes, without code spans or emphasis."""
    start, end = readme.find(TABLE_START), readme.find(TABLE_END)
    if start < 0 or end < start:
        sys.exit("README.md has lost the markers of its page table")
    rows = readme[start:end].splitlines()[1:]
    cells = []
    for row in rows:
        row = row.strip()
        if not row:
            continue
        if re.fullmatch(r"[-| :]+", row):
            cells.append(None)  # the header's rule
            continue
        cells.append([re.sub(r"[`*]", "", c).strip() for c in row.strip("|").split("|")])
    widths = [max(len(r[i]) for r in cells if r) for i in range(len(cells[0]))]
    lines = []
    for r in cells:
        r = ["-" * w for w in widths] if r is None else r
        lines.append(("  " + "  ".join(c.ljust(w) for c, w in zip(r, widths))).rstrip())
    return "\n".join(lines)


def windows_text(text):
    return text.replace("\r\n", "\n").replace("\n", "\r\n").encode("utf-8")


def main(version, source_dir, module, output):
    source = Path(source_dir)
    date = release_date((source / "CHANGELOG.md").read_text(encoding="utf-8"), version)
    table = markdown_table_as_text((source / "README.md").read_text(encoding="utf-8"))
    text = (source / "docs" / "README.txt.in").read_text(encoding="utf-8")
    text = text.replace("@SUNDIAL_VERSION@", version).replace("@PAGE_TABLE@", table)
    if re.search(r"@[A-Z_]+@", text):
        sys.exit("docs/README.txt.in holds a placeholder that is not filled in")

    entries = [
        ("sundial.asi", Path(module).read_bytes()),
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
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    main(*sys.argv[1:])
