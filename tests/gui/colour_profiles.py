"""Colour profiles and pictures that carry them, for the tests in real
windows and the fuzzers' seeds: matrix profiles (three colorants and one
gamma curve, as ICC v2 writes them), the colour they give a value on
another profile, icons whose PNG entry carries a profile (iCCP) or none,
and JPEGs with a profile in an APP2 marker."""
import struct
import zlib

# Colorants adapted to D50, as ICC profiles hold them, and each curve's
# gamma (None: sRGB's own curve).
ADOBE_RGB = ((0.60974, 0.31111, 0.01947), (0.20528, 0.62567, 0.06087), (0.14919, 0.06322, 0.74457), 563 / 256)
PROPHOTO = ((0.7977, 0.2880, 0.0), (0.1352, 0.7119, 0.0), (0.0313, 0.0001, 0.8249), 461 / 256)
SRGB = ((0.43607, 0.22249, 0.01392), (0.38515, 0.71687, 0.09708), (0.14307, 0.06061, 0.71410), None)


def _to_light(v, gamma):
    if gamma is not None:
        return v ** gamma
    return v / 12.92 if v <= 0.04045 else ((v + 0.055) / 1.055) ** 2.4


def _from_light(light, gamma):
    if gamma is not None:
        return light ** (1 / gamma)
    return light * 12.92 if light <= 0.0031308 else 1.055 * light ** (1 / 2.4) - 0.055
D50 = (0.9642, 1.0, 0.8249)


def _s15(value):
    return struct.pack(">i", round(value * 65536))


def matrix_profile(space):
    """The bytes of a display-class ICC profile of `space` (colorants and gamma)."""
    red, green, blue, gamma = space
    xyz = lambda c: b"XYZ \0\0\0\0" + b"".join(_s15(v) for v in c)  # noqa: E731
    curve = b"curv\0\0\0\0" + struct.pack(">IH", 1, round(gamma * 256)) + b"\0\0"
    tags = [(b"wtpt", xyz(D50)), (b"rXYZ", xyz(red)), (b"gXYZ", xyz(green)), (b"bXYZ", xyz(blue)),
            (b"rTRC", curve), (b"gTRC", curve), (b"bTRC", curve)]
    table, data = b"", b""
    offset = 128 + 4 + 12 * len(tags)
    for name, body in tags:
        table += name + struct.pack(">II", offset + len(data), len(body))
        data += body + b"\0" * (-len(body) % 4)
    size = offset + len(data)
    header = bytearray(128)
    header[0:24] = struct.pack(">I4sI4s4s4s", size, b"none", 0x02100000, b"mntr", b"RGB ", b"XYZ ")
    header[36:40] = b"acsp"
    header[68:80] = b"".join(_s15(v) for v in D50)  # the connection space's illuminant
    return bytes(header) + struct.pack(">I", len(tags)) + table + data


def _inverse(m):
    (a, b, c), (d, e, f), (g, h, i) = m
    det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g)
    return ((e * i - f * h) / det, (c * h - b * i) / det, (b * f - c * e) / det), \
           ((f * g - d * i) / det, (a * i - c * g) / det, (c * d - a * f) / det), \
           ((d * h - e * g) / det, (b * g - a * h) / det, (a * e - b * d) / det)


def converted(rgb, source, target):
    """The 8-bit colour `rgb` written in `source` as `target` shows it, clipped to its gamut."""
    def to_xyz(space):
        return tuple(tuple(space[c][k] for c in range(3)) for k in range(3))  # colorants as columns
    light = [_to_light(v / 255, source[3]) for v in rgb]
    xyz = [sum(to_xyz(source)[k][c] * light[c] for c in range(3)) for k in range(3)]
    back = _inverse(to_xyz(target))
    out = [sum(back[c][k] * xyz[k] for k in range(3)) for c in range(3)]
    return tuple(round(255 * _from_light(min(max(v, 0.0), 1.0), target[3])) for v in out)


def _chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xffffffff)


def icon_of_png(width, height, rgb, profile=None):
    """An icon of one PNG entry of one colour, with `profile` in an iCCP chunk."""
    png = b"\x89PNG\r\n\x1a\n" + _chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    if profile:
        png += _chunk(b"iCCP", b"display\0\0" + zlib.compress(profile))
    rows = b"".join(b"\0" + bytes(rgb) * width for _ in range(height))
    png += _chunk(b"IDAT", zlib.compress(rows)) + _chunk(b"IEND", b"")
    directory = struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 32,
                                                            len(png), 22)
    return directory + png


def with_icc_marker(jpeg, profile):
    """`jpeg` with `profile` in one APP2 marker after its start."""
    body = b"ICC_PROFILE\0\x01\x01" + profile
    return jpeg[:2] + b"\xff\xe2" + struct.pack(">H", len(body) + 2) + body + jpeg[2:]
