#!/usr/bin/env python3
"""Draws Pictavo's icons and writes them into resources/.

pictavo.ico  the program icon: a framed landscape (sky, sun, cloud, hills),
             32 x 32 pixels, 16 colours, one classic DIB image with its AND mask.
blank.ico    the fully transparent 32 x 32 cursor image of the viewer.
pictavo.png  the program icon as PNG, for the desktop entry.
icons/NxN/pictavo.png
             the program icon at the desktop's other usual sizes (16 to 256): whole
             multiples pixel for pixel, other sizes by the mean of the area
             each new pixel covers, so the pixel art stays crisp where it can.

Only the standard library is used, so the files can be made again anywhere:
    python3 tools/make_icons.py            # write the files
    python3 tools/make_icons.py --check    # fail if a committed file differs
"""
import argparse
import math
import pathlib
import struct
import sys
import zlib

SIZE = 32

# The standard 16-colour palette, in its usual order, as (red, green, blue).
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK, MAROON, GREEN, OLIVE, NAVY, PURPLE, TEAL, SILVER = range(8)
GREY, RED, LIME, YELLOW, BLUE, MAGENTA, CYAN, WHITE = range(8, 16)

TRANSPARENT = None

# The frame's outer edge and the picture inside it (inclusive bounds).
FRAME_LEFT, FRAME_TOP, FRAME_RIGHT, FRAME_BOTTOM = 1, 3, 29, 27
INNER_LEFT, INNER_TOP, INNER_RIGHT, INNER_BOTTOM = 5, 7, 25, 23


def landscape(x, y):
    """The colour of the picture inside the frame at (x, y)."""
    # Sun high on the right, with a lighter core.
    sun_distance = (x - 20.5) ** 2 + (y - 11.5) ** 2
    near_hill = 17 + 0.09 * (x - 20) ** 2
    far_hill = 14.5 + 0.12 * (x - 10) ** 2
    if y >= near_hill:
        return GREEN if y < near_hill + 1 else LIME
    if y >= far_hill:
        return TEAL if y < far_hill + 1 else GREEN
    if sun_distance <= 2.2:
        return WHITE
    if sun_distance <= 7.5:
        return YELLOW
    # A small cloud on the left.
    if (y == 10 and 8 <= x <= 12) or (y == 9 and 9 <= x <= 10) or (y == 11 and 7 <= x <= 13):
        return WHITE
    return BLUE if y <= INNER_TOP + 1 else CYAN


def frame(x, y):
    """The wooden frame: a black edge, a raised bevel and a black inner edge."""
    ring = min(x - FRAME_LEFT, y - FRAME_TOP, FRAME_RIGHT - x, FRAME_BOTTOM - y)
    top_or_left = min(x - FRAME_LEFT, y - FRAME_TOP) == ring
    if ring == 0 or ring == 3:
        return BLACK
    if ring == 1:
        return YELLOW if top_or_left else OLIVE
    return OLIVE if top_or_left else YELLOW


def program_icon():
    """Rows top to bottom of palette indexes, None where transparent."""
    pixels = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            if INNER_LEFT <= x <= INNER_RIGHT and INNER_TOP <= y <= INNER_BOTTOM:
                row.append(landscape(x, y))
            elif FRAME_LEFT <= x <= FRAME_RIGHT and FRAME_TOP <= y <= FRAME_BOTTOM:
                row.append(frame(x, y))
            elif (x == FRAME_RIGHT + 1 and FRAME_TOP + 1 <= y <= FRAME_BOTTOM + 1) or (
                    y == FRAME_BOTTOM + 1 and FRAME_LEFT + 1 <= x <= FRAME_RIGHT + 1):
                row.append(GREY)  # the shadow the frame casts
            else:
                row.append(TRANSPARENT)
        pixels.append(row)
    return pixels


def blank_icon():
    return [[TRANSPARENT] * SIZE for _ in range(SIZE)]


def ico_bytes(pixels):
    """One 32 x 32, 4-bit DIB icon image: header, palette, colour bits, AND mask."""
    colour_rows = []
    mask_rows = []
    for row in reversed(pixels):  # DIB rows run bottom to top
        indexes = [0 if p is TRANSPARENT else p for p in row]
        colour_rows.append(bytes((indexes[i] << 4) | indexes[i + 1] for i in range(0, SIZE, 2)))
        bits = 0
        for p in row:
            bits = (bits << 1) | (1 if p is TRANSPARENT else 0)
        mask_rows.append(bits.to_bytes(SIZE // 8, "big"))  # 4 bytes: already a multiple of 4
    colour = b"".join(colour_rows)
    mask = b"".join(mask_rows)
    palette = b"".join(bytes((b, g, r, 0)) for r, g, b in PALETTE)
    # Height counts the colour bits and the mask together, as icons do.
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 4, 0, len(colour) + len(mask), 0, 0, 0, 0)
    image = header + palette + colour + mask
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 16, 0, 1, 4, len(image), 6 + 16)
    return directory + entry + image


# The desktop's usual icon sizes besides 32, which is pictavo.png itself.
ICON_SIZES = (16, 22, 24, 48, 64, 128, 256)


def rgba(pixels):
    """Palette rows as rows of (red, green, blue, alpha)."""
    return [[(0, 0, 0, 0) if p is TRANSPARENT else PALETTE[p] + (255,) for p in row] for row in pixels]


def scaled(pixels, size):
    """The RGBA rows at size x size: each source pixel repeated up, then the
    blocks averaged down (colours weighted by their opacity)."""
    common = math.gcd(size, SIZE)
    up, down = size // common, SIZE // common
    big = [[p for p in row for _ in range(up)] for row in pixels for _ in range(up)]
    out = []
    for y in range(size):
        row = []
        for x in range(size):
            block = [big[y * down + j][x * down + i] for j in range(down) for i in range(down)]
            alpha = sum(p[3] for p in block)
            if alpha == 0:
                row.append((0, 0, 0, 0))
                continue
            colour = tuple((sum(p[c] * p[3] for p in block) + alpha // 2) // alpha for c in range(3))
            row.append(colour + ((alpha + len(block) // 2) // len(block),))
        out.append(row)
    return out


def png_bytes(pixels):
    """pixels: RGBA rows."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    raw = b""
    for row in pixels:
        raw += b"\x00" + b"".join(bytes(p) for p in row)
    header = struct.pack(">IIBBBBB", len(pixels[0]), len(pixels), 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def outputs():
    icon = program_icon()
    files = {
        "pictavo.ico": ico_bytes(icon),
        "blank.ico": ico_bytes(blank_icon()),
        "pictavo.png": png_bytes(rgba(icon)),
    }
    for size in ICON_SIZES:
        files["icons/%dx%d/pictavo.png" % (size, size)] = png_bytes(scaled(rgba(icon), size))
    return files


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="compare with the files in resources/")
    parser.add_argument("--preview", action="store_true", help="print the program icon as text")
    args = parser.parse_args()
    folder = pathlib.Path(__file__).resolve().parent.parent / "resources"
    if args.preview:
        for row in program_icon():
            print("".join("." if p is TRANSPARENT else "0123456789abcdef"[p] for p in row))
        return 0
    stale = []
    for name, data in outputs().items():
        path = folder / name
        if args.check:
            if not path.exists() or path.read_bytes() != data:
                stale.append(name)
        else:
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_bytes(data)
    if stale:
        print("out of date: " + ", ".join(stale) + " (run tools/make_icons.py)", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
