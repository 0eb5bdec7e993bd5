"""Windows bitmap files for the tests: 24 bits, bottom-up rows."""
import struct


def write_bmp(path, width, height, colour_at):
    """colour_at(x, y) gives (r, g, b) for the pixel x, y counted from the top."""
    row_size = (width * 3 + 3) & ~3
    pixels = bytearray()
    for y in range(height - 1, -1, -1):
        row = bytearray()
        for x in range(width):
            r, g, b = colour_at(x, y)
            row += bytes((b, g, r))
        row += b"\0" * (row_size - len(row))
        pixels += row
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    with open(path, "wb") as out:
        out.write(header + info + pixels)


def solid(colour):
    return lambda x, y: colour


def stripes(x, y):
    """A picture whose colour tells where in it a pixel lies: red counts x
    within a band of 256 columns, green the band, blue the row's band."""
    return (x % 256, (x // 256) * 50, (y // 256) * 60)
