# Sourced by --compare's test and by scripts/docs_pictures.sh: a pair of
# time-cycle files that differs in a few known places.

# changed_table IN OUT: OUT is IN, a file laid out as the module's save lays
# it out, with seven values changed. Line 6 is its Midnight SUNNY row, 92
# CLOUDY's 4PM and 212 FOGGY's 11PM; a field is counted from 1 in its row.
# Where SunSz held 1.5 and Blur R 127, as in tests/data/timecyc_small.dat,
# two of the changes save as before (1.54 as 1.5, 127.9 as 127).
changed_table() {
  python3 - "$1" "$2" <<'PY'
import re, sys
lines = open(sys.argv[1], "rb").read().split(b"\r\n")
def change(line, field, text):
    parts = re.split(rb"([ \t]+)", lines[line - 1])
    parts[2 * (field - 1)] = text.encode()
    lines[line - 1] = b"".join(parts)
change(6, 8, "80"), change(6, 9, "90")  # Sky top G and B
change(6, 19, "1.54")                   # SunSz
change(6, 21, "0.75")                   # SprBght: saves as 0.8
change(6, 37, "127.9")                  # Blur R
change(92, 26, "-0.0")                  # FogSt
change(212, 40, "0")                    # Blur A
open(sys.argv[2], "wb").write(b"\r\n".join(lines))
PY
}
