#!/usr/bin/env python3
"""Settings that cannot be read survive the real program's exit, under Xvfb.

The settings file is larger than the program reads (a sparse file, so that
the case needs no permission bits, which would not stop root). The program
tells so in a message box titled Pictavo before its main window shows; once
the box is closed it starts from the defaults, and exiting through the menu
leaves the file byte for byte as it was, with nothing beside it.

Exit status: 0 passed, 1 failed, 77 skipped (no Xvfb, or no such window manager).
"""
import hashlib
import os
import sys

sys.dont_write_bytecode = True  # the helpers live in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from run_gui_tests import CLIENT_WIDTH, settled_main_window  # noqa: E402
from one_program_run import run_tests  # noqa: E402
from xvfb_session import Failure, wait_for  # noqa: E402

BEYOND_THE_BOUND = 64 * 1024 * 1024 + 1  # one byte more than the program reads


def digest(path):
    sha = hashlib.sha256()
    with open(path, "rb") as data:
        for block in iter(lambda: data.read(1 << 20), b""):
            sha.update(block)
    return sha.hexdigest()


def write_oversized_settings(run):
    with open(run.settings, "w") as out:
        out.write("[Startup]\nDirectory=%s\nTimer=1\nFrame=0\n" % run.pictures)
        out.truncate(BEYOND_THE_BOUND)


def test_the_message_then_an_exit_that_keeps_the_file(run, out):
    session = run.session
    before = digest(run.settings)

    def message_box():
        run.alive()
        boxes = [w for w in session.windows("Pictavo") if w[3] != CLIENT_WIDTH]
        return boxes[0] if boxes else None
    box = wait_for("the message that the settings could not be read", message_box)
    if run.main_window() is not None:
        raise Failure("the main window showed before the message was closed")
    session.save_screenshot(os.path.join(out, "gui-settings-not-read.png"))
    wait_for("the message to have the keyboard", lambda: session.xdotool("getwindowfocus", "-f") == box[0])
    session.xdotool("key", "Return")
    settled_main_window(run)
    session.save_screenshot(os.path.join(out, "gui-settings-not-read-started.png"))

    session.xdotool("windowfocus", "--sync", run.main_window()[0])
    session.xdotool("key", "alt+f")
    session.xdotool("key", "x")
    wait_for("the program to end", lambda: run.process.poll() is not None)
    if run.process.returncode != 0:
        raise Failure("the program ended with status %d" % run.process.returncode)
    folder = os.path.dirname(run.settings)
    if sorted(os.listdir(folder)) != ["Pictavo.ini"]:
        raise Failure("beside the settings file: %s" % sorted(os.listdir(folder)))
    if os.path.getsize(run.settings) != BEYOND_THE_BOUND or digest(run.settings) != before:
        raise Failure("the settings file was changed by the exit")


if __name__ == "__main__":
    sys.exit(run_tests(__doc__.splitlines()[0], [test_the_message_then_an_exit_that_keeps_the_file], write_oversized_settings))
