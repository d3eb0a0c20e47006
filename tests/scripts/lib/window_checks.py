"""The window tests' checks of pictures and tables: `window_checks.py CHECK
ARGS...`. Each prints a line of what it saw and exits 0 when the check holds
and 1 when it does not (yet). A picture or table it cannot read is one line
and exit code 3: a longer wait mends nothing."""
import sys

from PIL import Image, ImageChops, ImageStat

CANNOT_READ = 3


def picture(path):
    with Image.open(path) as image:
        return image.convert("RGB")


def colour(text):
    return tuple(int(v) for v in text.split(","))


def table_rows(path):
    """The file's lines and its line ending."""
    text = open(path, newline="").read()
    ending = "\r\n" if "\r\n" in text else "\n"
    return text.split(ending), ending


def row_after(lines, heading, path):
    if heading not in lines:
        raise ValueError(f"{path} has no line {heading!r}")
    return lines.index(heading) + 1


def set_values(source, target, heading, first, *values):
    """The row under `heading` with values from number `first` (from 1) on set."""
    lines, ending = table_rows(source)
    at = row_after(lines, heading, source)
    row = lines[at].split()
    start = int(first) - 1
    if len(row) < start + len(values):
        raise ValueError(f"{source}: the row after {heading!r} has {len(row)} values")
    row[start:start + len(values)] = values
    lines[at] = " ".join(row)
    open(target, "w", newline="").write(ending.join(lines))
    print(f"{target}: the row after {heading!r} now {' '.join(row[:12])} ...")
    return True


def row_values(path, heading, first, *expected):
    """The row under `heading` holds `expected` from value number `first` on."""
    lines, _ = table_rows(path)
    row = lines[row_after(lines, heading, path)].split()
    start = int(first) - 1
    found = row[start:start + len(expected)]
    print(f"{path}: after {heading!r}, values {first}.. are {' '.join(found)}, {' '.join(expected)} wanted")
    return found == list(expected)


def pixels(path, *expected):
    """Pixels of a picture: each argument X,Y=R,G,B."""
    shown = picture(path)
    seen, ok = [], True
    for e in expected:
        place, want = e.split("=")
        x, y = colour(place)
        got = shown.getpixel((x, y))
        seen.append(f"{place} {got}")
        ok = ok and got == colour(want)
    print(f"{path}: " + ", ".join(seen) + f"; wanted {' '.join(expected)}")
    return ok


def on_screen(screen, shown, x, y):
    """The picture stands pixel for pixel in the screen at x, y."""
    screen, shown = picture(screen), picture(shown)
    x, y = int(x), int(y)
    area = screen.crop((x, y, x + shown.width, y + shown.height))
    a, b = area.tobytes(), shown.tobytes()
    differing = sum(1 for i in range(0, len(a), 3) if a[i:i + 3] != b[i:i + 3])
    print(f"client area {shown.width}x{shown.height} at {x},{y}: {differing} pixels differ from the picture")
    return differing == 0


def scaled(screen, full, x, y, w, h, pw, ph):
    """A picture larger than the display, shown scaled with its strip on screen."""
    screen, full = picture(screen), picture(full)
    x, y, w, h, pw, ph = map(int, (x, y, w, h, pw, ph))
    fits = x >= 0 and y >= 0 and x + w <= screen.width and y + h <= screen.height
    lit = lit_pixels(screen, x, y + ph, x + pw, y + h)
    shown = screen.crop((x, y, x + pw, y + ph))
    difference = max(ImageStat.Stat(ImageChops.difference(shown, full.resize((pw, ph)))).mean)
    print(f"client area {w}x{h} at {x},{y} on {screen.width}x{screen.height}, picture {pw}x{ph} "
          f"of {full.width}x{full.height}, {lit} lit strip pixels, mean difference {difference:.1f}")
    return fits and full.size == (1280, 1024) and pw < 1280 and lit > 0 and difference < 12


def lit_pixels(screen, left, top, right, bottom):
    return sum(1 for v in screen.crop((left, top, right, bottom)).convert("L").getdata() if v > 100)


def strip_lit(screen, x, y, w, h, rows):
    """Text stands in each of the strip's last `rows` lines (16 pixels each)."""
    screen = picture(screen)
    x, y, w, h, rows = map(int, (x, y, w, h, rows))
    bottom = y + h - 2
    counts = [lit_pixels(screen, x, bottom - 16 * (i + 1), x + w, bottom - 16 * i) for i in reversed(range(rows))]
    print(f"lit pixels in the strip's last {rows} lines: {counts}")
    return all(c > 20 for c in counts)


CHECKS = {"set-values": set_values, "row-values": row_values, "pixels": pixels, "on-screen": on_screen,
          "scaled": scaled, "strip-lit": strip_lit}

if __name__ == "__main__":
    name, args = sys.argv[1], sys.argv[2:]
    try:
        holds = CHECKS[name](*args)
    except Exception as e:  # one line, whatever the file held
        print(f"{name} cannot read its input: {type(e).__name__}: {e}")
        sys.exit(CANNOT_READ)
    sys.exit(0 if holds else 1)
