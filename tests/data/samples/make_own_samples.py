#!/usr/bin/env python3
"""Writes the samples the project makes itself (the */made-here/ folders):
pictures of the kinds whose files from other programs could not ship with the
project. They are committed; run this only to make them again.

Usage: make_own_samples.py [FOLDER]   (this script's folder by default)"""
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../../platform/pictures/fuzz"))
from make_seeds import bmp as tiny_bmp, record, wmf  # noqa: E402


def pad4(b):
    return b + b"\0" * (-len(b) % 4)


def packed_rows(width, height, bpp, index_at):
    """Bottom-up rows of palette indices, `bpp` bits each, padded to 4 bytes."""
    rows = []
    for y in reversed(range(height)):
        bits, count, row = 0, 0, bytearray()
        for x in range(width):
            bits = (bits << bpp) | index_at(x, y)
            count += bpp
            if count == 8:
                row.append(bits)
                bits, count = 0, 0
        if count:
            row.append(bits << (8 - count))
        rows.append(pad4(bytes(row)))
    return b"".join(rows)


def dib(width, height, bpp, palette, index_at, stored_height=None):
    bits = packed_rows(width, height, bpp, index_at)
    header = struct.pack("<IiiHHIIiiII", 40, width, stored_height or height, 1, bpp, 0, len(bits), 2835, 2835,
                         len(palette), 0)
    return header + b"".join(bytes((b, g, r, 0)) for r, g, b in palette) + bits


def bmp_file(body):
    palette_end = 14 + struct.unpack_from("<I", body, 0)[0] + 4 * struct.unpack_from("<I", body, 32)[0]
    return b"BM" + struct.pack("<IHHI", 14 + len(body), 0, 0, palette_end) + body


def rings(x, y, cx, cy):
    return ((x - cx) ** 2 + (y - cy) ** 2) // 40 % 2


def bitmaps():
    return {
        # Two colours a bit: black and white, and two that are neither.
        "pal1-48.bmp": bmp_file(dib(48, 48, 1, [(0, 0, 0), (255, 255, 255)], lambda x, y: rings(x, y, 20, 28))),
        "pal1-32-colours.bmp": bmp_file(dib(32, 32, 1, [(0, 64, 128), (255, 200, 0)],
                                            lambda x, y: (x // 4 + y // 4) % 2)),
        "rgb24-embedded-profile.bmp": embedded_profile_bmp(),
    }


def embedded_profile_bmp():
    """A 24-bit V5 bitmap saying its colour profile follows the pixels; the
    profile is a made-up blob, which a viewer that ignores profiles skips."""
    w, h = 24, 16
    pixels = b"".join(pad4(b"".join(bytes((x * 10, y * 15, 200)) for x in range(w))) for y in range(h))
    profile = b"made-up profile bytes\0" * 4
    header = struct.pack("<IiiHHIIiiII", 124, w, h, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    header += struct.pack("<IIII", 0, 0, 0, 0) + b"MBED"[::-1] + b"\0" * 36 + struct.pack("<III", 0, 0, 0)
    header += struct.pack("<IIII", 4, 124 + len(pixels), len(profile), 0)
    assert len(header) == 124
    offset = 14 + 124
    return b"BM" + struct.pack("<IHHI", offset + len(pixels) + len(profile), 0, 0, offset) + header + pixels + profile


def icon_entry(size, palette, index_at):
    xor = dib(size, size, 4, palette, index_at, stored_height=2 * size)
    mask = b"".join(pad4(bytes(((0xFF if y < 2 else 0),) * ((size + 7) // 8))) for y in reversed(range(size)))
    return xor + mask


def icons():
    palette = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
               (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
               (255, 0, 255), (0, 255, 255), (255, 255, 255)]
    entries = [(16, icon_entry(16, palette, lambda x, y: (x + y) % 16)),
               (32, icon_entry(32, palette, lambda x, y: (x // 2) % 16))]
    out = struct.pack("<HHH", 0, 1, len(entries))
    offset = 6 + 16 * len(entries)
    body = b""
    for size, data in entries:
        out += struct.pack("<BBBBHHII", size, size, 16, 0, 1, 4, len(data), offset + len(body))
        body += data
    return {"pal4-two-sizes.ico": out + body}


def colour(r, g, b):
    return (r | g << 8, b)


def drawing_records(width, height):
    """A drawing of the records real metafiles use most, in a 10 x 10 logical
    grid per pixel: shapes with pens and brushes (solid, hatched, none),
    text in a Latin and a Japanese font, a stretched bitmap, a saved and
    restored clip."""
    s = 10
    out = record(0x0103, (8,)) + record(0x020B, (0, 0)) + record(0x020C, (height * s, width * s))
    out += record(0x0102, (1,)) + record(0x0209, colour(0, 0, 96))
    objects = [
        record(0x02FA, (0, 3 * s, 0) + colour(200, 0, 0)),       # 0: thick red pen
        record(0x02FA, (2, 1, 0) + colour(0, 0, 0)),              # 1: dotted black pen
        record(0x02FC, (0,) + colour(255, 230, 120) + (0,)),      # 2: solid yellow brush
        record(0x02FC, (2,) + colour(0, 120, 0) + (5,)),          # 3: cross-hatched green brush
        record(0x02FC, (1,) + colour(0, 0, 0) + (0,)),            # 4: hollow brush
    ]
    latin = b"Arial"
    japanese = "ＭＳ ゴシック".encode("cp932")
    font = lambda height_units, weight, charset, face: record(  # noqa: E731
        0x02FB, (-height_units, 0, 0, 0, weight), bytes((0, 0, 0, charset, 0, 0, 0, 0)) + face + b"\0" * (32 - len(face)))
    objects += [font(18 * s, 700, 0, latin), font(24 * s, 400, 128, japanese)]  # 5, 6
    for made in objects:
        out += made
    W, H = width * s, height * s
    select = lambda i: record(0x012D, (i,))  # noqa: E731
    out += select(0) + select(2) + record(0x041B, (H // 3, W // 3, s * 5, s * 5))
    out += select(3) + record(0x0418, (H // 2, W - s * 5, s * 10, W // 2))
    out += select(1) + record(0x061C, (s * 20, s * 20, H - s * 5, W // 2, H // 2, s * 5))
    out += select(0) + record(0x0324, (3, W // 2, H // 2, W - s * 10, H - s * 10, W // 2, H - s * 10))
    out += record(0x0325, (4, s * 5, H - s * 5, W // 4, H // 2, W // 3, H - s * 20, W // 2, H // 2))
    out += select(4) + record(0x0538, (2, 4, 3, s * 10, s * 40, s * 60, s * 40, s * 60, s * 90, s * 10, s * 90,
                                       s * 20, s * 50, s * 50, s * 50, s * 35, s * 80))
    out += record(0x0817, (H // 2, W, H // 2, W // 2, H, W, 0, W // 2))
    out += select(2) + record(0x081A, (0, W // 2, H // 3, 0, H // 2 + s * 40, W // 3, H // 3 - s * 40, s * 10))
    out += record(0x0830, (H - s * 30, W - s * 10, H - s * 30, W - s * 60, H - s * 5, W - s * 5, H - s * 60,
                           W - s * 80))
    out += record(0x0214, (s * 2, s * 2)) + record(0x0213, (H - s * 2, W - s * 2))
    text = b"Pictavo"
    out += select(5) + record(0x012E, (24,)) + record(0x0521, (len(text),), text + b"\0" * (len(text) % 2) + struct.pack("<hh", s * 30, s * 10))
    jtext = "日本語の文字".encode("cp932")
    out += select(6) + record(0x0A32, (s * 60, s * 10, len(jtext), 0), jtext)
    out += record(0x001E) + record(0x0416, (H - s * 10, W - s * 10, H // 2, W // 2))
    out += record(0x0F43, (0x0020, 0x00CC, 0, 3, 5, 0, 0, H // 3, W // 3, H // 2, W // 2), tiny_bmp()[14:])
    out += record(0x0127, (0xFFFF,)) + record(0x01F0, (3,))
    return out


def metafiles():
    width, height = 400, 300
    drawing = drawing_records(width, height)
    # The logical grid of 10 units a pixel, at 96 pixels an inch.
    box = (0, 0, width * 10, height * 10)
    no_extent = drawing.replace(record(0x020C, (height * 10, width * 10)), b"")
    return {
        "drawing.wmf": wmf(drawing, box=box, units_per_inch=960, objects=8),
        "drawing-no-placeable-header.wmf": wmf(drawing, placeable=False, objects=8),
        "no-header-no-extent.wmf": wmf(no_extent, placeable=False, objects=8),
    }


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    for kind, files in {"bmp": bitmaps(), "ico": icons(), "wmf": metafiles()}.items():
        os.makedirs(os.path.join(out, kind, "made-here"), exist_ok=True)
        for name, data in files.items():
            with open(os.path.join(out, kind, "made-here", name), "wb") as f:
                f.write(data)


if __name__ == "__main__":
    main()
