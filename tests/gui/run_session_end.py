#!/usr/bin/env python3
"""A logout or a kill ends the real program as its main window's close does, under Xvfb.

SIGTERM and SIGHUP (what a session's end sends) reach the program at rest,
in the full-screen viewer with Qt's save dialog open over it, and with the
program's own modal interval dialog shown. Each time the program ends by
itself with status 0, its settings saved once (the interval stored as "1"
comes back as the slider's text " 1", which only a save writes), nothing
left beside the settings file, and the lock freed: the next start shows
its main window instead of the message that a copy is running.

Exit status: 0 passed, 1 failed, 77 skipped (no Xvfb, or no such window manager).
"""
import os
import signal
import sys

sys.dont_write_bytecode = True  # the helpers live in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from run_gui_tests import FILE_LIST, open_interval_dialog, open_save_dialog, settled_main_window  # noqa: E402
from one_program_run import run_tests  # noqa: E402
from xvfb_session import Failure, wait_for  # noqa: E402


def ended_with_the_settings_saved(run, number):
    """Sends the signal, waits for the end and checks the saved file; then
    starts the program again on the settings as they were at first."""
    os.kill(run.process.pid, number)
    wait_for("the program to end after %s" % signal.Signals(number).name, lambda: run.process.poll() is not None)
    if run.process.returncode != 0:
        raise Failure("the program ended with status %d" % run.process.returncode)
    with open(run.settings, encoding="utf-8") as saved:
        lines = saved.read().splitlines()
    for line in ("Directory=" + run.pictures, 'Timer=" 1"', "Frame=1", "Cursor=0", "Loop=0"):
        if line not in lines:
            raise Failure("%s not saved: %s" % (line, lines))
    folder = os.path.dirname(run.settings)
    if sorted(os.listdir(folder)) != ["Pictavo.ini"]:
        raise Failure("beside the settings file: %s" % sorted(os.listdir(folder)))
    run.prepare()
    run.start()
    settled_main_window(run)  # a copy still holding the lock would refuse this one


def test_sigterm_at_rest(run, out):
    settled_main_window(run)
    ended_with_the_settings_saved(run, signal.SIGTERM)


def test_sighup_in_the_viewer_with_the_save_dialog_open(run, out):
    session = run.session
    left, top = run.client_origin()
    session.xdotool("mousemove", left + FILE_LIST[0] + 40, top + FILE_LIST[1] + 10, "click", "1")
    wait_for("the red picture full screen", run.centre_colour_is((255, 0, 0)))
    open_save_dialog(run, (255, 0, 0))
    session.save_screenshot(os.path.join(out, "gui-session-end-save-dialog.png"))
    ended_with_the_settings_saved(run, signal.SIGHUP)


def test_sigterm_with_the_interval_dialog_shown(run, out):
    open_interval_dialog(run)
    ended_with_the_settings_saved(run, signal.SIGTERM)


if __name__ == "__main__":
    sys.exit(run_tests(__doc__.splitlines()[0], [test_sigterm_at_rest, test_sighup_in_the_viewer_with_the_save_dialog_open,
                                                 test_sigterm_with_the_interval_dialog_shown]))
