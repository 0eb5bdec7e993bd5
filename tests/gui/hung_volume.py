#!/usr/bin/env python3
"""A picture on a volume that stops answering, in a real window under Xvfb.

The pictures lie on a FUSE volume (stalling_fs) that can be told to stop
answering, as a network mount whose server has gone. `pictavo red.bmp` shows
the red picture; the volume stops and Down asks for the green one: while the
step waits on the volume the window keeps painting (a window laid over the
viewer and taken away again leaves the viewer painted, not a hole), and
after 5 s the step fails as a device that is not ready (the message with
68). While it still hangs, a picture from another disk handed over opens
at once. Once the volume answers again, a picture on it opens again.

Exit status: 0 passed, 1 failed, 77 skipped (no Xvfb).
"""
import os
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # the helpers live in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bitmaps import solid, write_bmp  # noqa: E402
from one_program_run import run_tests  # noqa: E402
from open_from_command_line import CommandLineRun, ended_at_once  # noqa: E402
from run_gui_tests import BACKGROUND, BACKGROUND_VALUE, near  # noqa: E402
from xvfb_session import Failure, wait_for  # noqa: E402

RED, GREEN, BLUE, WHITE = (255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 255)


class HungVolumeRun(CommandLineRun):
    def prepare(self):
        self.backing = os.path.join(self.work, "backing")
        self.mount = os.path.join(self.work, "volume")
        self.stall = os.path.join(self.work, "stall")
        os.makedirs(self.backing)
        os.makedirs(self.mount)
        # Larger than the screen's centre, so that the centre is the picture.
        for name, colour in (("1_red.bmp", RED), ("2_green.bmp", GREEN), ("3_blue.bmp", BLUE)):
            write_bmp(os.path.join(self.backing, name), 600, 400, solid(colour))
        self.local = os.path.join(self.work, "local")
        os.makedirs(self.local)
        write_bmp(os.path.join(self.local, "white.bmp"), 600, 400, solid(WHITE))
        self.volume = subprocess.Popen([os.environ["PICTAVO_STALLING_FS"], self.backing, self.stall, self.mount],
                                       stdout=self.log, stderr=subprocess.STDOUT)
        wait_for("the FUSE volume to be mounted", lambda: os.path.ismount(self.mount), timeout=10)
        os.makedirs(os.path.dirname(self.settings), exist_ok=True)
        with open(self.settings, "w") as out:
            out.write("[Startup]\nDirectory=%s\nFrame=0\nCursor=0\nColor=%d\n" % (self.work, BACKGROUND_VALUE))

    def start(self):
        self.process = subprocess.Popen([self.program, os.path.join(self.mount, "1_red.bmp")], cwd=self.work,
                                        env=self.session.environment(), stdout=self.log, stderr=subprocess.STDOUT)
        return self.process

    def answer_again(self):
        if os.path.exists(self.stall):
            os.remove(self.stall)

    def stop(self):
        self.answer_again()
        super().stop()
        subprocess.run(["fusermount3", "-u", self.mount], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            self.volume.wait(timeout=5)
        except subprocess.TimeoutExpired:
            self.volume.kill()


def test_the_picture_is_shown_from_the_volume(run, out):
    wait_for("the red picture full screen", run.centre_colour_is(RED))


def painted_again_after_a_window_over_it(run, when):
    """A white window over the centre, then gone: the viewer paints there
    again (the picture before, or the background while the new one loads)."""
    def centre_is_the_viewers():
        colour = run.session.screen().pixel(512, 384)
        return near(colour, RED) or near(colour, BACKGROUND)
    cover = subprocess.Popen(["xev", "-geometry", "200x200+412+284"], env=run.session.environment(),
                             stdout=subprocess.DEVNULL)
    try:
        wait_for("the covering window", lambda: not centre_is_the_viewers(), timeout=5)
    finally:
        cover.kill()
        cover.wait()
    wait_for("the viewer painted again " + when, centre_is_the_viewers, timeout=4)


def test_a_step_onto_a_hung_volume_keeps_painting_and_fails_as_not_ready(run, out):
    open(run.stall, "w").close()
    run.key("Down")
    pressed = time.monotonic()
    wait_for("the step to wait on the volume", lambda: os.path.exists(run.stall + ".waiting"), timeout=5)
    # Without the wait the window would stay unpainted until the volume
    # answers again, message or not; on a loaded machine the message may
    # already be there when the paint is seen.
    painted_again_after_a_window_over_it(run, "while the step waits")
    if run.message_box() and time.monotonic() - pressed < 4.5:
        raise Failure("the step gave up before its time")
    box = wait_for("the message of a device not ready", run.message_box, timeout=15)
    waited = time.monotonic() - pressed
    if not 4.5 <= waited <= 12:
        raise Failure("the step gave up after %.1f s, not 5" % waited)
    run.session.save_screenshot(os.path.join(out, "gui-hung-volume-message.png"))
    run.close_message(box)
    # The rest of the step (the hint of the pictures ahead) does not hang either.
    painted_again_after_a_window_over_it(run, "after the message, the volume still hung")


def handed_over(run, path, colour, what):
    later = run.later_start(path)
    try:
        ended_at_once(later, "the later start with " + what)
    finally:
        if later.poll() is None:
            later.kill()
    wait_for(what + " full screen", run.centre_colour_is(colour), timeout=10)


def test_while_the_volume_hangs_a_picture_from_another_disk_opens_at_once(run, out):
    # The load left behind on the volume holds nothing another load needs.
    handed_over(run, os.path.join(run.local, "white.bmp"), WHITE, "the white picture")
    if run.message_box():
        raise Failure("a picture from a sound disk gave a message")


def test_once_the_volume_answers_again_its_pictures_open_again(run, out):
    run.answer_again()
    handed_over(run, os.path.join(run.mount, "3_blue.bmp"), BLUE, "the blue picture")


TESTS = [
    test_the_picture_is_shown_from_the_volume,
    test_a_step_onto_a_hung_volume_keeps_painting_and_fails_as_not_ready,
    test_while_the_volume_hangs_a_picture_from_another_disk_opens_at_once,
    test_once_the_volume_answers_again_its_pictures_open_again,
]

if __name__ == "__main__":
    sys.exit(run_tests(__doc__, TESTS, program_run=HungVolumeRun))
