#!/usr/bin/env python3
"""Pictures and folders dropped on the program's windows, under Xvfb.

A small Qt window of the test's own (pictavo-drag-source) drags file URIs
as a file manager does, offering a copy or a move and preferring the move;
xdotool drives the pointer from it to the program. A picture dropped on the
main window is shown full screen, one dropped on the viewer replaces the
picture shown, and a folder dropped on the viewer opens the file selection
on it, as `pictavo FILE` does; every drop is taken as a copy, so the source
never deletes the file.

Exit status: 0 passed, 1 failed, 77 skipped (no Xvfb, or no such window manager).
"""
import os
import select
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # the helpers live in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bitmaps import solid, write_bmp  # noqa: E402
from one_program_run import run_tests  # noqa: E402
from run_gui_tests import CLIENT_HEIGHT, CLIENT_WIDTH, ProgramRun  # noqa: E402
from xvfb_session import Failure, wait_for  # noqa: E402

CYAN = (0, 255, 255)


class DropRun(ProgramRun):
    def prepare(self):
        super().prepare()
        self.elsewhere = os.path.join(self.work, "elsewhere")
        os.makedirs(self.elsewhere)
        write_bmp(os.path.join(self.elsewhere, "cyan.bmp"), 64, 48, solid(CYAN))


class DragSource:
    """The drag source's process and the lines it has said."""

    def __init__(self, run, paths):
        program = os.environ.get("PICTAVO_DRAG_SOURCE")
        if not program:
            raise Failure("PICTAVO_DRAG_SOURCE names no drag source")
        self.process = subprocess.Popen([program, *paths], env=run.session.environment(),
                                        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.said = []
        self.rest = b""

    def heard(self, line):
        """Whether the source has said line; reads what it said meanwhile."""
        while select.select([self.process.stdout], [], [], 0)[0]:
            chunk = os.read(self.process.stdout.fileno(), 4096)
            if not chunk:
                break
            self.rest += chunk
            *lines, self.rest = self.rest.split(b"\n")
            self.said += [l.decode() for l in lines]
        return line in self.said

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
        self.process.wait()


def drop(run, paths, to):
    """Drags paths from the source window onto the screen point to; returns
    the source's lines."""
    session = run.session
    source = DragSource(run, paths)
    try:
        wait_for("the drag source", lambda: source.heard("shown") and session.windows("drag source"))
        window = session.windows("drag source")[0]
        start = (window[1] + window[3] // 2, window[2] + window[4] // 2)
        session.xdotool("mousemove", *start, "mousedown", "1")
        wait_for("the drag to start", lambda: source.heard("dragging"))
        steps = 8
        for step in range(1, steps + 1):
            session.xdotool("mousemove", *(round(a + (b - a) * step / steps) for a, b in zip(start, to)))
        nudge = [0]

        def accepted():
            # Each move sends the target the pointer's place again, until it answers.
            nudge[0] ^= 1
            session.xdotool("mousemove", to[0] + nudge[0], to[1])
            return source.heard("accepted copy")
        wait_for("the window to take the drag as a copy", accepted, interval=0.1)
        session.xdotool("mouseup", "1")
        wait_for("the drag to end", lambda: any(l.startswith("ended") for l in source.said) or
                 source.heard("ended copy"))
        if "ended copy" not in source.said:
            raise Failure("the drop ended as %s, not as a copy" % [l for l in source.said if l.startswith("ended")])
        return source.said
    finally:
        source.close()


def test_a_picture_dropped_on_the_main_window_is_shown(run, out):
    left, top = run.client_origin()
    picture = os.path.join(run.elsewhere, "cyan.bmp")
    drop(run, [picture], (left + CLIENT_WIDTH // 2, top + CLIENT_HEIGHT // 2))
    wait_for("the dropped picture full screen", run.centre_colour_is(CYAN))
    run.session.save_screenshot(os.path.join(out, "gui-drop-main-window.png"))
    if not os.path.exists(picture):
        raise Failure("the dropped file is gone")


def test_a_picture_dropped_on_the_viewer_replaces_the_shown_one(run, out):
    drop(run, [os.path.join(run.pictures, "2_green.bmp"), os.path.join(run.pictures, "3_blue.bmp")], (700, 500))
    wait_for("the first dropped picture", run.centre_colour_is((0, 255, 0)))
    # The list is the dropped picture's folder: the next key steps in it.
    run.key("Down")
    wait_for("the blue picture after it", run.centre_colour_is((0, 0, 255)))


def test_a_folder_dropped_on_the_viewer_opens_the_file_selection(run, out):
    drop(run, [os.path.join(run.pictures, "more")], (700, 500))
    wait_for("the file selection back on the screen", run.main_window)
    run.session.save_screenshot(os.path.join(out, "gui-drop-folder.png"))
    run.key("Down")  # the folder's one picture
    wait_for("the folder's picture", run.centre_colour_is((255, 255, 0)))


TESTS = [
    test_a_picture_dropped_on_the_main_window_is_shown,
    test_a_picture_dropped_on_the_viewer_replaces_the_shown_one,
    test_a_folder_dropped_on_the_viewer_opens_the_file_selection,
]


if __name__ == "__main__":
    sys.exit(run_tests(__doc__.splitlines()[0], TESTS, program_run=DropRun))
