#!/usr/bin/env python3
"""The program on a Wayland desktop (weston with XWayland beside it, as a
desktop session has), with no platform asked of Qt: it must run natively.

- weston's headless backend, an output of 3840 x 2160 device pixels at
  scale 2: the program, started on a 1920 x 1080 photo, covers the output
  and shows the photo pixel for pixel, centred, with no bars. Through
  XWayland the compositor would enlarge it, each pixel 2 x 2 and blurred,
  so this also tells that the program did not take XWayland.
- The headless backend has no seat: no key can be pressed there. So the
  keys are pressed under weston's X11 backend, in an Xvfb whose keyboard is
  weston's seat: the program started on a picture covers the output with
  it, Down shows the next one, Esc returns to the main window, Up there
  presents the first again (the file list has the keyboard), Esc returns.
  A later start with a picture and the activation token a launcher gives
  (XDG_ACTIVATION_TOKEN) ends at once and the running copy shows it; this
  weston has no activation protocol, so the token is carried and Qt's
  activation asked with it, but nothing can tell here that it was used.

Screenshots are saved in the output folder. Exit status: 0 passed,
1 failed, 77 skipped (no weston, XWayland or Xvfb).
"""
import os
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # the helpers live in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bitmaps import solid, write_bmp  # noqa: E402
from run_gui_tests import BACKGROUND, BACKGROUND_VALUE, ProgramRun, near  # noqa: E402
from scaled_screen_tests import PICTURES as PATTERN_PICTURES, ScaledRun, shown_as_expected  # noqa: E402
from weston_session import WestonSession  # noqa: E402
from xvfb_session import Failure, Skip, XvfbSession, script_arguments, wait_for  # noqa: E402

RED, GREEN = (255, 0, 0), (0, 255, 0)


class OpeningRun(ProgramRun):
    """The program started on a picture, as a file manager starts it."""

    def prepare(self):
        os.makedirs(self.pictures, exist_ok=True)
        write_bmp(os.path.join(self.pictures, "1_red.bmp"), 64, 48, solid(RED))
        write_bmp(os.path.join(self.pictures, "2_green.bmp"), 64, 48, solid(GREEN))
        os.makedirs(os.path.dirname(self.settings), exist_ok=True)
        with open(self.settings, "w") as out:
            out.write("[Startup]\nFrame=1\nCursor=0\nTimer=1\nColor=%d\n" % BACKGROUND_VALUE)

    def start(self, picture):
        self.process = subprocess.Popen([self.program, os.path.join(self.pictures, picture)], cwd=self.work,
                                        env=self.session.environment(), stdout=self.log,
                                        stderr=subprocess.STDOUT)


class OpeningPatternRun(ScaledRun):
    def start(self, picture):
        self.process = subprocess.Popen([self.program, os.path.join(self.pictures, picture)], cwd=self.work,
                                        env=self.session.environment(), stdout=self.log,
                                        stderr=subprocess.STDOUT)


def covered(shot):
    """The viewer's background at the output's edges: nothing of the desktop
    (its panel along the top, the wallpaper) shows. The top-left corner is
    left out: weston's pointer starts there."""
    if not shot.valid():
        return False
    corners = ((shot.width // 2, 2), (shot.width - 3, 2), (2, shot.height - 3), (shot.width - 3, shot.height - 3))
    return all(shot.pixel(x, y) == BACKGROUND for x, y in corners)


def viewer_shows(session, run, colour):
    def probe():
        run.alive()
        shot = session.screen()
        # Above and left of the middle: weston's pointer stands on it, pointing up-left.
        return covered(shot) and near(shot.pixel(shot.width // 2 - 10, shot.height // 2 - 10), colour)
    return probe


def desktop_shows(session, run):
    def probe():
        run.alive()
        shot = session.screen()
        return shot.valid() and not covered(shot)
    return probe


def in_separate_folder(session, name):
    work = os.path.join(session.folder, name)
    os.makedirs(work)
    return work


def test_a_photo_covers_a_scaled_output_pixel_for_pixel(program, out):
    with WestonSession(1920, 1080, scale=2) as session:
        run = OpeningPatternRun(session, program, in_separate_folder(session, "work"), {})
        run.prepare()
        photo = PATTERN_PICTURES[0]
        run.start(photo[0])
        wrong = []

        def shown():
            run.alive()
            shot = session.screen()
            wrong[:] = [shown_as_expected(shot, photo) or (None if covered(shot) else "the output is not covered")]
            return wrong[0] is None
        try:
            wait_for("the photo pixel for pixel over the whole output", shown, timeout=30, interval=0.2)
        except Failure as failure:
            raise Failure("%s (last seen: %s)" % (failure, wrong[0] if wrong else "nothing"))
        finally:
            session.save_screenshot(os.path.join(out, "gui-wayland-scaled-photo.png"))
            run.stop()


def test_keys_follow_the_program_under_a_compositor(program, out):
    width, height = 1024, 768
    with XvfbSession(width, height) as host, WestonSession(width, height, host_display=host.display) as session:
        run = OpeningRun(session, program, in_separate_folder(session, "work"))
        run.prepare()
        run.start("1_red.bmp")
        # Keys typed on the host reach weston's window (the X focus follows
        # the pointer there, over weston's window), and weston gives them to
        # the window it has activated.
        press = lambda key: host.xdotool("key", key)
        try:
            wait_for("the red picture over the whole output", viewer_shows(session, run, RED), timeout=30)
            session.save_screenshot(os.path.join(out, "gui-wayland-viewer.png"))
            press("Down")
            wait_for("Down to show the green picture", viewer_shows(session, run, GREEN))
            press("Escape")
            wait_for("Esc to return to the main window", desktop_shows(session, run))
            session.save_screenshot(os.path.join(out, "gui-wayland-main-window.png"))
            press("Up")
            wait_for("Up in the file list to present the red picture", viewer_shows(session, run, RED))
            press("Escape")
            wait_for("Esc to return again", desktop_shows(session, run))
            environment = dict(session.environment(), XDG_ACTIVATION_TOKEN="pictavo-test-token")
            later = subprocess.Popen([program, os.path.join(run.pictures, "2_green.bmp")], cwd=run.work,
                                     env=environment, stdout=run.log, stderr=subprocess.STDOUT)
            wait_for("the later start to end", lambda: later.poll() is not None, timeout=8)
            if later.returncode != 0:
                raise Failure("the later start ended with status %d" % later.returncode)
            wait_for("the running copy to show the green picture", viewer_shows(session, run, GREEN))
        except Failure:
            session.save_screenshot(os.path.join(out, "gui-wayland-failure.png"))
            raise
        finally:
            run.stop()


TESTS = [
    test_a_photo_covers_a_scaled_output_pixel_for_pixel,
    test_keys_follow_the_program_under_a_compositor,
]


def main():
    args = script_arguments(__doc__.splitlines()[0], "gui-wayland-")
    started = time.monotonic()
    program = os.path.abspath(args.program)
    for test in TESTS:
        begun = time.monotonic()
        try:
            test(program, args.out)
        except Skip as skip:
            print("SKIP " + str(skip))
            return 77
        except Failure as failure:
            print("FAIL %s: %s" % (test.__name__, failure), flush=True)
            return 1
        print("PASS %s (%.1f s)" % (test.__name__, time.monotonic() - begun), flush=True)
    print("all passed in %.1f s" % (time.monotonic() - started))
    return 0


if __name__ == "__main__":
    sys.exit(main())
