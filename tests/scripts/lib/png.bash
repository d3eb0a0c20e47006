# Sourced by the scripts that check the pictures the simulated host writes.

# png_size FILE: prints the width and height that the file's PNG header
# gives; fails without a word when the file is no PNG, so that the caller
# names it.
png_size() {
  python3 -c '
import struct, sys
b = open(sys.argv[1], "rb").read(24)
if b[:8] != b"\x89PNG\r\n\x1a\n" or b[12:16] != b"IHDR":
    sys.exit(1)
print(*struct.unpack(">II", b[16:24]))' "$1" 2>/dev/null
}
