#!/usr/bin/env bash
# The image writers' files as real decoders read them: the test program has
# the module write BMP and TGA samples (odd widths with fill bytes, alpha
# varying, and images whose rows have gaps after them) beside the pixels each
# image held; ImageMagick and Pillow must decode every file to those pixels
# (the BMP without alpha, read as opaque).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/python.bash"
needs bin=SUNDIAL_BIN run=SUNDIAL_EMULATOR
limit_runs 300
scratch_folder dir

# ImageMagick 7's one program, or Debian's ImageMagick 6 convert under its
# own name.
convert=""
for c in magick convert-im6.q16 convert; do
  if command -v "$c" >/dev/null; then convert="$c"; break; fi
done
[ -n "$convert" ] || fail "ImageMagick is missing: install imagemagick (scripts/bootstrap.sh)"
python_with PIL python3-pil

# Wine shows the Linux file system as drive Z:.
if ! SUNDIAL_IMAGE_DIR="Z:$dir" "$run" "$bin/sundial_tests.exe" \
    --gtest_filter=ImageWriters.DecoderSamplesHoldTheLayoutsBytes >"$dir/run.log" 2>&1; then
  cat "$dir/run.log"
  fail "the samples were not written"
fi
[ -s "$dir/samples.txt" ] || fail "no samples written"

# ImageMagick's TGA reader records the origin and leaves the rows as stored:
# -auto-orient puts the top row first.
while read -r name width height; do
  for ext in bmp tga; do
    "$convert" "$dir/$name.$ext" -auto-orient -depth 8 "rgba:$dir/$name.$ext.magick" ||
      fail "ImageMagick cannot decode $name.$ext"
  done
done < <(tr -d '\r' <"$dir/samples.txt")

"$python" - "$dir" <<'EOF'
import sys
from pathlib import Path
from PIL import Image

folder = Path(sys.argv[1])
failures = 0

def check(what, seen, wanted):
    global failures
    if seen == wanted:
        return
    failures += 1
    if isinstance(seen, bytes):
        first = next((i for i, (a, b) in enumerate(zip(seen, wanted)) if a != b), min(len(seen), len(wanted)))
        print(f"FAIL: {what}: {len(seen)} bytes, expected {len(wanted)}; first difference at byte {first}")
    else:
        print(f"FAIL: {what}: {seen}, expected {wanted}")

for line in (folder / "samples.txt").read_text().splitlines():
    name, width, height = line.split()
    width, height = int(width), int(height)
    held = (folder / f"{name}.rgba").read_bytes()
    opaque = bytes(b for i in range(0, len(held), 4) for b in (*held[i:i + 3], 255))
    before = failures
    for ext, wanted in (("bmp", opaque), ("tga", held)):
        with Image.open(folder / f"{name}.{ext}") as image:
            image.load()
            check(f"Pillow {name}.{ext} size", image.size, (width, height))
            check(f"Pillow {name}.{ext} mode", image.mode, "RGB" if ext == "bmp" else "RGBA")
            check(f"Pillow {name}.{ext} pixels", image.convert("RGBA").tobytes(), wanted)
        check(f"ImageMagick {name}.{ext} pixels", (folder / f"{name}.{ext}.magick").read_bytes(), wanted)
    if failures == before:
        print(f"{name}: BMP and TGA hold the image's pixels in Pillow and ImageMagick")

sys.exit(1 if failures else 0)
EOF
