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


def font_record(height, face=b"", escapement=0, charset=0):
    # CreateFontIndirect: height, width, escapement, orientation, weight,
    # italic/underline/strike-out/charset and four more bytes, 32 of face.
    head = struct.pack("<IHhhhhh", 3 + 5 + 4 + 16, 0x02FB, height, 0, escapement, 0, 400)
    return head + bytes((0, 0, 0, charset, 0, 0, 0, 0)) + face.ljust(32, b"\0")[:32]


def text_out(x, y, text):
    return struct.pack("<IHH", 3 + 1 + (len(text) + 1) // 2 + 2, 0x0521, len(text)) + text.ljust(len(text) + len(text) % 2, b"\0") + struct.pack("<hh", y, x)


def ext_text_out(x, y, text, dx):
    # No rectangle: the string (padded to a word) and one advance a byte.
    body = struct.pack("<hhHH", y, x, len(text), 0) + text.ljust(len(text) + len(text) % 2, b"\0")
    body += struct.pack("<%dh" % len(dx), *dx)
    return struct.pack("<IH", 3 + len(body) // 2, 0x0A32) + body


def opaque_text_wmf(size):
    # A font 8000 pixels high, turned by a tenth of a degree, with an opaque
    # background, then records of two glyphs 32000 pixels apart from
    # x = -20000: both glyphs lie off the picture, their background covers
    # all of it and reaches far beyond.
    records = [font_record(-8000, escapement=1), record(0x012D, 0), record(0x0102, 2), record(0x0201, 0x00FF, 0)]
    line = ext_text_out(-20000, 1500, b"AB", [32000, 32000])
    records += [line] * ((size - 200) // len(line))
    return wmf(records)


def fonts_wmf(count):
    # Each font a face of its own, selected, used for one glyph and deleted.
    records = []
    for i in range(count):
        records += [font_record(-12, b"Face%06d" % i), record(0x012D, 0), text_out(10, 10, b"A"), record(0x01F0, 0)]
    return wmf(records)


def glyphs_wmf(lines, per_line):
    # Lines of distinct kanji (Shift-JIS, lead bytes 0x88 to 0x9F), each
    # line in a font of its own size from 20 pixels up, so that no glyph
    # is drawn from a cache; all of them on the picture.
    records = [record(0x0102, 1)]
    for y in range(lines):
        text = b"".join(bytes((0x88 + (y * per_line + i) // 188 % 24, 0x40 + (y * per_line + i) % 188))
                        for i in range(per_line))
        records += [font_record(-(20 + y), charset=128), record(0x012D, 0)]
        records.append(ext_text_out(0, 30 + (y * 45) % 2940, text, [4000 // per_line, 0] * per_line))
        records.append(record(0x01F0, 0))
    return wmf(records)


def rle8_dib(side, length):
    # A packed RLE8 bitmap: header, two colours, end-of-line codes.
    header = struct.pack("<IiiHHIIiiII", 40, side, side, 1, 8, 1, 0, 0, 0, 2, 0)
    return header + b"\0\0\0\0\xff\xff\xff\0" + b"\x00\x00" * ((length - 40 - 8) // 2)


def stretch_dib(dib, source, target):
    # StretchDIBits: rop, usage, source height/width/y/x, destination height/width/y/x.
    sw, sh = source
    tx, ty, tw, th = target
    params = struct.pack("<IHhhhhhhhh", 0x00CC0020, 0, sh, sw, 0, 0, th, tw, ty, tx)
    return struct.pack("<IH", 3 + (len(params) + len(dib)) // 2, 0x0F43) + params + dib


def stretch_dib_wmf(side, length, count, target=(0, 0, 4000, 3000)):
    dib = rle8_dib(side, length)
    return wmf([stretch_dib(dib, (side, side), target)] * count)


def pattern_brush_wmf(side, length, count):
    # CreateDIBPatternBrush (style, usage, packed bitmap), each deleted again.
    dib = rle8_dib(side, length)
    brush = struct.pack("<IHHH", 3 + 2 + len(dib) // 2, 0x0142, 5, 0) + dib
    return wmf([brush, record(0x01F0, 0)] * count)


def poly_polygon_wmf(records, polygons, points):
    # Triangles a pixel wide scattered over the picture, `polygons` a record.
    counts = [points] * polygons
    coordinates = []
    for i in range(polygons * points):
        x, y = (i * 7919) % 4000, (i * 104729) % 3000
        coordinates += [x, y, x + 1, y]
    words = [polygons] + counts + coordinates[:2 * polygons * points]
    return wmf([record(0x0538, *words)] * records)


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


def png16_rgba(side):
    # All zeros, 16 bits a channel with alpha: 8 bytes a pixel for 1 byte in about a thousand.
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    row = bytes(1 + side * 8)
    compressor = zlib.compressobj(9)
    data = b"".join(compressor.compress(row) for _ in range(side)) + compressor.flush()
    ihdr = struct.pack(">IIBBBBB", side, side, 16, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", data) + chunk(b"IEND", b"")


def icon_with_png(entry):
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
    # Metafiles whose records cost more than their outlines say: text
    # backgrounds, faces, glyphs, bitmaps decoded inside, many points.
    "wmf-opaque-text-48k.wmf": lambda: opaque_text_wmf(48 << 10),
    "wmf-opaque-text-480k.wmf": lambda: opaque_text_wmf(480 << 10),
    "wmf-fonts-20000.wmf": lambda: fonts_wmf(20000),
    "wmf-glyphs-65000.wmf": lambda: glyphs_wmf(65, 1000),
    "wmf-stretchdib-rle8-13000-x40.wmf": lambda: stretch_dib_wmf(13000, 165 << 10, 40),
    "wmf-pattern-brush-rle8-13000-x40.wmf": lambda: pattern_brush_wmf(13000, 165 << 10, 40),
    "wmf-mirrored-dib-rle8-13000.wmf": lambda: stretch_dib_wmf(13000, 165 << 10, 1, (4000, 0, -4000, 3000)),
    "wmf-poly-polygon-50x65535.wmf": lambda: poly_polygon_wmf(50, 32767, 2),
    "ico-png16-entry-9400.ico": lambda: icon_with_png(png16_rgba(9400)),
}

# Kept in tests/data/fuzz/KIND/ as regression-NAME (written with --fuzz).
FUZZ_REGRESSIONS = {
    "wmf": ["wmf-polygon-512.wmf", "wmf-polygon-2048.wmf", "wmf-clip-exclusions-961.wmf",
            "wmf-clip-exclusions-3969.wmf", "wmf-opaque-text-48k.wmf", "wmf-mirrored-dib-rle8-13000.wmf",
            "wmf-glyphs-65000.wmf"],
    "gif": ["gif-lzw-bomb-32768.gif"],
    "jpeg": ["jpeg-progressive-499-scans-1024.jpg"],
    "ico": ["ico-png-entry-32768.ico", "ico-png16-entry-9400.ico"],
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
