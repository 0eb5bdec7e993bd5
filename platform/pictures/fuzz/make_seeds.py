#!/usr/bin/env python3
"""Writes the fuzzers' seed corpora: tiny valid pictures of each kind,
one per feature the decoders have (header versions, compressions,
interlacing, transparency, icon entry kinds, metafile records, colour
profiles).

Usage: make_seeds.py OUTDIR   (the project keeps them in tests/data/fuzz/)
JPEG seeds are encoded by ImageMagick's `convert` from a tiny PPM."""
import os
import struct
import subprocess
import sys
import tempfile
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../../tests/gui"))
from colour_profiles import ADOBE_RGB, PROPHOTO, matrix_profile, with_icc_marker  # noqa: E402

W, H = 5, 3
PIXELS = [[((x * 60) & 255, (y * 120) & 255, ((x + y) * 40) & 255) for x in range(W)] for y in range(H)]
PALETTE = sorted({p for row in PIXELS for p in row})


def pad4(b):
    return b + b"\0" * (-len(b) % 4)


def bmp(header_size=40, bpp=24, compression=0, top_down=False, rle=None):
    rows = []
    index = {p: i for i, p in enumerate(PALETTE)}
    for y in (range(H) if top_down else reversed(range(H))):
        row = b""
        if bpp == 24:
            row = b"".join(bytes((b, g, r)) for r, g, b in PIXELS[y])
        elif bpp == 32:
            row = b"".join(bytes((b, g, r, 255)) for r, g, b in PIXELS[y])
        elif bpp == 16:
            row = b"".join(struct.pack("<H", ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3)) for r, g, b in PIXELS[y])
        elif bpp == 8:
            row = bytes(index[p] for p in PIXELS[y])
        elif bpp == 4:
            idx = [index[p] for p in PIXELS[y]] + [0]
            row = bytes((idx[i] << 4) | idx[i + 1] for i in range(0, W, 2))
        elif bpp == 1:
            bits = 0
            for x, p in enumerate(PIXELS[y]):
                bits |= (index[p] & 1) << (7 - x)
            row = bytes((bits,))
        rows.append(pad4(row))
    bits = rle if rle is not None else b"".join(rows)
    palette = b""
    if bpp <= 8:
        entries = PALETTE[: 1 << bpp]
        palette = b"".join(bytes((b, g, r)) + (b"" if header_size == 12 else b"\0") for r, g, b in entries)
    if header_size == 12:
        dib = struct.pack("<IHHHH", 12, W, H, 1, bpp)
    else:
        dib = struct.pack("<IiiHHIIiiII", header_size, W, -H if top_down else H, 1, bpp, compression, len(bits),
                          2835, 2835, len(PALETTE) if bpp <= 8 else 0, 0)
        if header_size >= 52:
            dib += struct.pack("<IIII", 0xF800, 0x07E0, 0x001F, 0) if bpp == 16 else struct.pack("<IIII", 0xFF0000, 0xFF00, 0xFF, 0xFF000000)
        dib += b"\0" * (header_size - len(dib))
        if header_size == 40 and compression == 3:
            dib += struct.pack("<III", 0xF800, 0x07E0, 0x001F)
    offset = 14 + len(dib) + len(palette)
    return b"BM" + struct.pack("<IHHI", offset + len(bits), 0, 0, offset) + dib + palette + bits


def gif(interlaced=False, transparent=False):
    table = b"".join(bytes(p) for p in PALETTE) + b"\0" * (3 * 16 - 3 * len(PALETTE))
    out = b"GIF89a" + struct.pack("<HHBBB", W, H, 0xF3, 0, 0) + table
    if transparent:
        out += b"\x21\xf9\x04\x01\x00\x00\x00\x00"
    out += b"\x21\xfe\x03abc\x00"  # a comment
    out += b"\x2c" + struct.pack("<HHHHB", 0, 0, W, H, 0x40 if interlaced else 0)
    index = {p: i for i, p in enumerate(PALETTE)}
    order = [0, 2, 1] if interlaced else [0, 1, 2]
    stream = [16]  # minimum code size 4: clear 16, end 17, codes of 5 bits
    for y in order:
        for p in PIXELS[y]:
            stream.append(index[p])
            stream.append(16)  # a clear after each literal keeps the width at 5 bits
    stream.append(17)
    bits = 0
    nbits = 0
    data = bytearray()
    for c in stream:
        bits |= c << nbits
        nbits += 5
        while nbits >= 8:
            data.append(bits & 255)
            bits >>= 8
            nbits -= 8
    if nbits:
        data.append(bits & 255)
    return out + b"\x04" + bytes((len(data),)) + bytes(data) + b"\x00\x3b"


def ico_dib(bpp):
    dib = bmp(40, bpp)[14:]
    header = bytearray(dib[:40])
    struct.pack_into("<i", header, 8, H * 2)
    mask = pad4(b"\x80") * H  # first column transparent
    return bytes(header) + dib[40:] + mask


def with_profile(bitmap, profile):
    """A V5 bitmap with `profile` embedded after its pixels ('MBED')."""
    header = bytearray(bitmap)
    struct.pack_into("<I", header, 14 + 56, 0x4D424544)
    struct.pack_into("<II", header, 14 + 112, len(bitmap) - 14, len(profile))
    struct.pack_into("<I", header, 2, len(bitmap) + len(profile))
    return bytes(header) + profile


def calibrated(bitmap):
    """A V4 bitmap giving Adobe RGB's endpoints and a gamma of 2.2."""
    header = bytearray(bitmap)
    struct.pack_into("<I", header, 14 + 56, 0)
    for c, xyz in enumerate(((0.5767, 0.2974, 0.0270), (0.1856, 0.6273, 0.0707), (0.1882, 0.0753, 0.9911))):
        struct.pack_into("<iii", header, 14 + 60 + 12 * c, *(round(v * (1 << 30)) for v in xyz))
    struct.pack_into("<III", header, 14 + 96, *(round(2.2 * 65536),) * 3)
    return bytes(header)


def png(depth=8, profile=None):
    # RGBA, 8 or 16 bits a channel (the high byte repeated).
    channel = (lambda c: bytes((c,))) if depth == 8 else (lambda c: bytes((c, c)))
    raw = b"".join(b"\0" + b"".join(b"".join(channel(c) for c in p + (255,)) for p in row) for row in PIXELS)
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    icc = chunk(b"iCCP", b"profile\0\0" + zlib.compress(profile)) if profile else b""
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, depth, 6, 0, 0, 0)) + icc +
            chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def ico(entries, kind=1):
    out = struct.pack("<HHH", 0, kind, len(entries))
    offset = 6 + 16 * len(entries)
    body = b""
    for bpp, data in entries:
        out += struct.pack("<BBBBHHII", W, H, 0, 0, 1, bpp, len(data), offset + len(body))
        body += data
    return out + body


def record(function, words=(), payload=b""):
    body = b"".join(struct.pack("<h" if w < 0 else "<H", w) for w in words) + payload
    body += b"\0" * (len(body) % 2)
    return struct.pack("<IH", 3 + len(body) // 2, function) + body


def wmf(records, placeable=True, box=(0, 0, 100, 60), units_per_inch=96, objects=8):
    records += record(0)
    header = struct.pack("<HHHIHIH", 1, 9, 0x300, 9 + len(records) // 2, objects, 64, 0)
    if not placeable:
        return header + records
    head = struct.pack("<IHhhhhHI", 0x9AC6CDD7, 0, *box, units_per_inch, 0)
    checksum = 0
    for i in range(0, 20, 2):
        checksum ^= struct.unpack_from("<H", head, i)[0]
    return head + struct.pack("<H", checksum) + header + records


def wmf_seeds():
    window = record(0x020B, (0, 0)) + record(0x020C, (60, 100))
    pen = record(0x02FA, (0, 2, 0, 0x00FF, 0x0000)) + record(0x012D, (0,))
    brush = record(0x02FC, (2, 0x8000, 0x00FF, 3)) + record(0x012D, (1,))
    font_face = "ＭＳ ゴシック".encode("cp932")
    font = record(0x02FB, (-20, 0, 0, 0, 700), bytes((0, 1, 0, 128, 0, 0, 0, 0)) + font_face + b"\0" * (32 - len(font_face)))
    text = "日本語".encode("cp932")
    dib = bmp(40, 24)[14:]
    shapes = (record(0x0418, (50, 90, 10, 10)) + record(0x061C, (10, 10, 55, 95, 5, 5)) +
              record(0x0324, (3, 10, 10, 50, 50, 90, 10)) + record(0x0325, (3, 0, 0, 50, 30, 100, 0)) +
              record(0x0538, (2, 3, 3, 0, 0, 20, 0, 0, 20, 30, 30, 50, 30, 30, 50)) +
              record(0x0817, (0, 50, 30, 100, 60, 100, 0, 0)) + record(0x0830, (0, 50, 30, 100, 60, 100, 0, 0)) +
              record(0x081A, (0, 50, 30, 100, 60, 100, 0, 0)) + record(0x0214, (5, 5)) + record(0x0213, (55, 95)))
    state = (record(0x001E) + record(0x0416, (40, 80, 10, 10)) + record(0x0415, (20, 20, 15, 15)) +
             record(0x0106, (2,)) + record(0x0102, (1,)) + record(0x0209, (0x00FF, 0)) + record(0x012E, (24,)) +
             record(0x0103, (8,)) + record(0x020E, (60, 100)) + record(0x020D, (0, 0)) + record(0x0127, (0xFFFF,)))
    texts = (font + record(0x012D, (2,)) + record(0x0521, (len(text),), text + struct.pack("<hh", 30, 10)) +
             record(0x0A32, (40, 10, len(text), 2, 0, 0, 50, 20), text + struct.pack("<hhhhhh", 10, 0, 10, 0, 10, 0)))
    bitmaps = (record(0x0F43, (0x0020, 0x00CC, 0, H, W, 0, 0, 30, 50, 0, 0), dib) +
               record(0x0B41, (0x0020, 0x00CC, H, W, 0, 0, 30, 50, 30, 50), dib) +
               record(0x0940, (0x0020, 0x00CC, 0, 0, H, W, 5, 5), dib) +
               record(0x0D33, (0, H, 0, 0, 0, H, W, 40, 40), dib) +
               record(0x0142, (5, 0), dib) + record(0x012D, (3,)) + record(0x061D, (0x0021, 0x00F0, 20, 20, 0, 0)))
    # Opaque text in fonts of several faces, sizes and angles, with advances.
    faces = b"".join(record(0x02FB, (size, 0, angle, 0, 400), bytes((0, 0, 0, 0, 0, 0, 0, 0)) + face.ljust(32, b"\0"))
                     for face, size, angle in ((b"Serif", -12, 0), (b"Sans", -30, 450), (b"", 16, 3600)))
    opaque = (record(0x0102, (2,)) + record(0x0201, (0x00FF, 0)) + faces +
              b"".join(record(0x012D, (2 + i,)) +
                       record(0x0A32, (20 + 10 * i, 5, 3, 2, 0, 0, 90, 50), b"ABC\0" + struct.pack("<hhh", 9, -4, 30))
                       for i in range(3)))
    # Bitmaps drawn mirrored (negative destination sides), one of them RLE.
    rle = bmp(bpp=8, compression=1, rle=bytes.fromhex("0005000102030400" "0300" "0000" "0201" "0002" "0205" "0001"))[14:]
    mirrored = (record(0x0F43, (0x0020, 0x00CC, 0, H, W, 0, 0, 30, -50, 0, 50), dib) +
                record(0x0F43, (0x0020, 0x00CC, 0, H, W, 0, 0, -30, -50, 30, 50), rle) +
                record(0x0B41, (0x0020, 0x00CC, H, W, 0, 0, -30, 50, 30, 0), rle) +
                record(0x0142, (5, 0), rle) + record(0x012D, (3,)) + record(0x041B, (60, 100, 40, 60)))
    return {
        "opaque-text.wmf": wmf(window + pen + brush + opaque),
        "mirrored-bitmaps.wmf": wmf(window + pen + brush + mirrored),
        "shapes.wmf": wmf(window + pen + brush + shapes),
        "state-and-clip.wmf": wmf(window + pen + brush + state + shapes),
        "text.wmf": wmf(window + pen + brush + texts),
        "bitmaps.wmf": wmf(window + pen + brush + bitmaps),
        "no-placeable-header.wmf": wmf(window + pen + brush + record(0x041B, (50, 90, 10, 10)), placeable=False),
        "objects.wmf": wmf(pen + brush + record(0x01F0, (0,)) + record(0x00F7, (0x300, 1, 0, 0)) +
                           record(0x06FF, (0,) * 10) + record(0x012D, (0,)) + record(0x012C, (0,)) +
                           record(0x0626, (15, 8), b"\0" * 8) + record(0x041B, (50, 90, 10, 10))),
    }


def jpeg_seeds(folder):
    seeds = {}
    with tempfile.TemporaryDirectory() as tmp:
        ppm = os.path.join(tmp, "in.ppm")
        with open(ppm, "wb") as f:
            f.write(b"P6 %d %d 255\n" % (W * 3, H * 3) + bytes(c for y in range(H * 3) for x in range(W * 3)
                                                              for c in PIXELS[y // 3][x // 3]))
        for name, options in [("baseline.jpg", []), ("progressive.jpg", ["-interlace", "Plane"]),
                              ("grey.jpg", ["-colorspace", "Gray"]), ("cmyk.jpg", ["-colorspace", "CMYK"]),
                              ("subsampled-444.jpg", ["-sampling-factor", "1x1"])]:
            out = os.path.join(tmp, name)
            subprocess.run(["convert", ppm, "-quality", "70", "-strip"] + options + [out], check=True)
            seeds[name] = open(out, "rb").read()
    # An EXIF block saying "rotate 90" in front of the baseline picture.
    tiff = b"II*\0" + struct.pack("<I", 8) + struct.pack("<H", 1) + struct.pack("<HHII", 0x0112, 3, 1, 6) + b"\0\0\0\0"
    exif = b"Exif\0\0" + tiff
    base = seeds["baseline.jpg"]
    seeds["exif-orientation-6.jpg"] = base[:2] + b"\xff\xe1" + struct.pack(">H", len(exif) + 2) + exif + base[2:]
    seeds["adobe-rgb-profile.jpg"] = with_icc_marker(base, matrix_profile(ADOBE_RGB))
    return seeds


def main():
    out = sys.argv[1]
    seeds = {
        "bmp": {
            "rgb24.bmp": bmp(), "rgb24-top-down.bmp": bmp(top_down=True), "rgb32.bmp": bmp(bpp=32),
            "rgb16-565.bmp": bmp(bpp=16, compression=3), "rgb16-v5.bmp": bmp(124, 16, 3), "rgba32-v4.bmp": bmp(108, 32, 3),
            "rgb24-v5-profile.bmp": with_profile(bmp(124), matrix_profile(PROPHOTO)),
            "rgb24-v4-calibrated.bmp": calibrated(bmp(108)),
            "pal8.bmp": bmp(bpp=8), "pal4.bmp": bmp(bpp=4), "pal1.bmp": bmp(bpp=1), "pal8-core.bmp": bmp(12, 8),
            "pal8-rle.bmp": bmp(bpp=8, compression=1, rle=bytes.fromhex("0005000102030400" "0300" "0000" "0201" "0002" "0205" "0001")),
            "pal4-rle.bmp": bmp(bpp=4, compression=2, rle=bytes.fromhex("0501" "0000" "000501234500" "0000" "0312" "0001")),
        },
        "gif": {"plain.gif": gif(), "interlaced.gif": gif(interlaced=True), "transparent.gif": gif(transparent=True)},
        "ico": {"dib32.ico": ico([(32, ico_dib(32))]), "dib4-and-dib8.ico": ico([(4, ico_dib(4)), (8, ico_dib(8))]),
                "dib24.cur": ico([(24, ico_dib(24))], kind=2), "png.ico": ico([(32, png())]),
                "png16.ico": ico([(32, png(16))]), "png-profile.ico": ico([(32, png(profile=matrix_profile(ADOBE_RGB)))])},
        "wmf": wmf_seeds(),
        "jpeg": jpeg_seeds(out),
    }
    for kind, files in seeds.items():
        os.makedirs(os.path.join(out, kind), exist_ok=True)
        for name, data in files.items():
            with open(os.path.join(out, kind, name), "wb") as f:
                f.write(data)


if __name__ == "__main__":
    main()
