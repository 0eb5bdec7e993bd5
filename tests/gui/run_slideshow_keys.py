#!/usr/bin/env python3
"""A slideshow started with the Start button takes the keys at once, in a
real window under Xvfb: Esc returns to the file selection and the show stops.

The show runs endlessly, one second a picture, so that it never comes back to
the file selection by itself: only the key can bring the main window back,
and a timer left running would take it away again at the next tick.

Exit status: 0 passed, 1 failed, 77 skipped (no Xvfb, or no such window manager).
"""
import os
import sys
import time

sys.dont_write_bytecode = True  # the helpers live in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from run_gui_tests import BACKGROUND_VALUE, settled_main_window  # noqa: E402
from one_program_run import run_tests  # noqa: E402
from xvfb_session import Failure, wait_for  # noqa: E402

START_BUTTON = (204, 240)  # inside Command1 at 2460, 3360 twips
INTERVAL_SECONDS = 1


def holds(what, probe, duration, interval=0.05):
    """Calls probe until duration has passed; raises Failure the first time it is false."""
    deadline = time.monotonic() + duration
    while time.monotonic() < deadline:
        if not probe():
            raise Failure(what + " did not hold")
        time.sleep(interval)


def test_esc_ends_a_show_started_with_the_start_button(run, out):
    session = run.session
    settled_main_window(run)
    left, top = run.client_origin()
    session.xdotool("mousemove", left + START_BUTTON[0], top + START_BUTTON[1], "click", "1")
    wait_for("the show's first picture, the main window parked", lambda: run.main_window() is None)
    session.save_screenshot(os.path.join(out, "gui-show-started.png"))
    # The pointer off the picture: the key is the only thing that acts.
    session.xdotool("mousemove", 5, 5)
    run.key("Escape")
    wait_for("the main window back on the screen", run.main_window, timeout=5)
    session.save_screenshot(os.path.join(out, "gui-show-ended.png"))
    # Three intervals: any tick of a show still running would park the window again.
    holds("the file selection, with the show stopped", run.main_window, 3 * INTERVAL_SECONDS + 0.5)


def write_show_settings(run):
    with open(run.settings, "w") as settings:
        settings.write("[Startup]\nDirectory=%s\nTimer=%d\nLoop=1\nColor=%d\n"
                       % (run.pictures, INTERVAL_SECONDS, BACKGROUND_VALUE))


if __name__ == "__main__":
    sys.exit(run_tests(__doc__.splitlines()[0], [test_esc_ends_a_show_started_with_the_start_button], write_show_settings))
