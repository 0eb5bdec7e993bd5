#!/usr/bin/env python3
"""The program at home on a desktop: real windows on a 1366 x 768 Xvfb
screen, with or without a window manager, driven as a user and a window
manager drive them.

One start of the program runs these cases in order: the main window centred
with the real frame around it; the menus' separators drawn without text; a
window-manager close (Alt+F4, or the close request itself on a bare X server)
of the viewer, of the interval dialog, of the about box and at last of the
main window, each doing what its close box or Esc does; a minimised viewer,
which has no task-bar button to come back by, staying on the screen; a moved main window
coming back where the user put it, at the height it started at; no toolkit
menu on a right press on a scroll bar, a list or a text box; the file list's
scroll-bar thumb standing out from its track; the help window centred inside
the screen. Screenshots are saved in the output folder.

Exit status: 0 passed, 1 failed, 77 skipped (no Xvfb, or no such window manager).
"""
import os
import subprocess
import sys
import threading

sys.dont_write_bytecode = True  # the helpers live in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bitmaps import solid, write_bmp  # noqa: E402
from run_gui_tests import FILE_LIST, ROW_PIXELS, ProgramRun, near, settled_main_window  # noqa: E402
from one_program_run import run_tests  # noqa: E402
from run_slideshow_keys import holds  # noqa: E402
from x_requests import request_close  # noqa: E402
from xvfb_session import Failure, wait_for  # noqa: E402

SCREEN = (1366, 768)
EXTRA_FILES = 20           # enough for the file list to need its scroll bar
FILE_LIST_SIZE = (181, 162)  # File1: 2715 x 2430 twips
TEXT_BOX = (84, 28, 57, 25)  # Form4.Text1 at 1260, 420 twips, its size
INTERVAL_DIALOG = (236, 213)
SCROLL_BAR = 17


class DesktopRun(ProgramRun):
    def prepare(self):
        super().prepare()
        for number in range(EXTRA_FILES):
            write_bmp(os.path.join(self.pictures, "5_more_%02d.bmp" % number), 8, 8, solid((255, 255, 0)))

    def centre_colour_is(self, colour):
        def probe():
            self.alive()
            shot = self.session.screen()
            return shot.valid() and near(shot.pixel(self.session.width // 2, self.session.height // 2), colour)
        return probe

    def windows(self):
        """The program's windows on the screen: (id, x, y, width, height, popup)."""
        self.alive()
        found = []
        for window in self.session.xdotool("search", "--onlyvisible", "--pid", str(self.process.pid)).split():
            geometry = self.session.geometry(window)
            if geometry and geometry[2] > 1 and geometry[3] > 1:
                popup = "Override Redirect State: yes" in self.session.run("xwininfo", "-id", window).stdout
                found.append((window,) + geometry + (popup,))
        return found

    def popups(self):
        return [window for window in self.windows() if window[5]]

    def window_sized(self, width, height):
        found = [window for window in self.windows() if (window[3], window[4]) == (width, height)]
        return found[0] if found else None

    def click_file(self, row):
        left, top = self.client_origin()
        self.session.xdotool("mousemove", left + FILE_LIST[0] + 40, top + FILE_LIST[1] + 10 + ROW_PIXELS * row,
                             "click", "1")

    def choose(self, menu_key, item_key):
        """A menu item of the main window, by its access keys."""
        self.session.xdotool("windowfocus", "--sync", settled_main_window(self)[0])
        self.session.xdotool("key", "alt+" + menu_key)
        self.session.xdotool("key", item_key)

    def close_by_window_manager(self, window):
        """Alt+F4 under a window manager; its close request on a bare X server."""
        if self.session.window_manager:
            self.session.xdotool("windowactivate", "--sync", window)
            wait_for("the window to have the keyboard", lambda: self.session.xdotool("getwindowfocus") == window)
            self.session.xdotool("key", "alt+F4")
        else:
            request_close(self.session.display, window)


def settled(what, probe):
    """What probe gives once it gives the same twice in a row (a window placed)."""
    previous = []

    def same():
        now = probe()
        found = now and previous and previous[-1] == now
        previous.append(now)
        return now if found else None
    return wait_for(what, same)


def frame_of(session, window):
    """The window manager's frame around a window: (left, right, top, bottom)."""
    out = session.run("xprop", "-id", str(window), "_NET_FRAME_EXTENTS").stdout
    if "=" not in out:
        return (0, 0, 0, 0)
    return tuple(int(value) for value in out.split("=")[1].split(","))


def outer_rectangle(session, window):
    _, x, y, width, height = window[:5]
    left, right, top, bottom = frame_of(session, window[0])
    return (x - left, y - top, width + left + right, height + top + bottom)


def check_centred(session, window, what, tolerance=2):
    """The window, its frame included, in the middle of the screen."""
    x, y, width, height = outer_rectangle(session, window)
    if abs(2 * x + width - SCREEN[0]) > tolerance or abs(2 * y + height - SCREEN[1]) > tolerance:
        raise Failure("%s with its frame at %d,%d %dx%d is not centred" % (what, x, y, width, height))
    return x, y, width, height


def test_the_main_window_is_centred_with_its_real_frame(run, out):
    window = settled_main_window(run)
    # The model's sizes are the real ones: frame and all, the window sits in the middle.
    check_centred(run.session, window, "the main window")
    run.start_place = window[1:3]
    run.session.save_screenshot(os.path.join(out, "gui-desktop-main-window.png"))


def separator_dashes(shot, popup):
    """Bands of dark pixels no more than 3 rows high inside a menu, apart from
    the text: a "-" drawn as text."""
    _, left, top, width, height = popup[:5]
    dark_rows = [y for y in range(top + 2, top + height - 2)
                 if any(max(shot.pixel(x, y)) < 90 for x in range(left + 2, left + width - 2))]
    bands, start = [], None
    for i, y in enumerate(dark_rows):
        if start is None:
            start = y
        if i + 1 == len(dark_rows) or dark_rows[i + 1] != y + 1:
            bands.append((start, y - start + 1))
            start = None
    # A thin band right under a line of text is an access key's underline.
    alone = lambda i: all(abs(bands[j][0] - bands[i][0]) > bands[min(i, j)][1] + 3
                          for j in (i - 1, i + 1) if 0 <= j < len(bands))
    return [band for i, band in enumerate(bands) if band[1] <= 3 and alone(i)]


def test_menu_separators_show_no_text(run, out):
    main = settled_main_window(run)
    for keys, name in (("alt+s", "settings"), ("alt+h", "help")):
        run.session.xdotool("windowfocus", "--sync", main[0])
        run.session.xdotool("key", keys)
        popup = wait_for("the %s menu" % name, lambda: (run.popups() or [None])[0])
        # The menu has drawn once its items' text is there.
        shot = wait_for("the %s menu drawn" % name, lambda: (lambda s: s.valid() and s.count(
            popup[1], popup[2], popup[3], popup[4], lambda p: max(p) < 90) > 50 and s)(run.session.screen()))
        run.session.save_screenshot(os.path.join(out, "gui-desktop-menu-%s.png" % name))
        run.session.xdotool("key", "Escape", "Escape")
        wait_for("the menu to close", lambda: not run.popups())
        dashes = separator_dashes(shot, popup)
        if dashes:
            raise Failure("the %s menu draws text on its separators: dark bands %s" % (name, dashes))


def test_a_window_manager_close_of_the_viewer_returns(run, out):
    run.click_file(0)
    wait_for("the red picture", run.centre_colour_is((255, 0, 0)))
    viewer = wait_for("the viewer over the screen", lambda: run.window_sized(*SCREEN))
    run.close_by_window_manager(viewer[0])
    main = wait_for("the main window back", run.main_window)
    if run.window_sized(*SCREEN):
        raise Failure("the viewer is still on the screen")
    # The first return puts the window exactly where the start did.
    if main[1:3] != run.start_place:
        raise Failure("the main window came back at %s, not at %s where it started" % (main[1:3], run.start_place))


def test_a_minimised_viewer_stays_on_the_screen(run, out):
    """Only a window manager minimises a window; a bare X server has nothing to do here."""
    session = run.session
    if not session.window_manager:
        return
    run.click_file(2)
    wait_for("the blue picture", run.centre_colour_is((0, 0, 255)))
    viewer = wait_for("the viewer over the screen", lambda: run.window_sized(*SCREEN))
    # Every change of the window's state, as the window manager records it.
    spy = subprocess.Popen(["xprop", "-spy", "-id", viewer[0], "WM_STATE"], env=session.environment(),
                           stdout=subprocess.PIPE, text=True)
    try:
        states = []
        reader = threading.Thread(target=lambda: states.extend(spy.stdout), daemon=True)
        reader.start()
        wait_for("the viewer's state", lambda: any("window state:" in line for line in states))
        session.xdotool("windowminimize", viewer[0])
        # Minimised, then back: two changes after the first state, the last a normal one (read
        # as it stands when each change is told, so the first may already say so).
        wait_for("the viewer minimised and back", lambda: (lambda told: len(told) >= 3 and "Normal" in told[-1])(
            [line for line in states if "window state:" in line]))
    finally:
        spy.kill()
        spy.wait()
    wait_for("the blue picture again", run.centre_colour_is((0, 0, 255)))
    run.key("Escape")
    wait_for("the main window back", run.main_window)


def test_a_moved_main_window_returns_where_the_user_put_it(run, out):
    session = run.session
    main = settled_main_window(run)
    wanted_x = 140
    if session.window_manager:
        # Dragged by its title bar, as a user does.
        left, _, top, _ = frame_of(session, main[0])
        grab = (main[1] + 100, main[2] - top // 2)
        session.xdotool("mousemove", grab[0], grab[1], "mousedown", "1")
        for step in range(1, 11):
            session.xdotool("mousemove", grab[0] - (main[1] - wanted_x) * step // 10, grab[1] + 12 * step)
        session.xdotool("mouseup", "1")
    else:
        session.xdotool("windowmove", main[0], wanted_x, main[2] + 120)
    moved = wait_for("the main window moved", lambda: (lambda w: w and abs(w[1] - wanted_x) <= 3 and w)(
        settled_main_window(run)))
    run.click_file(1)
    wait_for("the green picture", run.centre_colour_is((0, 255, 0)))
    run.key("Escape")
    back = wait_for("the main window back", run.main_window)
    session.save_screenshot(os.path.join(out, "gui-desktop-moved-and-back.png"))
    # Esc moves the window only up or down, to the height it started at.
    if back[1:3] != (moved[1], run.start_place[1]):
        raise Failure("the moved window (at %d,%d) came back at %d,%d, not at %d,%d"
                      % (moved[1], moved[2], back[1], back[2], moved[1], run.start_place[1]))


def no_toolkit_menu_on_a_right_press(run, out, x, y, what):
    """A right press held at x, y opens no menu; the toolkit's opens at once on the press."""
    run.session.xdotool("mousemove", x, y, "mousedown", "3")
    try:
        holds("no menu on a right press on " + what, lambda: not run.popups(), 1.5)
    except Failure:
        run.session.save_screenshot(os.path.join(out, "gui-desktop-toolkit-menu.png"))
        raise
    finally:
        run.session.xdotool("mouseup", "3")
        if run.popups():
            run.session.xdotool("key", "Escape")


def test_no_toolkit_menu_in_the_viewer(run, out):
    session = run.session
    run.click_file(3)  # the big picture: both scroll bars
    wait_for("the big picture", lambda: not run.centre_colour_is((255, 0, 255))() and run.window_sized(*SCREEN))
    width, height = SCREEN
    no_toolkit_menu_on_a_right_press(run, out, width - SCROLL_BAR // 2, height // 2, "the vertical scroll bar")
    no_toolkit_menu_on_a_right_press(run, out, width // 3, height - SCROLL_BAR // 2, "the horizontal scroll bar")
    # The program's own pop-up menu still opens on the picture.
    session.xdotool("mousemove", width // 2, height // 2, "click", "3")
    popup = wait_for("the viewer's pop-up menu", lambda: (run.popups() or [None])[0])
    if abs(popup[1] - width // 2) > 2 or abs(popup[2] - height // 2) > 2:
        raise Failure("a menu at %d,%d is not the viewer's pop-up at the mouse" % popup[1:3])
    session.xdotool("key", "Escape")
    wait_for("the pop-up to close", lambda: not run.popups())
    session.xdotool("key", "Escape")
    wait_for("the main window back", run.main_window)


def test_the_file_lists_scroll_bar_thumb_stands_out(run, out):
    left, top = run.client_origin()
    bar_x = left + FILE_LIST[0] + FILE_LIST_SIZE[0] - SCROLL_BAR // 2 - 1
    list_top = top + FILE_LIST[1]
    shot = run.session.screen()
    # The list shows the top of its entries: the thumb sits under the up
    # arrow, the bare track lies above the down arrow.
    thumb = shot.pixel(bar_x, list_top + SCROLL_BAR + 12)
    track = shot.pixel(bar_x, list_top + FILE_LIST_SIZE[1] - SCROLL_BAR - 12)
    if sum(abs(a - b) for a, b in zip(thumb, track)) < 45:
        run.session.save_screenshot(os.path.join(out, "gui-desktop-list-scroll-bar.png"))
        raise Failure("the scroll bar's thumb %s hardly differs from its track %s" % (thumb, track))


def test_no_toolkit_menu_in_the_file_selection(run, out):
    left, top = run.client_origin()
    list_left, list_top = left + FILE_LIST[0], top + FILE_LIST[1]
    no_toolkit_menu_on_a_right_press(run, out, list_left + 40, list_top + 10, "the file list")
    no_toolkit_menu_on_a_right_press(run, out, list_left + FILE_LIST_SIZE[0] - SCROLL_BAR // 2 - 1,
                                     list_top + FILE_LIST_SIZE[1] // 2, "the file list's scroll bar")


def interval_dialog(run):
    return run.window_sized(*INTERVAL_DIALOG)


def test_the_interval_dialog_closed_by_the_window_manager_hides(run, out):
    session = run.session
    run.choose("s", "t")
    dialog = wait_for("the interval dialog", lambda: interval_dialog(run))
    no_toolkit_menu_on_a_right_press(run, out, dialog[1] + TEXT_BOX[0] + 20, dialog[2] + TEXT_BOX[1] + 12,
                                     "the text box")
    run.close_by_window_manager(dialog[0])
    wait_for("the dialog to go", lambda: interval_dialog(run) is None)
    # The main window takes the keyboard again: the dialog opens once more from its menu.
    run.choose("s", "t")
    dialog = wait_for("the interval dialog again", lambda: interval_dialog(run))
    run.close_by_window_manager(dialog[0])
    wait_for("the dialog to go again", lambda: interval_dialog(run) is None)


def about_box(run):
    found = [window for window in run.windows() if not window[5] and window[3] != SCREEN[0]
             and run.session.xdotool("getwindowname", window[0]) == "Pictavo バージョン情報"]
    return found[0] if found else None


def test_the_about_box_is_centred_and_closes(run, out):
    session = run.session
    run.choose("h", "a")
    box = settled("the about box in its place", lambda: about_box(run))
    session.save_screenshot(os.path.join(out, "gui-desktop-about-box.png"))
    check_centred(session, box, "the about box")
    run.close_by_window_manager(box[0])
    wait_for("the about box to go", lambda: about_box(run) is None)
    wait_for("the main window on the screen", run.main_window)


def test_the_help_window_is_centred_inside_the_screen(run, out):
    session = run.session
    run.choose("h", "c")
    window = settled("the help window in its place", lambda: (session.windows("Pictavo .+") or [None])[0])
    session.save_screenshot(os.path.join(out, "gui-desktop-help.png"))
    # Placed with the main window's frame: a window manager may give a sizable
    # window a deeper bottom edge (a grip), a few pixels off the middle.
    x, y, width, height = check_centred(session, window, "the help window", tolerance=8)
    if x < 0 or y < 0 or x + width > SCREEN[0] or y + height > SCREEN[1]:
        raise Failure("the help window at %d,%d %dx%d runs off the screen" % (x, y, width, height))
    run.close_by_window_manager(window[0])
    wait_for("the help window to go", lambda: not session.windows("Pictavo .+"))


def test_a_window_manager_close_of_the_main_window_ends_the_program(run, out):
    main = settled_main_window(run)
    run.close_by_window_manager(main[0])
    wait_for("the program to end", lambda: run.process.poll() is not None)
    if run.process.returncode != 0:
        raise Failure("the program ended with status %d" % run.process.returncode)
    with open(run.settings, encoding="utf-8") as saved:
        if "Directory=" + run.pictures not in saved.read().splitlines():
            raise Failure("the close did not save the settings as the close box does")


TESTS = [
    test_the_main_window_is_centred_with_its_real_frame,
    test_menu_separators_show_no_text,
    test_a_window_manager_close_of_the_viewer_returns,
    test_a_minimised_viewer_stays_on_the_screen,
    test_a_moved_main_window_returns_where_the_user_put_it,
    test_no_toolkit_menu_in_the_viewer,
    test_the_file_lists_scroll_bar_thumb_stands_out,
    test_no_toolkit_menu_in_the_file_selection,
    test_the_interval_dialog_closed_by_the_window_manager_hides,
    test_the_about_box_is_centred_and_closes,
    test_the_help_window_is_centred_inside_the_screen,
    test_a_window_manager_close_of_the_main_window_ends_the_program,
]


if __name__ == "__main__":
    sys.exit(run_tests(__doc__.splitlines()[0], TESTS, program_run=DesktopRun, screen=SCREEN))
