#!/usr/bin/env python3
"""Windows that appear drawn, frame by frame, in real windows under Xvfb.

Started on a picture, the program maps no main window in front of the
viewer. Back from the viewer, by Esc and by a double-click, the main
window's area never shows a piece of the picture or an unpainted window:
the screen is read about once a millisecond from the key on, and every frame
is the viewer still or the drawn main window.

Exit status: 0 passed, 1 failed, 77 skipped (no Xvfb, or no such window manager).
"""
import os
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # the helpers live in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from one_program_run import run_tests  # noqa: E402
from run_gui_tests import BACKGROUND, CLIENT_WIDTH, FILE_LIST, ROW_PIXELS, ProgramRun, near  # noqa: E402
from x_frames import XScreen  # noqa: E402
from xvfb_session import Failure, wait_for  # noqa: E402

RED = (255, 0, 0)
# A row across the screen's middle: 20 pixels left of the centred main
# window, then through it (its lists, white, and its grey face).
ROW = (250, 384, 470)
OUTSIDE, INSIDE = slice(0, 20), slice(50, 470)


class StartOnFileRun(ProgramRun):
    def start(self):
        self.process = subprocess.Popen([self.program, "1_red.bmp"], cwd=self.pictures,
                                        env=self.session.environment(), stdout=self.log, stderr=subprocess.STDOUT)
        self.started = time.monotonic()
        return self.process


def frame_kind(row):
    outside, inside = row[OUTSIDE], row[INSIDE]
    if all(near(p, BACKGROUND) for p in outside):
        return "viewer"
    if any(near(p, BACKGROUND) or near(p, RED) for p in inside):
        return "a piece of the picture"
    if sum(1 for p in inside if max(p) < 16) > 0.9 * len(inside):
        return "an unpainted window"
    return "drawn"


def frames_until_drawn(screen, run, deadline=8.0):
    """The kinds of the frames read until the drawn window has stood for 50 reads."""
    kinds, drawn, until = [], 0, time.monotonic() + deadline
    while drawn < 50:
        if time.monotonic() > until:
            raise Failure("the main window did not come back drawn; frames seen: %s" % summary(kinds))
        run.alive()
        row = screen.row(*ROW)
        if row is None:
            continue
        kind = frame_kind(row)
        if not kinds or kinds[-1][0] != kind:
            kinds.append([kind, 0])
        kinds[-1][1] += 1
        drawn = drawn + 1 if kind == "drawn" else 0
    return kinds


def summary(kinds):
    return ", ".join("%s x%d" % (kind, count) for kind, count in kinds) or "none"


def test_a_start_on_a_picture_maps_no_main_window_before_the_viewer(run, out):
    screen = XScreen(run.session.display)
    try:
        until = run.started + 20
        while True:
            if time.monotonic() > until:
                raise Failure("the viewer did not come")
            run.alive()
            sizes = screen.mapped_sizes()
            # The main window's client, or its frame under a window manager.
            if any(CLIENT_WIDTH <= width <= CLIENT_WIDTH + 16 for width, _ in sizes):
                raise Failure("a main window was mapped before the viewer: %s" % sizes)
            if (run.session.width, run.session.height) in sizes and run.centre_colour_is(RED)():
                break
    finally:
        screen.close()


def back_from_the_viewer(run, out, action, what):
    screen = XScreen(run.session.display)
    try:
        subprocess.Popen(["xdotool"] + action, env=run.session.environment())
        kinds = frames_until_drawn(screen, run)
    finally:
        screen.close()
    print("  %s: %s" % (what, summary(kinds)), flush=True)
    stale = [kind for kind, _ in kinds if kind not in ("viewer", "drawn")]
    if stale:
        raise Failure("back from the viewer by %s the screen showed %s" % (what, summary(kinds)))


def test_esc_brings_the_main_window_back_drawn(run, out):
    wait_for("the red picture full screen", run.centre_colour_is(RED))
    wait_for("the program to have the keyboard", run.has_keyboard, timeout=10)
    back_from_the_viewer(run, out, ["key", "Escape"], "Esc")


def test_a_double_click_brings_the_main_window_back_drawn(run, out):
    left, top = run.client_origin()
    run.session.xdotool("mousemove", left + FILE_LIST[0] + 40, top + FILE_LIST[1] + 2 + ROW_PIXELS // 2,
                        "click", "1")
    wait_for("the red picture full screen", run.centre_colour_is(RED))
    # Off the picture, on the viewer's background.
    run.session.xdotool("mousemove", 40, 40)
    back_from_the_viewer(run, out, ["click", "--repeat", "2", "--delay", "80", "1"], "a double-click")


TESTS = [
    test_a_start_on_a_picture_maps_no_main_window_before_the_viewer,
    test_esc_brings_the_main_window_back_drawn,
    test_a_double_click_brings_the_main_window_back_drawn,
]


if __name__ == "__main__":
    sys.exit(run_tests(__doc__.splitlines()[0], TESTS, program_run=StartOnFileRun))
