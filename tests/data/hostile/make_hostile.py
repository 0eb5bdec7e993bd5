#!/usr/bin/env python3
"""Writes hand-made hostile picture files: each small on disk, each claiming
or asking for far more work or memory than its bytes could honestly hold
(huge sides over little data, hundreds of empty scans, a metafile whose
few records would paint the picture a million times over).

Usage: make_hostile.py OUTDIR        every file, for the tests
       make_hostile.py --fuzz FUZZDIR  the small ones as the fuzzers'
                                       regression inputs (FUZZDIR/KIND/regression-*)

The files are made the same way every time."""
import os
import struct
import sys
import zlib

# ---------------------------------------------------------------- metafiles


def wmf(records, width=4000, height=3000, inch=96):
    # 96 units an inch: one unit a pixel, so the picture is drawn at 4000 x 3000.
    body = b"".join(records) + struct.pack("<IH", 3, 0)  # the end record
    words = (18 + len(body)) // 2
    largest = max(len(r) // 2 for r in records)
    header = struct.pack("<HHHIHIH", 1, 9, 0x0300, words, 8, largest, 0)
    placeable = struct.pack("<IHhhhhHI", 0x9AC6CDD7, 0, 0, 0, width, height, inch, 0)
    checksum = 0
    for (word,) in struct.iter_unpack("<H", placeable):
        checksum ^= word
    return placeable + struct.pack("<H", checksum) + header + body


def record(function, *words):
    return struct.pack("<IH", 3 + len(words), function) + struct.pack("<%dH" % len(words), *(w & 0xFFFF for w in words))


def wide_pen(width=3000):
    # CreatePen: style solid, width, colour; then SelectObject 0.
    return [record(0x02FA, 0, width, 0, 0x00FF, 0x0000), record(0x012D, 0)]


def zigzag(count, width=4000, height=3000):
    points = []
    for i in range(count):
        points += [(i * 37) % width, 0 if i % 2 else height]
    return points


def polygon_wmf(count):
    points = zigzag(count)
    return wmf(wide_pen() + [record(0x0324, count, *points)])


def polyline_wmf(count, lines):
    points = zigzag(count, 30000, 30000)
    return wmf(wide_pen(200) + [record(0x0325, count, *points)] * lines, 30000, 30000)


def clip_wmf(side):
    # A grid of small excluded rectangles, then one fill over the picture.
    records = []
    for y in range(side):
        for x in range(side):
            left, top = x * 4000 // side, y * 3000 // side
            records.append(record(0x0415, top + 10, left + 10, top + 2, left + 2))  # bottom, right, top, left
    records.append(record(0x02FC, 0, 0x00FF, 0, 0))  # CreateBrushIndirect, solid red
    records.append(record(0x012D, 0))
    records.append(record(0x041B, 3000, 4000, 0, 0))  # Rectangle over everything
    return wmf(records)


# --------------------------------------------------------------------- GIFs


def lzw_codes(codes, min_code_size):
    """Packs codes, growing the width the way a decoder adding one table
    entry per code after the first does."""
    clear = 1 << min_code_size
    size = min_code_size + 1
    next_code = clear + 2
    bits = nbits = 0
    out = bytearray()
    first = True
    for code in codes:
        bits |= code << nbits
        nbits += size
        while nbits >= 8:
            out.append(bits & 255)
            bits >>= 8
            nbits -= 8
        if code == clear:
            size, next_code, first = min_code_size + 1, clear + 2, True
            continue
        if first:
            first = False
            continue
        if next_code < 4096:
            next_code += 1
            if next_code == (1 << size) and size < 12:
                size += 1
    if nbits:
        out.append(bits & 255)
    return bytes(out)


def sub_blocks(data):
    return b"".join(bytes((len(data[i:i + 255]),)) + data[i:i + 255] for i in range(0, len(data), 255)) + b"\0"


def bomb_codes(pixels):
    """Codes for `pixels` zeros: each new code is one longer than the last,
    up to a full table, then the longest string again and again."""
    codes = [4, 0]  # clear, then the first literal; minimum code size 2
    emitted, length, code = 1, 1, 6
    while emitted < pixels and code < 4096:
        codes.append(code)  # the string just added: one zero longer
        length += 1
        emitted += length
        code += 1
    while emitted < pixels:
        codes.append(4095)
        emitted += length
    return codes + [5]


def gif(screen, frame, pixels):
    data = lzw_codes(bomb_codes(pixels), 2)
    out = b"GIF89a" + struct.pack("<HHBBB", screen[0], screen[1], 0x81, 0, 0) + b"\0\0\0\xff\xff\xff\0\0\0\0\0\0"
    out += b"\x2c" + struct.pack("<HHHHB", 0, 0, frame[0], frame[1], 0) + b"\x02"
    return out + sub_blocks(data) + b"\x3b"


# ------------------------------------------------------------------- JPEGs


def segment(marker, payload):
    return bytes((0xFF, marker)) + struct.pack(">H", len(payload) + 2) + payload


def jpeg_tables():
    dqt = segment(0xDB, b"\0" + bytes([1] * 64))
    # One DC table with the single code "0" for category 0, and one AC table
    # with the single code "0" for the symbol given.
    def dht(table_class, symbol):
        counts = bytes([1] + [0] * 15)
        return segment(0xC4, bytes((table_class << 4,)) + counts + bytes((symbol,)))
    return dqt, dht


def progressive_jpeg(side, scans, components=1):
    """A grey progressive JPEG: one DC scan of all-zero differences (a bit
    per block), then `scans` AC scans that are one long run of empty blocks
    each (EOB runs: a few bytes cover the whole picture)."""
    dqt, dht = jpeg_tables()
    blocks = ((side + 7) // 8) ** 2  # a multiple of 16384 for the sides used here
    sof = segment(0xC2, struct.pack(">BHHB", 8, side, side, components) +
                  b"".join(bytes((c + 1, 0x11, 0)) for c in range(components)))
    out = b"\xFF\xD8" + dqt + sof + dht(0, 0)
    dc = bytes((components * blocks + 7) // 8)  # code "0" for every block of every component
    out += segment(0xDA, bytes((components,)) + b"".join(bytes((c + 1, 0)) for c in range(components)) +
                   b"\x00\x00\x00") + dc
    # EOB14 (symbol 0xE0, code "0") and 14 extra bits of zero: a run of
    # 16384 empty blocks in 15 bits.
    runs = blocks // 16384
    data = bytes(runs * 15 // 8 + 1)
    ac_table = dht(1, 0xE0)
    for scan in range(scans):
        component = scan % components + 1
        out += ac_table + segment(0xDA, bytes((1, component, 0, 1, 0x3F, 0))) + bytes(data)
    return out + b"\xFF\xD9"


def forged_jpeg(side, length):
    """A baseline JPEG claiming side x side pixels, padded with scan data of
    zeros up to `length` bytes: a header libjpeg takes at its word."""
    dqt, dht = jpeg_tables()
    sof = segment(0xC0, struct.pack(">BHHB", 8, side, side, 1) + b"\x01\x11\x00")
    head = b"\xFF\xD8" + dqt + sof + dht(0, 0) + dht(1, 0) + segment(0xDA, b"\x01\x01\x00\x00\x3f\x00")
    return head + bytes(length - len(head) - 2) + b"\xFF\xD9"


# -------------------------------------------------------------- icons, BMPs


def png(width, height, raw_rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    ihdr = struct.pack(">IIBBBBB", width, height, 1, 0, 0, 0, 0)  # 1-bit grey
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", raw_rows) + chunk(b"IEND", b"")


def icon_with_huge_png(side):
    row = b"\0" * (1 + side // 8)
    compressor = zlib.compressobj(9)
    data = b"".join(compressor.compress(row) for _ in range(side)) + compressor.flush()
    entry = png(side, side, data)
    directory = struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", 0, 0, 0, 0, 1, 32, len(entry), 22)
    return directory + entry


def rle8_bmp(side, length):
    """An RLE8 bitmap claiming side x side pixels: runs of 255 pixels, with
    its data padded to `length` bytes with end-of-line codes."""
    header = struct.pack("<IiiHHIIiiII", 40, side, side, 1, 8, 1, 0, 0, 0, 2, 0)
    palette = b"\0\0\0\0\xff\xff\xff\0"
    bits = (b"\x00\x00" * ((length - 14 - 40 - 8) // 2))
    offset = 14 + 40 + 8
    return b"BM" + struct.pack("<IHHI", offset + len(bits), 0, 0, offset) + header + palette + bits


FILES = {
    "wmf-polygon-512.wmf": lambda: polygon_wmf(512),
    "wmf-polygon-2048.wmf": lambda: polygon_wmf(2048),
    "wmf-clip-exclusions-961.wmf": lambda: clip_wmf(31),
    "wmf-clip-exclusions-3969.wmf": lambda: clip_wmf(63),
    "wmf-polylines-65535.wmf": lambda: polyline_wmf(65535, 4),
    "gif-frame-65535-on-1x1-screen.gif": lambda: gif((1, 1), (65535, 65535), 65535 * 65535),
    "gif-lzw-bomb-32768.gif": lambda: gif((32768, 32768), (32768, 32768), 32768 * 32768),
    "jpeg-forged-46340.jpg": lambda: forged_jpeg(46340, 2 << 20),
    "jpeg-progressive-499-scans-8192.jpg": lambda: progressive_jpeg(8192, 499),
    "jpeg-progressive-499-scans-16384.jpg": lambda: progressive_jpeg(16384, 499),
    "ico-png-entry-32768.ico": lambda: icon_with_huge_png(32768),
    "bmp-rle8-32768.bmp": lambda: rle8_bmp(32768, 1 << 20),
    # The same kinds of forgery just within the memory one picture may take:
    # they load, and show how long the largest allowed decodes take.
    "gif-lzw-bomb-12000.gif": lambda: gif((12000, 12000), (12000, 12000), 12000 * 12000),
    "jpeg-forged-13000.jpg": lambda: forged_jpeg(13000, 400 << 10),
    "jpeg-progressive-499-scans-8192-three-components.jpg": lambda: progressive_jpeg(8192, 499, 3),
    "ico-png-entry-10000.ico": lambda: icon_with_huge_png(10000),
    "bmp-rle8-13000.bmp": lambda: rle8_bmp(13000, 200 << 10),
    # Small enough to keep among the fuzzers' regression inputs.
    "jpeg-progressive-499-scans-1024.jpg": lambda: progressive_jpeg(1024, 499),
    "bmp-rle8-16384.bmp": lambda: rle8_bmp(16384, 256 << 10),
}

# Kept in tests/data/fuzz/KIND/ as regression-NAME (written with --fuzz).
FUZZ_REGRESSIONS = {
    "wmf": ["wmf-polygon-512.wmf", "wmf-polygon-2048.wmf", "wmf-clip-exclusions-961.wmf",
            "wmf-clip-exclusions-3969.wmf"],
    "gif": ["gif-lzw-bomb-32768.gif"],
    "jpeg": ["jpeg-progressive-499-scans-1024.jpg"],
    "ico": ["ico-png-entry-32768.ico"],
    "bmp": ["bmp-rle8-16384.bmp"],
}


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--fuzz":
        for kind, names in FUZZ_REGRESSIONS.items():
            for name in names:
                with open(os.path.join(sys.argv[2], kind, "regression-" + name), "wb") as out:
                    out.write(FILES[name]())
        return
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    os.makedirs(sys.argv[1], exist_ok=True)
    for name, make in FILES.items():
        with open(os.path.join(sys.argv[1], name), "wb") as out:
            out.write(make())


if __name__ == "__main__":
    main()
