#!/usr/bin/env python3
"""What a keyboard user sees and reaches, in real windows under Xvfb.

Tab walks the file selection: each control that has the keyboard looks
different from itself without it (a focus frame), and looks as before once
the focus has moved on.

Exit status: 0 passed, 1 failed, 77 skipped (no Xvfb, or no such window manager).
"""
import os
import sys

sys.dont_write_bytecode = True  # the helpers live in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from one_program_run import run_tests  # noqa: E402
from run_gui_tests import settled_main_window  # noqa: E402
from xvfb_session import Failure, wait_for  # noqa: E402

# The file selection's controls in their tab order after the file list, each
# as (name, its rectangle in the client area in pixels: twips / 15).
TAB_ORDER = [
    ("the folder list", (220, 32, 181, 141)),
    ("the drive list", (220, 172, 181, 21)),
    ("the start button", (164, 224, 81, 33)),
    ("the first check box", (30, 212, 125, 25)),
    ("the about button", (338, 222, 34, 34)),
    ("the second check box", (30, 244, 125, 25)),
]


def crop(shot, origin, box):
    left, top, width, height = box
    return [shot.pixel(origin[0] + left + x, origin[1] + top + y) for y in range(height) for x in range(width)]


def crops(run):
    origin = run.client_origin()
    shot = run.session.screen()
    if not shot.valid():
        return None
    return [crop(shot, origin, box) for _, box in TAB_ORDER]


def test_the_control_with_the_keyboard_shows_it(run, out):
    settled_main_window(run)
    # A shot to settle on: the file list has the keyboard, the others show none.
    previous = []

    def steady():
        now = crops(run)
        same = now is not None and previous and previous[-1] == now
        previous.append(now)
        return now if same else None
    unfocused = wait_for("the file selection drawn", steady)
    for step, (name, _) in enumerate(TAB_ORDER):
        run.key("Tab")

        def shows_focus():
            now = crops(run)
            # The control reached differs from itself unfocused; the one left
            # (the file list aside) is as it was without the focus.
            return now is not None and now[step] != unfocused[step] and (
                step == 0 or now[step - 1] == unfocused[step - 1]) and now
        wait_for(name + " to show that it has the keyboard", shows_focus, timeout=5)
        if step == 2:
            run.session.save_screenshot(os.path.join(out, "gui-keyboard-start-focused.png"))


TESTS = [
    test_the_control_with_the_keyboard_shows_it,
]


if __name__ == "__main__":
    sys.exit(run_tests(__doc__.splitlines()[0], TESTS))
