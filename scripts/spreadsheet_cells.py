"""What a spreadsheet made of an exported sheet, for scripts/spreadsheet.sh:
how many cells it took as numbers (from the .xlsx it saved), how many hour
names came back as something else, and how many values came back in another
text, each with an example.
    spreadsheet_cells.py EXPORTED.csv SAVED.xlsx BACK.csv SEPARATOR
"""
import csv
import re
import sys
import zipfile

exported_path, xlsx_path, back_path, separator = sys.argv[1:5]


def rows(path):
    with open(path, newline="", encoding="utf-8-sig") as f:
        return [r for r in csv.reader(f, delimiter=separator) if any(c.strip() for c in r)]


exported, back = rows(exported_path), rows(back_path)
with zipfile.ZipFile(xlsx_path) as z:
    sheet = z.read("xl/worksheets/sheet1.xml").decode("utf-8")
cells = re.findall(r'<c r="[A-Z]+(\d+)"([^>]*?)(?:/>|>)', sheet)
# Every cell under the header; a cell without a type, or of type n, is a number.
under = [attrs for row, attrs in cells if int(row) > 1]
numbers = sum(1 for attrs in under if 't="' not in attrs or 't="n"' in attrs)
names, values = [], []
for before, after in zip(exported[1:], back[1:]):
    if before[1] != after[1]:
        names.append((before[1], after[1]))
    values += [(b, a) for b, a in zip(before[3:], after[3:]) if b != a]


def example(pairs):
    return f', for example "{pairs[0][0]}" as "{pairs[0][1]}"' if pairs else ""


print(f"  {len(back) - 1} rows came back; the spreadsheet took {numbers} of {len(under)} cells for numbers")
print(f"  {len(names)} of {len(exported) - 1} hour names came back in another text{example(names)}"
      " (the import ignores them)")
print(f"  {len(values)} of {(len(exported) - 1) * 40} values came back in another text{example(values)}")
