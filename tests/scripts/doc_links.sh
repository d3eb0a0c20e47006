#!/usr/bin/env bash
# Every relative link and picture in the README and the pages in docs/
# leads somewhere: the file is in the tree, and an anchor (#...) names a
# heading of the page it points into, as the repository host makes anchors
# of headings (lower case, punctuation dropped, spaces made hyphens).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/script.bash"
needs source_dir=SUNDIAL_SOURCE

python3 - "$source_dir" <<'EOF'
import re, sys
from pathlib import Path

root = Path(sys.argv[1]).resolve()
pages = [root / "README.md"] + sorted((root / "docs").glob("*.md"))

def without_blocks(text):
    return re.sub(r"^```.*?^```", "", text, flags=re.M | re.S)

def without_code(text):
    return re.sub(r"`[^`\n]*`", "", without_blocks(text))

# A heading's code spans count, without their marks.
def anchors(page):
    made, seen = set(), {}
    for heading in re.findall(r"^#{1,6} +(.+?) *#*$", without_blocks(page.read_text(encoding="utf-8")), re.M):
        slug = re.sub(r"[^\w\- ]", "", heading.replace("`", "").lower()).replace(" ", "-")
        n = seen.get(slug, 0)
        seen[slug] = n + 1
        made.add(slug if n == 0 else f"{slug}-{n}")
    return made

broken, count = [], 0
for page in pages:
    text = without_code(page.read_text(encoding="utf-8"))
    for target in re.findall(r"!?\[[^\]]*\]\(([^)\s]+)(?: \"[^\"]*\")?\)", text):
        if re.match(r"[a-z]+:", target):
            continue  # a web address: not ours to check without a network
        count += 1
        path, _, anchor = target.partition("#")
        to = (page.parent / path).resolve() if path else page
        where = f"{page.relative_to(root)}: {target}"
        if not to.is_file() or root not in to.parents:
            broken.append(f"{where}: no file {path} in the tree")
        elif anchor and (to.suffix != ".md" or anchor not in anchors(to)):
            broken.append(f"{where}: {to.relative_to(root)} has no heading #{anchor}")
if broken:
    print("FAIL: links that lead nowhere:")
    print("\n".join("  " + b for b in broken))
    sys.exit(1)
print(f"{count} links and pictures in {len(pages)} pages lead where they say")
EOF
