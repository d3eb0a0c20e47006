#!/usr/bin/env bash
# simhost --film FILE as a user runs it: an animated PNG that Pillow reads
# as 240 frames of 100 ms played round, at the --screen size; its frames
# at whole hours are the poster's sketches of those hours, and a frame half
# past an hour lies between the sketches of that hour and the next; the
# weather is the one asked for. A film that cannot be written or a table
# the loader refuses stops with exit code 2 and one line, writing nothing.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/script.bash"
source "$(dirname "${BASH_SOURCE[0]}")/lib/python.bash"
needs bin=SUNDIAL_BIN run=SUNDIAL_EMULATOR source_dir=SUNDIAL_SOURCE
limit_runs 300
python_with PIL python3-pil
scratch_folder dir

mkdir "$dir/cwd" "$dir/out" "$dir/in"
cp "$source_dir/tests/data/timecyc_small.dat" "$dir/in/мой 表.dat"
cd "$dir/cwd"
simhost() {
  local rc=0
  "$run" "$bin/simhost.exe" "$@" >"$dir/stdout" 2>"$dir/stderr" || rc=$?
  [ "$rc" -eq 0 ] || fail "simhost $*: ended with $rc: $(cat "$dir/stderr")"
  [ ! -s "$dir/stdout" ] && [ ! -s "$dir/stderr" ] || fail "simhost $*: printed $(cat "$dir/stdout" "$dir/stderr")"
}
# The poster's cells are 128 x 90 sketches of whole hours: a still of each.
simhost --film "$dir/out/день 日.png" --weather rainy --screen 128 90
simhost --film "$dir/out/sunny.png" --screen 128 90
simhost --poster "$dir/out/poster.png"
simhost --film "$dir/out/own.png" --table "$dir/in/мой 表.dat" --screen 128 90
[ "$(ls -A "$dir/cwd")" = "" ] || fail "the runs wrote into their current folder: $(ls -A "$dir/cwd")"
[ "$(ls -A "$dir/out" | sort | tr '\n' ' ')" = "own.png poster.png sunny.png день 日.png " ] ||
  fail "beside the films: $(ls -A "$dir/out")"

"$python" - "$dir/out" <<'PY' || fail "the films do not hold"
import sys
from PIL import Image

out = sys.argv[1]
faults = []
poster = Image.open(f"{out}/poster.png").convert("RGB")


def cell(hour, weather):
    # The poster's layout: a margin of 8, cells 128 x 90 with a 16-pixel
    # caption, 4 pixels apart.
    x, y = 8 + hour * (128 + 4), 8 + weather * (90 + 16 + 4)
    return poster.crop((x, y, x + 128, y + 90))


def frame(path, i):
    # Opened afresh: Pillow 9.4 loses an APNG's sequence numbers on some
    # seeks back.
    film = Image.open(path)
    film.seek(i)
    return film.convert("RGB")


for name, weather in (("день 日", 2), ("sunny", 0)):
    path = f"{out}/{name}.png"
    film = Image.open(path)
    if film.size != (128, 90) or film.n_frames != 240 or film.info.get("loop") != 0:
        faults.append(f"{name}: {film.size}, {film.n_frames} frames, loop {film.info.get('loop')}")
        continue
    durations = set()
    for i in range(film.n_frames):
        film.seek(i)
        durations.add(film.info.get("duration"))
    if durations != {100}:
        faults.append(f"{name}: frames of {sorted(durations)} ms, not 100")
    # Frame 10 h is the hour h itself: Midnight, Midday, 11PM.
    for hour in (0, 12, 23):
        if frame(path, 10 * hour).tobytes() != cell(hour, weather).tobytes():
            faults.append(f"{name}: frame {10 * hour} is not the still of hour {hour}")
    # 12:30 is each value halfway from Midday to 1PM: away from the sun,
    # whose place moves on too, each pixel lies between the two hours'.
    half, a, b = frame(path, 125), cell(12, weather), cell(13, weather)
    between = moved = 0
    for y in range(90):
        for x in range(128):
            p, q, r = half.getpixel((x, y)), a.getpixel((x, y)), b.getpixel((x, y))
            if all(min(u, v) - 2 <= w <= max(u, v) + 2 for w, u, v in zip(p, q, r)):
                between += 1
            if max(abs(u - v) for u, v in zip(q, r)) > 8 and min(abs(w - u) for w, u in zip(p, q)) > 0:
                moved += 1
    if between < 0.97 * 128 * 90:
        faults.append(f"{name}: at 12:30 only {between} pixels lie between Midday's and 1PM's")
    if moved < 100:
        faults.append(f"{name}: at 12:30 only {moved} pixels moved off Midday where 1PM differs")
a, b = (frame(f"{out}/{n}.png", 0).tobytes() for n in ("sunny", "own"))
if a == b:
    faults.append("the film of a table of one's own is the host's own day")
print("\n".join(faults))
sys.exit(1 if faults else 0)
PY

# Refused: each with one line and exit code 2, nothing written.
refused() {
  local expected=$1 rc=0
  shift
  "$run" "$bin/simhost.exe" "$@" >"$dir/stdout" 2>"$dir/stderr" || rc=$?
  [ "$rc" -eq 2 ] || fail "simhost $*: ended with $rc, not 2: $(cat "$dir/stderr")"
  grep -qx "$expected" "$dir/stderr" && [ "$(wc -l <"$dir/stderr")" -eq 1 ] ||
    fail "simhost $*: said $(cat "$dir/stderr"), not $expected"
  [ ! -s "$dir/stdout" ] || fail "simhost $*: printed $(cat "$dir/stdout")"
}
mkdir "$dir/in/папка 数据.png"
printf '0 0 0 word\n' >"$dir/in/bad.dat"
refused "simhost: cannot write the film $dir/in/папка 数据.png: it is a folder; name a \\.png file" \
  --film "$dir/in/папка 数据.png"
refused "simhost: --film takes a file name ending in \\.png, not \"day\\.gif\"" --film day.gif
refused "simhost: --weather takes a weather: SUNNY, CLOUDY, RAINY, FOGGY or 0\\.\\.3, not \"snowy\"" \
  --film "$dir/out/x.png" --weather snowy
refused "simhost: --weather needs --film" --poster "$dir/out/x.png" --weather RAINY
refused "simhost: --module does not go with --film" --film "$dir/out/x.png" --module sundial.asi
refused "simhost: $dir/in/bad\\.dat:1: .*" --film "$dir/out/x.png" --table "$dir/in/bad.dat"
refused "simhost: cannot write the film $dir/missing/x\\.png: No such file or directory" --film "$dir/missing/x.png"
[ ! -e "$dir/out/x.png" ] && [ ! -e "$dir/missing" ] || fail "a refused film left a file or a folder"
[ "$(ls -A "$dir/cwd")" = "" ] || fail "a refused run wrote into its current folder"
echo "film: 240 frames of 100 ms at the screen size, whole hours the poster's, 12:30 between; refusals write nothing"
