#!/usr/bin/env python3
"""Pictures named on the command line, in real windows under Xvfb.

`pictavo PICTURE` (a relative path) shows the picture full screen; a second
`pictavo OTHER` while it runs makes the first copy show OTHER and ends at
once, without a message, also when OTHER was made after its folder was
listed; a file:// URI with Japanese characters works the
same; a JPEG named `.jpeg`, as the desktop calls it, is shown too; a
missing file gives its message with the file selection open, and a
picture handed over meanwhile waits for that message; a later start that
a launcher gave a startup id ends that launch's feedback through the
running copy, which comes to the front over another window; a second
`pictavo` alone shows the second-copy message.

Exit status: 0 passed, 1 failed, 77 skipped (no Xvfb, or no such window manager).
"""
import os
import subprocess
import sys
import threading
import urllib.parse

sys.dont_write_bytecode = True  # the helpers live in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bitmaps import solid, write_bmp  # noqa: E402
from one_program_run import run_tests  # noqa: E402
from startup_messages import server_time  # noqa: E402
from run_gui_tests import BACKGROUND_VALUE, CLIENT_WIDTH, ProgramRun  # noqa: E402
from xvfb_session import Failure, wait_for  # noqa: E402

JAPANESE_FOLDER, JAPANESE_NAME = "写真 フォルダ", "青い 空.bmp"


class CommandLineRun(ProgramRun):
    def prepare(self):
        # The settings name another folder: the command line's wins.
        self.elsewhere = os.path.join(self.work, "elsewhere")
        os.makedirs(self.elsewhere)
        os.makedirs(os.path.join(self.pictures, JAPANESE_FOLDER))
        for name, colour in (("red.bmp", (255, 0, 0)), ("green.bmp", (0, 255, 0)),
                             (os.path.join(JAPANESE_FOLDER, JAPANESE_NAME), (0, 0, 255))):
            write_bmp(os.path.join(self.pictures, name), 64, 48, solid(colour))
        subprocess.run(["convert", "-size", "64x48", "xc:#ffff00", "-quality", "95",
                        os.path.join(self.pictures, "yellow.JPEG")], check=True)
        os.makedirs(os.path.dirname(self.settings), exist_ok=True)
        with open(self.settings, "w") as out:
            out.write("[Startup]\nDirectory=%s\nFrame=0\nCursor=0\nColor=%d\n" % (self.elsewhere, BACKGROUND_VALUE))

    def start(self):
        # A path relative to the folder the program starts in.
        self.process = subprocess.Popen([self.program, "red.bmp"], cwd=self.pictures,
                                        env=self.session.environment(), stdout=self.log, stderr=subprocess.STDOUT)
        return self.process

    def later_start(self, *arguments):
        return subprocess.Popen([self.program, *arguments], cwd=self.work, env=self.session.environment(),
                                stdout=self.log, stderr=subprocess.STDOUT)

    def message_box(self):
        self.alive()
        boxes = [w for w in self.session.windows("Pictavo") if w[3] != CLIENT_WIDTH]
        return boxes[0] if boxes else None

    def close_message(self, box):
        # Qt gives the message box the keyboard itself.
        wait_for("the message to have the keyboard", lambda: self.session.xdotool("getwindowfocus", "-f") == box[0])
        self.session.xdotool("key", "Return")
        wait_for("the message to close", lambda: self.message_box() is None, timeout=5)


def ended_at_once(process, what):
    wait_for(what + " to end", lambda: process.poll() is not None, timeout=8)
    if process.returncode != 0:
        raise Failure("%s ended with status %d" % (what, process.returncode))


def test_a_relative_picture_is_shown(run, out):
    wait_for("the red picture full screen", run.centre_colour_is((255, 0, 0)))
    run.session.save_screenshot(os.path.join(out, "gui-command-line.png"))


def handed_over_and_shown(run, argument, colour, what):
    """A later start with argument ends at once and the first copy shows colour, without a message."""
    later = run.later_start(argument)
    try:
        ended_at_once(later, "the later start with " + what)
        wait_for("the first copy to show " + what, run.centre_colour_is(colour))
        if run.message_box():
            raise Failure("a message was shown")
    finally:
        if later.poll() is None:
            later.kill()


def test_a_later_start_hands_its_picture_over(run, out):
    handed_over_and_shown(run, os.path.join(run.pictures, "green.bmp"), (0, 255, 0), "the green picture")


def test_a_picture_made_after_the_listing_is_handed_over(run, out):
    # Its folder was listed at the start; the hand-over reads it again.
    path = os.path.join(run.pictures, "magenta.bmp")
    write_bmp(path, 64, 48, solid((255, 0, 255)))
    handed_over_and_shown(run, path, (255, 0, 255), "a picture made since the listing")


def test_a_japanese_file_uri_is_handed_over(run, out):
    path = os.path.join(run.pictures, JAPANESE_FOLDER, JAPANESE_NAME)
    uri = "file://" + urllib.parse.quote(path)
    later = run.later_start(uri)
    try:
        ended_at_once(later, "the later start with a URI")
        wait_for("the blue picture", run.centre_colour_is((0, 0, 255)))
        run.session.save_screenshot(os.path.join(out, "gui-command-line-uri.png"))
    finally:
        if later.poll() is None:
            later.kill()


def test_a_jpeg_named_as_the_desktop_names_it_is_shown(run, out):
    handed_over_and_shown(run, os.path.join(run.pictures, "yellow.JPEG"), (255, 255, 0), "a .JPEG")


def test_a_missing_file_gives_its_message_in_the_file_selection(run, out):
    later = run.later_start("--", os.path.join(run.pictures, "-gone.bmp"))
    waiting = None
    try:
        ended_at_once(later, "the later start with a missing file")
        box = wait_for("the message about the missing file", run.message_box)
        wait_for("the file selection back on the screen", run.main_window, timeout=5)
        run.session.save_screenshot(os.path.join(out, "gui-command-line-missing.png"))
        # A picture handed over while the message waits is taken at once and
        # shown once the message is closed.
        waiting = run.later_start(os.path.join(run.pictures, "green.bmp"))
        ended_at_once(waiting, "the later start during the message")
        if not run.main_window() or run.message_box() != box:
            raise Failure("the hand-over did not wait for the open message")
        run.close_message(box)
        wait_for("the green picture after the message", run.centre_colour_is((0, 255, 0)))
    finally:
        for process in (later, waiting):
            if process and process.poll() is None:
                process.kill()


def active_window(run):
    out = run.session.run("xprop", "-root", "_NET_ACTIVE_WINDOW").stdout
    return int(out.split()[-1], 16) if "window id" in out else None


def test_a_later_start_with_a_startup_id_ends_its_feedback_and_brings_the_copy_forward(run, out):
    session = run.session
    # Another window has the focus, as after the user worked elsewhere.
    other = subprocess.Popen(["xmessage", "-name", "elsewhere", "elsewhere"], env=session.environment(),
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    listener = subprocess.Popen([sys.executable, os.path.join(os.path.dirname(__file__), "startup_messages.py")],
                                env=session.environment(), stdout=subprocess.PIPE, text=True)
    lines = []
    reader = threading.Thread(target=lambda: lines.extend(iter(listener.stdout.readline, "")), daemon=True)
    reader.start()
    later = None
    try:
        elsewhere = wait_for("the other window", lambda: session.windows("elsewhere"))[0][0]
        if session.window_manager:
            wait_for("the other window to be active", lambda: active_window(run) == int(elsewhere))
        wait_for("the listener", lambda: "ready\n" in lines, timeout=5)
        os.environ["DISPLAY"] = session.display
        startup_id = "pictavo-test-%d_TIME%d" % (os.getpid(), server_time())
        environment = dict(session.environment(), DESKTOP_STARTUP_ID=startup_id)
        later = subprocess.Popen([run.program, os.path.join(run.pictures, "red.bmp")], cwd=run.work,
                                 env=environment, stdout=run.log, stderr=subprocess.STDOUT)
        ended_at_once(later, "the later start with a startup id")
        wait_for("the red picture", run.centre_colour_is((255, 0, 0)))
        wait_for("the launch's feedback ended", lambda: 'remove: ID="%s"\n' % startup_id in lines, timeout=5)
        if session.window_manager:
            pid = str(run.process.pid)
            wait_for("the copy to come to the front", lambda: session.xdotool(
                "getwindowpid", str(active_window(run) or 0)) == pid, timeout=5)
    finally:
        for process in (later, other, listener):
            if process and process.poll() is None:
                process.kill()


def test_a_later_start_alone_is_refused_with_the_message(run, out):
    later = run.later_start()
    try:
        box = wait_for("the second copy's message", run.message_box)
        if later.poll() is not None:
            raise Failure("the later start ended before its message was closed")
        run.close_message(box)
        ended_at_once(later, "the refused copy")
        wait_for("the first copy's picture, untouched", run.centre_colour_is((0, 255, 0)), timeout=5)
    finally:
        if later.poll() is None:
            later.kill()


TESTS = [
    test_a_relative_picture_is_shown,
    test_a_later_start_hands_its_picture_over,
    test_a_picture_made_after_the_listing_is_handed_over,
    test_a_japanese_file_uri_is_handed_over,
    test_a_jpeg_named_as_the_desktop_names_it_is_shown,
    test_a_missing_file_gives_its_message_in_the_file_selection,
    test_a_later_start_alone_is_refused_with_the_message,
    test_a_later_start_with_a_startup_id_ends_its_feedback_and_brings_the_copy_forward,
]


if __name__ == "__main__":
    sys.exit(run_tests(__doc__.splitlines()[0], TESTS, program_run=CommandLineRun))
