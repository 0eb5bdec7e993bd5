#!/usr/bin/env python3
"""Colour profiles in a real window under Xvfb.

The X screen publishes a ProPhoto display profile on its root window
(_ICC_PROFILE, as colour daemons set it). `pictavo tagged.ico` (an icon
whose PNG entry says its colour is Adobe RGB (200, 60, 40)) shows that
colour in the display's values; an icon with the same values and no profile,
handed over by a later start, is shown as it is, value for value; a JPEG
with the Adobe RGB profile in an APP2 marker is shown as the icon is, and
saved as a bitmap it holds sRGB values again.

Exit status: 0 passed, 1 failed, 77 skipped (no Xvfb, or no such window manager).
"""
import os
import struct
import subprocess
import sys

sys.dont_write_bytecode = True  # the helpers live in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from colour_profiles import (ADOBE_RGB, PROPHOTO, SRGB, converted, icon_of_png, matrix_profile,  # noqa: E402
                             with_icc_marker)
from run_gui_tests import open_save_dialog, type_save_name, written_bytes  # noqa: E402
from one_program_run import run_tests  # noqa: E402
from open_from_command_line import CommandLineRun, ended_at_once  # noqa: E402
from run_gui_tests import near  # noqa: E402
from x_requests import set_root_bytes  # noqa: E402
from xvfb_session import Failure, wait_for  # noqa: E402

VALUES = (200, 60, 40)


class ColourRun(CommandLineRun):
    def prepare(self):
        super().prepare()
        for name, profile in (("tagged.ico", matrix_profile(ADOBE_RGB)), ("untagged.ico", None)):
            with open(os.path.join(self.pictures, name), "wb") as out:
                out.write(icon_of_png(64, 48, VALUES, profile))
        # ImageMagick writes the JPEG (4:4:4 at full quality: one colour
        # comes out as it went in); the profile goes in after its start.
        plain = os.path.join(self.work, "plain.jpg")
        subprocess.run(["convert", "-size", "64x48", "xc:rgb(%d,%d,%d)" % VALUES, "-quality", "100",
                        "-sampling-factor", "1x1", plain], check=True)
        with open(plain, "rb") as jpeg, open(os.path.join(self.pictures, "tagged.jpg"), "wb") as out:
            out.write(with_icc_marker(jpeg.read(), matrix_profile(ADOBE_RGB)))
        profile = matrix_profile(PROPHOTO)
        set_root_bytes(self.session.display, "_ICC_PROFILE", profile)
        published = self.session.run("xprop", "-root", "_ICC_PROFILE").stdout
        if not published.startswith("_ICC_PROFILE(CARDINAL) = %d, " % profile[0]):
            raise Failure("the display profile is not on the root window: " + published)

    def start(self):
        self.process = subprocess.Popen([self.program, "tagged.ico"], cwd=self.pictures,
                                        env=self.session.environment(), stdout=self.log, stderr=subprocess.STDOUT)
        return self.process

    def centre_within(self, colour, tolerance):
        def probe():
            self.alive()
            shot = self.session.screen()
            return shot.valid() and near(shot.pixel(512, 384), colour, tolerance)
        return probe


def test_a_picture_with_a_profile_is_shown_in_the_displays_colours(run, out):
    wanted = converted(VALUES, ADOBE_RGB, PROPHOTO)
    wait_for("Adobe RGB %s as the display's %s" % (VALUES, wanted), run.centre_within(wanted, 3))
    run.session.save_screenshot(os.path.join(out, "gui-display-colours.png"))


def test_a_picture_without_a_profile_is_shown_as_it_is(run, out):
    ended_at_once(run.later_start(os.path.join(run.pictures, "untagged.ico")), "the later start")
    wait_for("the values %s unchanged" % (VALUES,), run.centre_within(VALUES, 0))


def test_a_jpeg_with_a_profile_is_shown_in_the_displays_colours(run, out):
    ended_at_once(run.later_start(os.path.join(run.pictures, "tagged.jpg")), "the later start")
    wanted = converted(VALUES, ADOBE_RGB, PROPHOTO)
    wait_for("the JPEG's Adobe RGB %s as the display's %s" % (VALUES, wanted), run.centre_within(wanted, 3))


def test_a_saved_bitmap_holds_srgb_values(run, out):
    open_save_dialog(run, converted(VALUES, ADOBE_RGB, PROPHOTO))
    data = written_bytes(run, type_save_name(run, "saved.bmp"), 54 + 64 * 48 * 3)
    at = struct.unpack("<I", data[10:14])[0] + 24 * (64 * 3) + 32 * 3  # row 24 from the bottom, column 32
    seen = tuple(reversed(data[at:at + 3]))
    # The file's values, shown on the display, and back: three roundings.
    wanted = converted(VALUES, ADOBE_RGB, SRGB)
    if not near(seen, wanted, 3):
        raise Failure("the saved bitmap holds %s, not sRGB's %s" % (seen, wanted))


TESTS = [
    test_a_picture_with_a_profile_is_shown_in_the_displays_colours,
    test_a_picture_without_a_profile_is_shown_as_it_is,
    test_a_jpeg_with_a_profile_is_shown_in_the_displays_colours,
    test_a_saved_bitmap_holds_srgb_values,
]


if __name__ == "__main__":
    sys.exit(run_tests(__doc__.splitlines()[0], TESTS, program_run=ColourRun))
