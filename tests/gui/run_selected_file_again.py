#!/usr/bin/env python3
"""A click on the file just looked at presents it again, in a real window
under Xvfb: click the first file, Esc, click the same (still selected) file.

Exit status: 0 passed, 1 failed, 77 skipped (no Xvfb, or no such window manager).
"""
import os
import sys

sys.dont_write_bytecode = True  # the helpers live in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from run_gui_tests import FILE_LIST, settled_main_window  # noqa: E402
from one_program_run import run_tests  # noqa: E402
from xvfb_session import wait_for  # noqa: E402


def test_a_click_on_the_selected_file_presents_it_again(run, out):
    session = run.session
    for this_time in ("", " once more"):
        # Under a window manager the window may come back elsewhere: measured each time.
        left, top = run.client_origin()
        session.xdotool("mousemove", left + FILE_LIST[0] + 40, top + FILE_LIST[1] + 10, "click", "1")
        wait_for("the red picture" + this_time, run.centre_colour_is((255, 0, 0)))
        session.xdotool("mousemove", 5, 5)
        run.key("Escape")
        settled_main_window(run)
        session.save_screenshot(os.path.join(out, "gui-back%s.png" % this_time.replace(" ", "-")))


if __name__ == "__main__":
    sys.exit(run_tests(__doc__.splitlines()[0], [test_a_click_on_the_selected_file_presents_it_again]))
