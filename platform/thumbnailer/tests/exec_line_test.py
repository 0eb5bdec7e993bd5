#!/usr/bin/env python3
"""Runs the thumbnailer entry's own Exec line, as a file manager would, on
every sample picture, every fuzzer seed and every hand-made hostile file:
each either writes a valid PNG no larger than the size asked for, or exits
non-zero writing nothing, and it ends by itself. The metafiles the program
shows, and one picture of each other kind, must give a thumbnail.

Usage: exec_line_test.py --entry FILE --desktop-entry FILE --data TESTS_DATA [--root DIR]
  --desktop-entry  the program's desktop entry: every type it opens must have
                   a thumbnailer, ours or the desktop's (gdk-pixbuf's)
  --root  the entry names its program as installed under DIR (a package
          installed into a root of its own)
"""
import argparse
import configparser
import os
import pathlib
import resource
import shlex
import stat
import struct
import subprocess
import sys
import tempfile
import time
import xml.etree.ElementTree as ElementTree
import zlib
from concurrent.futures import ThreadPoolExecutor

SIZE = 128
# A run that ended by itself ends within its one second; far past it, the
# watchdog did not hold (the margin is the machine's load, not the program's).
HANG = 5.0
# Samples (under samples/) that must give a thumbnail: every metafile with a
# size, and one file of each other kind.
MUST_SHOW = [
    "wmf/made-here/drawing.wmf",
    "wmf/made-here/drawing-no-placeable-header.wmf",
    "wmf/pillow/drawing.wmf",
    "wmf/wmf2svg/symbol-font-tables.wmf",
    "wmf/wmf2svg/fulltest.wmf",
    "wmf/generated-inkscape/jtext.wmf",
    "wmf/generated-inkscape/embedded-image.wmf",
    "bmp/bmpsuite/g/rgb24.bmp",
    "jpeg/pillow/hopper.jpg",
    "gif/pillow/hopper.gif",
    "ico/pillow/hopper.ico",
    "ico/pillow/deerstalker.cur",
]
WMF_TYPE = "image/wmf"
SHARED_MIME_INFO = "/usr/share/mime/packages/freedesktop.org.xml"
GDK_PIXBUF_ENTRY = "/usr/share/thumbnailers/gdk-pixbuf-thumbnailer.thumbnailer"

failures = []


def fail(message):
    failures.append(message)
    print("FAIL:", message)


def read_entry(path):
    entry = configparser.ConfigParser(interpolation=None)
    entry.optionxform = str
    entry.read(path, encoding="utf-8")
    return entry["Thumbnailer Entry"]


def mime_names():
    """Each type the desktop's MIME database knows, and each alias, to the type it names."""
    namespace = {"m": "http://www.freedesktop.org/standards/shared-mime-info"}
    names = {}
    for mime in ElementTree.parse(SHARED_MIME_INFO).getroot().findall("m:mime-type", namespace):
        names[mime.get("type")] = mime.get("type")
        for alias in mime.findall("m:alias", namespace):
            names[alias.get("type")] = mime.get("type")
    return names


def types_of(entry_text):
    return set(filter(None, entry_text.split(";")))


def command(exec_line, root, size, source, output):
    words = shlex.split(exec_line)
    words[0] = root + words[0]
    codes = {"%s": str(size), "%i": str(source), "%o": str(output), "%u": pathlib.Path(source).absolute().as_uri(),
             "%%": "%"}
    return [codes.get(word, word) for word in words]


def png_pixels(data):
    """(width, height, rows of pixel bytes, bytes a pixel) of a PNG file, or a reason it is none."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        return "no PNG signature"
    at, header, idat, ended = 8, None, b"", False
    while at + 12 <= len(data):
        (length,) = struct.unpack(">I", data[at:at + 4])
        kind, body = data[at + 4:at + 8], data[at + 8:at + 8 + length]
        (crc,) = struct.unpack(">I", data[at + 8 + length:at + 12 + length] or b"\0\0\0\0")
        if len(body) != length or zlib.crc32(kind + body) != crc:
            return f"chunk {kind!r} broken"
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            ended = True
            break
        at += 12 + length
    if header is None or not ended:
        return "no IHDR or no IEND"
    width, height, depth, colour, _, _, interlace = header
    channels = {0: 1, 2: 3, 4: 2, 6: 4}.get(colour)
    if depth != 8 or channels is None or interlace != 0:
        return f"unexpected depth {depth}, colour type {colour}, interlace {interlace}"
    raw = zlib.decompress(idat)
    stride = width * channels
    if len(raw) != height * (stride + 1):
        return "pixel data of the wrong length"
    rows, previous = [], bytearray(stride)
    for y in range(height):
        line = raw[y * (stride + 1):(y + 1) * (stride + 1)]
        kind, row = line[0], bytearray(line[1:])
        for x in range(stride):
            left = row[x - channels] if x >= channels else 0
            up, corner = previous[x], previous[x - channels] if x >= channels else 0
            if kind == 1:
                row[x] = (row[x] + left) & 0xFF
            elif kind == 2:
                row[x] = (row[x] + up) & 0xFF
            elif kind == 3:
                row[x] = (row[x] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                nearest = min((abs(p - left), 0, left), (abs(p - up), 1, up), (abs(p - corner), 2, corner))[2]
                row[x] = (row[x] + nearest) & 0xFF
            elif kind != 0:
                return f"filter {kind}"
        rows.append(bytes(row))
        previous = row
    return width, height, rows, channels


def run(arguments, folder, environment):
    """(exit status, seconds, names left in the output folder). The output's
    folder is the temporary folder too, and there is no runtime folder (as in
    GNOME's sandbox): whatever the run leaves behind is seen."""
    start = time.monotonic()
    environment = dict(environment, TMPDIR=str(folder))
    try:
        status = subprocess.run(arguments, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                stderr=subprocess.PIPE, env=environment, timeout=HANG * 4).returncode
    except subprocess.TimeoutExpired:
        status = "hung"
    return status, time.monotonic() - start, sorted(os.listdir(folder))


def check_one(exec_line, root, source, size, work, environment, must_show):
    """The longer side of the thumbnail written, or None; fails on anything else."""
    folder = pathlib.Path(tempfile.mkdtemp(dir=work))
    output = folder / "thumbnail.png"
    status, seconds, left = run(command(exec_line, root, size, source, output), folder, environment)
    name = f"{source} at {size}"
    if seconds > HANG:
        fail(f"{name}: took {seconds:.2f} s")
    if status != 0:
        if status not in (1, 3):
            fail(f"{name}: ended with {status} (1 or 3 for a picture it cannot show)")
        if left:
            fail(f"{name}: failed, yet left {left}")
        if must_show:
            fail(f"{name}: no thumbnail (exit {status})")
        return None, seconds
    if left != ["thumbnail.png"]:
        fail(f"{name}: left {left}")
        return None, seconds
    pixels = png_pixels(output.read_bytes())
    if isinstance(pixels, str):
        fail(f"{name}: {pixels}")
        return None, seconds
    width, height, rows, channels = pixels
    if not (1 <= width <= size and 1 <= height <= size):
        fail(f"{name}: {width} x {height}, larger than {size}")
    if must_show and size >= 16 and len({row[x:x + channels] for row in rows for x in range(0, len(row), channels)}) < 2:
        fail(f"{name}: the thumbnail is one colour")
    return max(width, height), seconds


def check_entry(entry, root):
    program = shlex.split(entry["Exec"])[0]
    if entry.get("TryExec") != program:
        fail(f"TryExec {entry.get('TryExec')} is not the Exec line's program {program}")
    if not os.access(root + program, os.X_OK):
        fail(f"{root + program} is not an executable program")
    if not {"%s", "%o"} <= set(shlex.split(entry["Exec"])) or not {"%i", "%u"} & set(shlex.split(entry["Exec"])):
        fail(f"the Exec line {entry['Exec']} does not take the size, the input and the output")
    names = mime_names()
    wmf = {name for name, canonical in names.items() if canonical == WMF_TYPE}
    claimed = types_of(entry["MimeType"])
    if not wmf <= claimed:
        fail(f"MimeType lacks {sorted(wmf - claimed)}")


def check_coverage(entry, desktop_entry):
    """Every kind the program opens has a thumbnail on Debian 12's desktop, from
    its own thumbnailer (gdk-pixbuf's) or from ours, and ours claims none of its."""
    names = mime_names()
    canonical = lambda types: {names.get(t, t) for t in types}
    ours = canonical(types_of(entry["MimeType"]))
    theirs = canonical(types_of(read_entry(GDK_PIXBUF_ENTRY)["MimeType"]))
    desktop = configparser.ConfigParser(interpolation=None)
    desktop.read(desktop_entry, encoding="utf-8")
    opened = canonical(types_of(desktop["Desktop Entry"]["MimeType"]))
    if opened - ours - theirs:
        fail(f"no thumbnailer for {sorted(opened - ours - theirs)}")
    if ours & theirs:
        fail(f"the desktop's thumbnailer already covers {sorted(ours & theirs)}")


def check_command_lines(exec_line, root, samples, work, environment):
    """The size asked for, the size without its option, lines it refuses, inputs that are no picture."""
    # A metafile is drawn to fit any size; pixels are made smaller, never larger.
    for name, natural in (("wmf/made-here/drawing.wmf", None), ("bmp/bmpsuite/g/rgb24.bmp", 127)):
        for size in (1, 16, 256, 1024):
            longer, _ = check_one(exec_line, root, samples / name, size, work, environment, True)
            expected = min(size, natural or size)
            if longer != expected:
                fail(f"{name} at {size}: longer side {longer}, expected {expected}")
    sample = samples / MUST_SHOW[0]
    program = root + shlex.split(exec_line)[0]
    folder = pathlib.Path(tempfile.mkdtemp(dir=work))
    plain = [program, str(SIZE), str(sample), str(folder / "plain.png")]
    with_option = [program, "-s", str(SIZE), str(sample), str(folder / "option.png")]
    for arguments in (plain, with_option):
        run(arguments, folder, environment)
    if not (folder / "plain.png").exists() or (folder / "plain.png").read_bytes() != (folder / "option.png").read_bytes():
        fail("SIZE INPUT OUTPUT and -s SIZE INPUT OUTPUT differ")
    for words in ([], ["-s", "0"], ["abc"], ["5000"], ["-s", str(SIZE), str(sample)],
                  [str(SIZE), str(sample), str(folder / "x.png"), "more"]):
        status, _, _ = run([program] + words, folder, environment)
        if status != 2 or (folder / "x.png").exists():
            fail(f"the line {words} gave {status}, not 2 and nothing written")
    # No picture at all: a missing file, a folder, a pipe nobody writes to
    # and a device (answered at once, not waited on).
    pipe = folder / "pipe.wmf"
    os.mkfifo(pipe)
    for source in (folder / "missing.wmf", folder, pipe, pathlib.Path("/dev/zero")):
        check_one(exec_line, root, source, SIZE, work, environment, False)
    # A runtime folder that is not there, as in a sandbox.
    check_one(exec_line, root, sample, SIZE, work, dict(environment, XDG_RUNTIME_DIR="/nonexistent"), True)
    # An output folder that does not exist.
    status, _, left = run([program, str(SIZE), str(sample), str(folder / "none" / "out.png")], folder, environment)
    if status != 1:
        fail(f"an output in a missing folder gave {status}, not 1")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--entry", required=True)
    parser.add_argument("--desktop-entry", required=True)
    parser.add_argument("--data", required=True)
    parser.add_argument("--root", default="")
    options = parser.parse_args()
    entry = read_entry(options.entry)
    check_entry(entry, options.root)
    check_coverage(entry, options.desktop_entry)
    data = pathlib.Path(options.data)
    samples = data / "samples"

    # No display: the file manager may run it where there is none.
    gone = ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_RUNTIME_DIR")
    environment = {k: v for k, v in os.environ.items() if k not in gone}
    with tempfile.TemporaryDirectory(prefix="pictavo-thumbnailer-") as work:
        hostile = pathlib.Path(work) / "hostile"
        subprocess.run([sys.executable, str(data / "hostile" / "make_hostile.py"), str(hostile)], check=True)
        must_show = {samples / name for name in MUST_SHOW}
        files = [p for p in sorted(samples.rglob("*")) if p.is_file() and p.suffix not in (".md", ".txt", ".py")]
        files += [p for p in sorted(data.glob("fuzz/*/*")) if p.is_file()]
        files += sorted(p for p in hostile.rglob("*") if p.is_file())

        check_command_lines(entry["Exec"], options.root, samples, work, environment)
        with ThreadPoolExecutor(max_workers=4) as pool:
            results = list(pool.map(
                lambda p: (p, check_one(entry["Exec"], options.root, p, SIZE, work, environment, p in must_show)),
                files))
    shown = sum(1 for _, (longer, _) in results if longer)
    slowest = max(results, key=lambda r: r[1][1])
    memory = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss // 1024
    print(f"{len(files)} files: {shown} thumbnails, {len(files) - shown} refused; slowest "
          f"{slowest[1][1]:.3f} s ({slowest[0].name}); largest child {memory} MB resident")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
