#!/usr/bin/env python3
"""Pictures pixel for pixel on a scaled screen, in real windows under Xvfb.

On a 3840 x 2160 screen the program runs unscaled, at 200 % through the
desktop's Xft.dpi 192, and at 200 % through QT_SCALE_FACTOR=2. At every
scale the screen must show the same device pixels: a 1920 x 1080 photo
copied one to one, centred, with no scroll bars, and a picture 3900 pixels
wide centred under a horizontal bar with no vertical one. The main window,
its controls and text scale with the desktop instead (twice as wide at
200 %). Screenshots are saved in the output folder.

Exit status: 0 passed, 1 failed, 77 skipped (no Xvfb).
"""
import os
import struct
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # the helpers live in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from run_gui_tests import BACKGROUND, BACKGROUND_VALUE, CLIENT_HEIGHT, CLIENT_WIDTH, FILE_LIST, ProgramRun  # noqa: E402
from xvfb_session import Failure, XvfbSession, exit_status, script_arguments, wait_for  # noqa: E402

SCREEN = (3840, 2160)
# name, size, where its top-left pixel lands on the screen, the part of it
# the screen shows, and which scroll bars are shown.
PICTURES = [
    ("1_photo.bmp", (1920, 1080), (960, 540), (0, 0, 1920, 1080), ()),
    # 3900 + the border is more than 60 twips wider than the screen: the bar
    # is laid out and the picture stays centred, 30 of its columns cut off
    # at the left.
    ("2_wide.bmp", (3900, 1000), (-30, 580), (30, 0, 3840, 1000), ("horizontal",)),
]
SCALES = [
    ("unscaled", {}, None, 1),
    ("xft-dpi-192", {}, "Xft.dpi:\t192", 2),
    ("qt-scale-factor-2", {"QT_SCALE_FACTOR": "2"}, None, 2),
]


def pattern_row(width, y, order):
    """One row of the test pattern, whose colour names its pixel: red the
    column within 256, green the row within 256, blue their 256 blocks
    (column block in the high half). order "rgb" or "bgr"."""
    red = bytes(x & 255 for x in range(width))
    blue = bytes(((x >> 8) << 4 | (y >> 8)) & 255 for x in range(width))
    row = bytearray(3 * width)
    first, last = (0, 2) if order == "rgb" else (2, 0)
    row[first::3] = red
    row[1::3] = bytes((y & 255,)) * width
    row[last::3] = blue
    return bytes(row)


def write_pattern_bmp(path, width, height):
    row_size = (width * 3 + 3) & ~3
    padding = b"\0" * (row_size - width * 3)
    header = struct.pack("<2sIHHI", b"BM", 54 + row_size * height, 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, row_size * height, 2835, 2835, 0, 0)
    with open(path, "wb") as out:
        out.write(header + info)
        for y in range(height - 1, -1, -1):
            out.write(pattern_row(width, y, "bgr") + padding)


class ScaledRun(ProgramRun):
    def __init__(self, session, program, work, environment):
        super().__init__(session, program, work)
        self.extra = environment

    def prepare(self):
        os.makedirs(self.pictures, exist_ok=True)
        for name, (width, height), _, _, _ in PICTURES:
            write_pattern_bmp(os.path.join(self.pictures, name), width, height)
        os.makedirs(os.path.dirname(self.settings), exist_ok=True)
        with open(self.settings, "w") as out:
            out.write("[Startup]\nDirectory=%s\nFrame=1\nCursor=0\nTimer=1\nColor=%d\n"
                      % (self.pictures, BACKGROUND_VALUE))

    def start(self):
        environment = dict(self.session.environment(), **self.extra)
        self.process = subprocess.Popen([self.program], cwd=self.work, env=environment,
                                        stdout=self.log, stderr=subprocess.STDOUT)


def shown_as_expected(shot, picture):
    """None when the screen shows the picture as it should, else what is wrong."""
    if not shot.valid():
        return "no screenshot"
    name, (width, height), (left, top), (cut_x, cut_y, shown_w, shown_h), bars = picture
    for y in range(cut_y, cut_y + shown_h):
        start = ((top + y) * shot.width + left + cut_x) * 3
        wanted = pattern_row(width, y, "rgb")[cut_x * 3:(cut_x + shown_w) * 3]
        if shot.data[start:start + len(wanted)] != wanted:
            return "%s: screen row %d is not the picture's row %d one to one" % (name, top + y, y)
    # A bar is anything but the background in its corner of the screen
    # (no picture of the table reaches there).
    for bar, (x, y) in (("vertical", (shot.width - 4, 20)), ("horizontal", (20, shot.height - 4))):
        shown = shot.pixel(x, y) != BACKGROUND
        if shown != (bar in bars):
            return "%s: the %s bar is %s" % (name, bar, "shown" if shown else "missing")
    return None


def main_window_at(run, scale):
    """The main window when it is on the screen, as wide as the desktop's scale makes it."""
    run.alive()
    for window in run.session.windows("Pictavo"):
        if window[3] == CLIENT_WIDTH * scale:
            return window
    return None


def check_scale(session, program, work, out, case):
    label, environment, resources, scale = case
    if resources:
        session.run("xprop", "-root", "-f", "RESOURCE_MANAGER", "8s", "-set", "RESOURCE_MANAGER", resources)
    run = ScaledRun(session, program, work, environment)
    run.prepare()
    run.start()
    try:
        window = wait_for("the main window, %d times as wide (%s)" % (scale, label),
                          lambda: main_window_at(run, scale))
        session.save_screenshot(os.path.join(out, "gui-scaled-%s-main-window.png" % label))
        _, x, y, _, height = window
        menu_bar = height - CLIENT_HEIGHT * scale
        for index, picture in enumerate(PICTURES):
            if index:
                run.key("Down")
            else:  # a click on the first file presents it
                session.xdotool("mousemove", x + (FILE_LIST[0] + 40) * scale,
                                y + menu_bar + (FILE_LIST[1] + 10) * scale, "click", "1")
            wrong = []

            def shown():
                run.alive()
                wrong[:] = [shown_as_expected(session.screen(), picture)]
                return wrong[0] is None
            try:
                wait_for("%s as expected (%s)" % (picture[0], label), shown, timeout=20, interval=0.2)
            except Failure as failure:
                raise Failure("%s (last seen: %s)" % (failure, wrong[0] if wrong else "nothing"))
            finally:
                session.save_screenshot(os.path.join(out, "gui-scaled-%s-%s.png" % (label, picture[0][:-4])))
        run.key("Escape")
        wait_for("the main window back (%s)" % label, lambda: main_window_at(run, scale))
    except Failure as failure:
        raise Failure("%s: %s" % (label, failure))
    finally:
        run.stop()
        if resources:
            session.run("xprop", "-root", "-remove", "RESOURCE_MANAGER")


def main():
    args = script_arguments(__doc__.splitlines()[0], "gui-scaled-")

    def every_scale():
        with XvfbSession(*SCREEN) as session:
            for number, case in enumerate(SCALES):
                work = os.path.join(session.folder, "work%d" % number)
                os.makedirs(work)
                begun = time.monotonic()
                check_scale(session, os.path.abspath(args.program), work, args.out, case)
                print("PASS %s (%.1f s)" % (case[0], time.monotonic() - begun), flush=True)

    return exit_status(every_scale)


if __name__ == "__main__":
    sys.exit(main())
