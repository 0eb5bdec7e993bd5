#!/usr/bin/env python3
"""What a keyboard user sees and reaches, in real windows under Xvfb.

Tab walks the file selection: each control that has the keyboard looks
different from itself without it (a focus frame), and looks as before once
the focus has moved on. A name the file list cuts short shows whole in a
tool tip. Esc closes the help window. Enter on "/" in the folder list opens
it, as a double-click does. A slideshow tick under the about box leaves the
box in front with the keyboard: Space on its O K closes it.

Exit status: 0 passed, 1 failed, 77 skipped (no Xvfb, or no such window manager).
"""
import os
import sys

sys.dont_write_bytecode = True  # the helpers live in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from one_program_run import run_tests  # noqa: E402
from bitmaps import solid, write_bmp  # noqa: E402
from run_gui_tests import BACKGROUND, CLIENT_WIDTH, FILE_LIST, FOLDER_LIST, near, ROW_PIXELS, ProgramRun, listed_rows, settled_main_window  # noqa: E402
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


BROKEN_NAME = "1b_broken.bmp"  # the third row, between the red and the green pictures
LONG_NAME = "0_a_picture_whose_name_is_far_too_long_for_the_file_list.bmp"  # the first row
FILE_LIST_WIDTH = 181
TOOL_TIP = (255, 255, 220)  # the style's tool-tip colour


class KeyboardRun(ProgramRun):
    def prepare(self):
        super().prepare()
        write_bmp(os.path.join(self.pictures, LONG_NAME), 8, 8, solid((0, 255, 255)))
        with open(os.path.join(self.pictures, BROKEN_NAME), "w") as broken:
            broken.write("not a picture")
        # Three seconds a picture: time to open the about box before the tick.
        with open(self.settings) as settings:
            text = settings.read()
        with open(self.settings, "w") as settings:
            settings.write(text.replace("Timer=1\n", "Timer=3\n"))

    def message_box(self):
        boxes = [w for w in self.session.windows("Pictavo") if w[3] != CLIENT_WIDTH]
        return boxes[0] if boxes else None

    def close_message(self):
        box = wait_for("the message", self.message_box)
        wait_for("the message to have the keyboard", lambda: self.session.xdotool("getwindowfocus", "-f") == box[0])
        self.session.xdotool("key", "Return")
        wait_for("the message to close", lambda: self.message_box() is None, timeout=5)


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


def test_a_name_cut_short_shows_whole_in_a_tool_tip(run, out):
    left, top = run.client_origin()
    x, y = left + FILE_LIST[0] + 60, top + FILE_LIST[1] + 2 + ROW_PIXELS // 2
    run.session.xdotool("mousemove", x, y)

    def tip_width():
        # The tool tip opens below the pointer: the widest run of its colour there.
        shot = run.session.screen()
        if not shot.valid():
            return None
        widest = 0
        for row in range(y, min(y + 60, shot.height)):
            columns = [c for c in range(max(0, x - 40), min(x + 640, shot.width))
                       if all(abs(a - b) <= 4 for a, b in zip(shot.pixel(c, row), TOOL_TIP))]
            if columns:
                widest = max(widest, columns[-1] - columns[0] + 1)
        return widest > FILE_LIST_WIDTH and widest
    wait_for("a tool tip wider than the list with the whole name", tip_width, timeout=10)
    run.session.save_screenshot(os.path.join(out, "gui-keyboard-tool-tip.png"))
    run.session.xdotool("mousemove", 5, 5)


def test_esc_closes_the_help_window(run, out):
    run.key("alt+h")
    run.key("c")
    window = wait_for("the help window", lambda: (run.session.windows("Pictavo .+") or [None])[0])
    wait_for("the help window to have the keyboard",
             lambda: run.session.xdotool("getwindowfocus", "-f") == window[0])
    run.session.xdotool("key", "Escape")
    wait_for("the help window to go", lambda: not run.session.windows("Pictavo .+"), timeout=5)
    wait_for("the main window back on the screen", run.main_window)


def test_enter_on_the_root_folder_opens_it(run, out):
    left, top = run.client_origin()
    # The open folder (pictures, five rows below "/") takes the focus; Home goes to "/".
    run.session.xdotool("mousemove", left + FOLDER_LIST[0] + 60, top + FOLDER_LIST[1] + 2 + ROW_PIXELS // 2 + 4 * ROW_PIXELS, "click", "1")
    run.key("Home")
    run.key("Return")
    # "/" holds no picture: the file list goes empty.
    wait_for("the file list of /", lambda: listed_rows(run) == [False] * 5, timeout=5)


def about_box(run):
    found = run.session.windows("Pictavo バージョン情報")
    return found[0] if found else None


def test_a_tick_under_the_about_box_leaves_it_the_keyboard(run, out):
    left, top = run.client_origin()
    # The broken file selected, Start: the show runs with the file selection on the screen.
    run.session.xdotool("mousemove", left + FILE_LIST[0] + 40, top + FILE_LIST[1] + 2 + ROW_PIXELS // 2 + 2 * ROW_PIXELS,
                        "click", "1")
    run.close_message()
    run.session.xdotool("mousemove", left + 164 + 40, top + 224 + 16, "click", "1")
    run.close_message()
    # With no window manager the closed message leaves the X focus nowhere.
    run.session.xdotool("windowfocus", "--sync", settled_main_window(run)[0])
    run.key("alt+h")
    run.key("a")
    box = wait_for("the about box", lambda: about_box(run))
    # The next tick presents the green picture in the viewer, behind the box.
    wait_for("the viewer under the box", lambda: near(run.session.screen().pixel(5, 5), BACKGROUND), timeout=8)
    _, x, y, width, height = box

    def box_in_front():
        shot = run.session.screen()
        return shot.valid() and not near(shot.pixel(x + width // 2, y + height // 4), BACKGROUND)
    wait_for("the about box in front of the viewer", box_in_front, timeout=5)
    run.session.save_screenshot(os.path.join(out, "gui-keyboard-tick-under-about-box.png"))
    wait_for("the about box to have the keyboard", lambda: run.session.xdotool("getwindowfocus", "-f") == box[0])
    run.session.xdotool("key", "space")
    wait_for("the about box to close", lambda: about_box(run) is None, timeout=5)
    # The viewer's keys reach the parked file list again: Esc goes back.
    run.key("Escape")
    wait_for("the main window back", run.main_window, timeout=5)


TESTS = [
    test_the_control_with_the_keyboard_shows_it,
    test_a_name_cut_short_shows_whole_in_a_tool_tip,
    test_esc_closes_the_help_window,
    test_a_tick_under_the_about_box_leaves_it_the_keyboard,
    test_enter_on_the_root_folder_opens_it,
]


if __name__ == "__main__":
    sys.exit(run_tests(__doc__.splitlines()[0], TESTS, program_run=KeyboardRun))
