#!/usr/bin/env python3
"""The program's real windows under Xvfb, driven by a real X client.

Starts the program with a fresh user folder whose settings point at a folder
of test pictures, finds its window by title and checks its client size and
its Japanese captions, opens a folder with a double-click and comes back,
refuses a second copy, presents pictures with the mouse, steps through them
with arrow keys pressed in the full-screen viewer (they reach the parked main
window's file list), uses the viewer's pop-up menu, saves the shown picture
(the save dialog centred), drags a scroll bar thumb (the picture moves only
when it is released), goes
back with Esc and with a double-click, runs a slideshow on its timer, opens
the help, sets the slideshow interval with the slider and by typing, and
exits through the menu, which saves the settings. Screenshots are saved in
the output folder for a person to look at.

Exit status: 0 passed, 1 failed, 77 skipped (no Xvfb, or no such window manager).
"""
import os
import struct
import subprocess
import sys

sys.dont_write_bytecode = True  # the helpers live in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bitmaps import solid, stripes, write_bmp  # noqa: E402
from xvfb_session import Failure, wait_for  # noqa: E402

CLIENT_WIDTH, CLIENT_HEIGHT = 434, 289  # 6510 x 4335 twips at 15 twips a pixel
FILE_LIST = (28, 32)                     # File1 at 420, 480 twips
FOLDER_LIST = (220, 32)                  # Dir1 at 3300, 480 twips
ROW_PIXELS = 16
SWATCH = (290, 248)                      # inside Shape1 at 4200, 3600 twips
BACKGROUND = (255, 0, 255)               # the viewer's background colour, kept in the settings
BACKGROUND_VALUE = BACKGROUND[2] * 65536 + BACKGROUND[1] * 256 + BACKGROUND[0]
INTERVAL_DIALOG = (236, 213)             # 3540 x 3195 twips
PICTURES = [
    ("1_red.bmp", 64, 48, solid((255, 0, 0))),
    ("2_green.bmp", 64, 48, solid((0, 255, 0))),
    ("3_blue.bmp", 64, 48, solid((0, 0, 255))),
    ("4_big.bmp", 1400, 1000, stripes),
]


def near(colour, wanted, tolerance=8):
    return all(abs(a - b) <= tolerance for a, b in zip(colour, wanted))


class ProgramRun:
    def __init__(self, session, program, work):
        self.session, self.program, self.work = session, program, work
        self.pictures = os.path.join(work, "pictures")
        self.settings = os.path.join(session.home, ".config", "Pictavo", "Pictavo.ini")
        self.process = None
        self.log = open(os.path.join(work, "program.log"), "w")

    def prepare(self):
        os.makedirs(self.pictures, exist_ok=True)
        for name, width, height, colour_at in PICTURES:
            write_bmp(os.path.join(self.pictures, name), width, height, colour_at)
        os.makedirs(os.path.join(self.pictures, "more"), exist_ok=True)
        write_bmp(os.path.join(self.pictures, "more", "5_more.bmp"), 8, 8, solid((255, 255, 0)))
        os.makedirs(os.path.dirname(self.settings), exist_ok=True)
        with open(self.settings, "w") as out:
            out.write("[Startup]\nDirectory=%s\nFrame=1\nCursor=0\nTimer=1\nColor=%d\n"
                      % (self.pictures, BACKGROUND_VALUE))

    def start(self):
        self.process = subprocess.Popen([self.program], cwd=self.work, env=self.session.environment(),
                                        stdout=self.log, stderr=subprocess.STDOUT)
        return self.process

    def stop(self):
        if self.process and self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        self.log.close()

    def alive(self):
        if self.process.poll() is not None:
            raise Failure("the program ended with status %d" % self.process.returncode)
        return True

    def main_window(self):
        """The main window when it is on the screen: (id, x, y, width, height)."""
        self.alive()
        for window in self.session.windows("Pictavo"):
            if window[3] == CLIENT_WIDTH:
                return window
        return None

    def has_keyboard(self):
        """The X input focus is on a window of the program (keys sent now reach it)."""
        self.alive()
        pid = str(self.process.pid)
        focused = self.session.xdotool("getwindowfocus", "-f")
        if focused.isdigit() and self.session.xdotool("getwindowpid", focused) == pid:
            return True
        # With the focus on the root window (no window manager, a window just
        # closed) keys go to the window under the pointer.
        root = self.session.run("xwininfo", "-root").stdout
        if not focused.isdigit() or ("Window id: %s " % hex(int(focused))) not in root:
            return False
        under = dict(item.split("=", 1) for item in self.session.xdotool("getmouselocation", "--shell").split())
        return self.session.xdotool("getwindowpid", under.get("WINDOW", "0")) == pid

    def key(self, *keys):
        wait_for("the program to have the keyboard", self.has_keyboard, timeout=10)
        self.session.xdotool("key", *keys)

    def client_origin(self):
        window = settled_main_window(self)
        menu_bar = window[4] - CLIENT_HEIGHT
        return window[1], window[2] + menu_bar

    def centre_colour_is(self, colour):
        def probe():
            self.alive()
            shot = self.session.screen()
            return shot.valid() and near(shot.pixel(512, 384), colour)
        return probe


def caption_cells(shot, box, glyphs):
    """The dark pixels of the text inside box, counted in glyphs equal
    columns across the text's extent; None when there is no text."""
    left, top, width, height = box
    dark = lambda p: max(p) < 90
    columns = [x for x in range(left + 4, left + width - 4)
               if any(dark(shot.pixel(x, y)) for y in range(top + 4, top + height - 4))]
    if len(columns) < glyphs:
        return None
    first, last = columns[0], columns[-1] + 1
    step = (last - first) / glyphs
    return [shot.count(int(first + i * step), top + 4, max(1, int(step)), height - 8, dark)
            for i in range(glyphs)]


def settled_main_window(run):
    """The main window once a window manager has stopped moving it."""
    previous = []

    def settled():
        window = run.main_window()
        same = window is not None and previous and previous[-1] == window
        previous.append(window)
        return window if same else None
    return wait_for("a window titled Pictavo, in its place", settled)


def test_main_window(run, out):
    _, x, y, width, height = settled_main_window(run)
    menu_bar = height - CLIENT_HEIGHT
    if width != CLIENT_WIDTH or not 16 <= menu_bar <= 32:
        raise Failure("main window is %dx%d: client %dx%d under a menu bar expected"
                      % (width, height, CLIENT_WIDTH, CLIENT_HEIGHT))
    # Centred on the screen (StartUpPosition 2), frame included.
    if abs(x + width / 2 - 512) > 8 or abs(y + height / 2 - 384) > 20:
        raise Failure("main window at %d,%d is not centred" % (x, y))
    # The file list shows the four pictures: its first entries carry dark text.
    left, top = x + FILE_LIST[0], y + menu_bar + FILE_LIST[1]

    def listed():
        shot = run.session.screen()
        return shot.valid() and all(
            shot.count(left + 4, top + 3 + ROW_PIXELS * row, 60, ROW_PIXELS - 4,
                       lambda p: max(p) < 100) > 15 for row in range(4)) and shot
    shot = wait_for("the file names in the list", listed)
    # The start button's caption "スタート" is drawn with real glyphs: a font
    # without them draws four equal boxes, while the long vowel mark "ー" (a
    # single stroke) has the fewest pixels of the four.
    button = (x + 164, y + menu_bar + 224, 81, 33)
    cells = caption_cells(shot, button, 4)
    if cells is None:
        raise Failure("the start button shows no caption")
    if cells[2] != min(cells) or max(cells) - min(cells) < 0.3 * max(cells):
        raise Failure("the caption's glyphs look alike (boxes?): dark pixels %s" % cells)
    run.session.save_screenshot(os.path.join(out, "gui-main-window.png"))


def listed_rows(run, rows=5):
    """Which of the file list's first rows show text."""
    left, top = run.client_origin()
    left, top = left + FILE_LIST[0], top + FILE_LIST[1]
    shot = run.session.screen()
    if not shot.valid():
        return None
    return [shot.count(left + 4, top + 3 + ROW_PIXELS * row, 60, ROW_PIXELS - 4, lambda p: max(p) < 100) > 15
            for row in range(rows)]


def test_a_double_click_opens_a_folder(run, out):
    # The folder list shows /, tmp, the test's folder, work, pictures (open)
    # and its subfolder "more", one entry a row.
    settled_main_window(run)
    left, top = run.client_origin()
    row_y = lambda row: top + FOLDER_LIST[1] + 2 + ROW_PIXELS * row + ROW_PIXELS // 2
    run.session.xdotool("mousemove", left + FOLDER_LIST[0] + 60, row_y(5), "click", "--repeat", "2",
                        "--delay", "80", "1")
    wait_for("the file list of the subfolder", lambda: listed_rows(run) == [True, False, False, False, False])
    run.session.save_screenshot(os.path.join(out, "gui-subfolder.png"))
    # Back: "pictures" is now the row above the open "more".
    run.session.xdotool("mousemove", left + FOLDER_LIST[0] + 60, row_y(4), "click", "--repeat", "2",
                        "--delay", "80", "1")
    wait_for("the pictures again", lambda: listed_rows(run) == [True, True, True, True, False])


def test_second_copy_is_refused(run, out):
    second = subprocess.Popen([run.program], cwd=run.work, env=run.session.environment(),
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        def message_box():
            boxes = [w for w in run.session.windows("Pictavo") if w[3] != CLIENT_WIDTH]
            return boxes[0] if boxes else None
        box = wait_for("the message of the second copy", message_box)
        run.session.save_screenshot(os.path.join(out, "gui-second-copy.png"))
        # Qt gives the message box the keyboard itself; a key pressed before
        # that would go to the first copy.
        wait_for("the message to have the keyboard",
                 lambda: run.session.xdotool("getwindowfocus", "-f") == box[0])
        run.session.xdotool("key", "Return")
        wait_for("the second copy to end", lambda: second.poll() is not None)
        wait_for("the first copy's window, untouched", run.main_window, timeout=5)
    finally:
        if second.poll() is None:
            second.kill()
            second.wait()


def test_arrow_keys_in_the_viewer_reach_the_file_list(run, out):
    left, top = run.client_origin()
    run.session.xdotool("mousemove", left + FILE_LIST[0] + 40, top + FILE_LIST[1] + 10, "click", "1")
    wait_for("the red picture full screen", run.centre_colour_is((255, 0, 0)))
    run.session.save_screenshot(os.path.join(out, "gui-viewer.png"))
    if run.main_window():
        raise Failure("the main window is still on the screen while the viewer shows")
    # The keys go to the viewer window, which has the X focus.
    for key, colour in (("Down", (0, 255, 0)), ("Down", (0, 0, 255)), ("Up", (0, 255, 0)),
                        ("Down", (0, 0, 255))):
        run.key(key)
        wait_for("%s to show %s" % (key, colour), run.centre_colour_is(colour))


def test_the_popup_menu_shows_the_previous_picture(run, out):
    session = run.session
    session.xdotool("mousemove", 512, 384, "click", "3")

    def popup_shown():
        shot = session.screen()
        # The menu opens at the mouse and covers the picture's lower right part.
        return shot.valid() and not near(shot.pixel(530, 400), (0, 0, 255))
    wait_for("the pop-up menu", popup_shown)
    session.save_screenshot(os.path.join(out, "gui-popup-menu.png"))
    # 次を表示, 前を表示: the second item.
    session.xdotool("key", "Down", "Down", "Return")
    wait_for("the previous (green) picture", run.centre_colour_is((0, 255, 0)))
    run.key("Down")
    wait_for("the blue picture again", run.centre_colour_is((0, 0, 255)))


def test_the_menu_keys_open_the_popup_menu_at_the_screen_centre(run, out):
    session = run.session
    # The pointer in the top-left corner: a menu opened at the mouse would cover (20, 20).
    session.xdotool("mousemove", 10, 10)
    shown = (0, 0, 255)
    for keys, choice, colour in ((["Menu"], ["Down", "Down", "Return"], (0, 255, 0)),   # 前を表示
                                 (["shift+F10"], ["Down", "Return"], (0, 0, 255))):    # 次を表示
        run.key(*keys)

        def popup_at_the_centre():
            shot = session.screen()
            return (shot.valid() and not near(shot.pixel(530, 400), shown)
                    and near(shot.pixel(20, 20), BACKGROUND))
        wait_for("the pop-up menu at the centre after " + keys[0], popup_at_the_centre)
        session.save_screenshot(os.path.join(out, "gui-popup-menu-key.png"))
        session.xdotool("key", *choice)
        wait_for("%s's choice to show %s" % (keys[0], colour), run.centre_colour_is(colour))
        shown = colour


def open_save_dialog(run, shown_colour):
    """Opens the save dialog through the viewer's pop-up menu, over a picture
    of shown_colour at the screen's centre; its window."""
    session = run.session
    session.xdotool("mousemove", 512, 384, "click", "3")
    wait_for("the pop-up menu", lambda: not near(session.screen().pixel(530, 400), shown_colour))
    # 次を表示, 前を表示, 名前を付けて保存: the third item (separators are skipped).
    session.xdotool("key", "Down", "Down", "Down", "Return")

    def dialog():
        run.alive()
        found = [w for w in session.windows(".+") if w[3] > 300 and w[4] > 200 and w[3] < session.width]
        return found[0] if found else None
    return wait_for("the save dialog", dialog)


def type_save_name(run, name):
    """Types `name` over the save dialog's suggestion and saves: the path it writes."""
    run.key("ctrl+a")
    run.session.xdotool("type", name)
    run.session.xdotool("key", "Return")
    return os.path.join(run.pictures, name)


def written_bytes(run, path, count):
    """The first `count` bytes of `path`, once it has them."""
    def written():
        run.alive()
        if not os.path.exists(path):
            return False
        with open(path, "rb") as picture:
            data = picture.read(count)
        return len(data) == count and data
    return wait_for("the saved picture", written)


def test_save_as_writes_the_shown_picture_under_the_typed_name(run, out):
    session = run.session
    dialog = open_save_dialog(run, (0, 0, 255))
    session.save_screenshot(os.path.join(out, "gui-save-dialog.png"))
    # In the middle of the viewer, the whole screen (a window manager's frame aside).
    _, x, y, width, height = dialog
    if abs(2 * x + width - session.width) > 12 or abs(2 * y + height - session.height) > 12:
        raise Failure("the save dialog at %d,%d %dx%d is not centred" % (x, y, width, height))
    # The name field has the keyboard and the suggested name; the typed name
    # is taken as it is, without an extension added.
    header = written_bytes(run, type_save_name(run, "saved"), 26)
    width, height = struct.unpack("<ii", header[18:26])
    if header[:2] != b"BM" or (width, abs(height)) != (64, 48):
        raise Failure("saved %r is no 64 x 48 bitmap" % header[:26])
    wait_for("the dialog to close", lambda: interval_dialog(run) is None)
    wait_for("the blue picture still shown", run.centre_colour_is((0, 0, 255)))
    # The right-click gave the viewer the keyboard; Space hands it back to the file list.
    run.key("space")


def test_a_dragged_thumb_moves_the_picture_when_released(run, out):
    session = run.session
    run.key("Down")

    def big_shown():
        run.alive()
        shot = session.screen()
        return shot.valid() and shot.pixel(300, 300)[2] <= 70 and shot.pixel(300, 300)[1] % 50 <= 2 \
            and shot if not near(shot.pixel(512, 384), (0, 0, 255)) else None
    before = wait_for("the big picture", big_shown)
    probe = before.pixel(300, 300)
    bar_y = session.height - 8
    strip = lambda shot: shot.data[(bar_y * shot.width) * 3:(bar_y * shot.width + session.width - 20) * 3]
    start_x = (session.width - 17) // 2
    session.xdotool("mousemove", start_x, bar_y, "mousedown", "1")
    for x in range(start_x - 20, start_x - 200, -20):
        session.xdotool("mousemove", x, bar_y)

    def thumb_moved():
        run.alive()
        shot = session.screen()
        return shot.valid() and strip(shot) != strip(before) and shot
    during = wait_for("the thumb to follow the mouse", thumb_moved)
    session.save_screenshot(os.path.join(out, "gui-thumb-dragged.png"))
    if during.pixel(300, 300) != probe:
        session.xdotool("mouseup", "1")
        raise Failure("the picture moved while the thumb was being dragged")
    session.xdotool("mouseup", "1")

    def picture_moved():
        run.alive()
        shot = session.screen()
        return shot.valid() and shot.pixel(300, 300) != probe
    wait_for("the picture to move once the thumb is released", picture_moved)


def test_esc_returns_to_the_file_selection(run, out):
    run.session.xdotool("mousemove", 5, 5)
    run.key("Escape")
    wait_for("the main window back on the screen", run.main_window)


def test_a_double_click_on_the_picture_returns(run, out):
    session = run.session
    left, top = run.client_origin()
    session.xdotool("mousemove", left + FILE_LIST[0] + 40, top + FILE_LIST[1] + 10, "click", "1")
    wait_for("the red picture", run.centre_colour_is((255, 0, 0)))
    session.xdotool("mousemove", 512, 384, "click", "--repeat", "2", "--delay", "80", "1")
    wait_for("the main window back", run.main_window)


def test_the_slideshow_steps_on_its_timer(run, out):
    session = run.session
    left, top = run.client_origin()
    session.xdotool("mousemove", left + 204, top + 240, "click", "1")  # スタート

    def presenting():
        run.alive()
        shot = session.screen()
        return shot.valid() and run.main_window() is None and shot
    first = wait_for("the slideshow's first picture", presenting).pixel(512, 384)

    def stepped():
        run.alive()
        shot = session.screen()
        return shot.valid() and shot.pixel(512, 384) != first
    # The interval is one second (the settings say Timer=1).
    wait_for("the next picture on the timer", stepped, timeout=5)
    session.save_screenshot(os.path.join(out, "gui-slideshow.png"))
    # Not endless: after the last picture the show returns by itself.
    wait_for("the end of the show", run.main_window, timeout=10)


def test_the_help_window_shows_the_help_file(run, out):
    run.session.xdotool("key", "alt+h")
    run.session.xdotool("key", "c")
    # The title "Pictavo ヘルプ" comes from the help file's own title.
    help_window = wait_for("the help window", lambda: run.session.windows("Pictavo .+"))
    run.session.save_screenshot(os.path.join(out, "gui-help.png"))
    run.session.xdotool("windowunmap", help_window[0][0])


def interval_dialog(run):
    """The interval dialog when it is on the screen: (id, x, y, width, height)."""
    run.alive()
    found = [w for w in run.session.windows(".+") if (w[3], w[4]) == INTERVAL_DIALOG]
    return found[0] if found else None


def open_interval_dialog(run):
    """Opens the interval dialog through the main window's menu; its window."""
    run.session.xdotool("windowfocus", "--sync", run.main_window()[0])
    run.session.xdotool("key", "alt+s")
    run.session.xdotool("key", "t")
    return wait_for("the interval dialog with its client size", lambda: interval_dialog(run))


def test_the_interval_dialog_takes_the_slider_and_typed_text(run, out):
    session = run.session
    _, x, y, _, _ = open_interval_dialog(run)
    text_box = (x + 84, y + 28, 57, 25)     # Text1 at 1260, 420 twips

    def text_box_dark_pixels():
        shot = session.screen()
        return shot.count(text_box[0] + 3, text_box[1] + 3, text_box[2] - 6, text_box[3] - 6,
                          lambda p: max(p) < 100) if shot.valid() else -1
    shown = wait_for("the interval in the text box", text_box_dark_pixels)
    session.xdotool("mousemove", x + 172, y + 78, "click", "1")   # the slider's right arrow
    wait_for("the slider's value in the text box", lambda: text_box_dark_pixels() not in (-1, shown))
    session.xdotool("mousemove", x + 80, y + 122, "click", "1")   # エンドレス
    session.xdotool("mousemove", text_box[0] + 28, text_box[1] + 12, "click", "1")
    session.xdotool("key", "ctrl+a")
    session.xdotool("type", "15")
    session.save_screenshot(os.path.join(out, "gui-interval-dialog.png"))
    session.xdotool("mousemove", x + 112, y + 168, "click", "1")  # O K
    wait_for("the dialog to close", lambda: interval_dialog(run) is None)


def test_exit_saves_the_settings(run, out):
    run.session.xdotool("windowfocus", "--sync", run.main_window()[0])
    run.session.xdotool("key", "alt+f")
    run.session.xdotool("key", "x")
    wait_for("the program to end", lambda: run.process.poll() is not None)
    if run.process.returncode != 0:
        raise Failure("the program ended with status %d" % run.process.returncode)
    with open(run.settings, encoding="utf-8") as saved:
        text = saved.read()
    lines = text.splitlines()
    # OK takes "15" and sets the slider, whose change handler writes " 15".
    if any(line not in lines for line in
           ("Directory=" + run.pictures, "Frame=1", 'Timer=" 15"', "Loop=1",
            "Color=%d" % BACKGROUND_VALUE)):
        raise Failure("settings not saved as expected:\n" + text)


def test_a_restart_shows_the_saved_folder_and_colour(run, out):
    run.start()
    settled_main_window(run)
    left, top = run.client_origin()

    def swatch_coloured():
        shot = run.session.screen()
        return shot.valid() and near(shot.pixel(left + SWATCH[0], top + SWATCH[1]), BACKGROUND)
    wait_for("the swatch in the saved colour", swatch_coloured)
    wait_for("the saved folder's pictures", lambda: listed_rows(run) == [True, True, True, True, False])
    run.session.save_screenshot(os.path.join(out, "gui-restarted.png"))
    # The first picture on the saved background colour.
    run.session.xdotool("mousemove", left + FILE_LIST[0] + 40, top + FILE_LIST[1] + 10, "click", "1")
    wait_for("the red picture", run.centre_colour_is((255, 0, 0)))

    def background_coloured():
        shot = run.session.screen()
        return shot.valid() and near(shot.pixel(20, 20), BACKGROUND)
    wait_for("the viewer's background in the saved colour", background_coloured)
    run.key("Escape")
    wait_for("the file selection again", run.main_window)


TESTS = [
    test_main_window,
    test_a_double_click_opens_a_folder,
    test_second_copy_is_refused,
    test_arrow_keys_in_the_viewer_reach_the_file_list,
    test_the_popup_menu_shows_the_previous_picture,
    test_the_menu_keys_open_the_popup_menu_at_the_screen_centre,
    test_save_as_writes_the_shown_picture_under_the_typed_name,
    test_a_dragged_thumb_moves_the_picture_when_released,
    test_esc_returns_to_the_file_selection,
    test_a_double_click_on_the_picture_returns,
    test_the_slideshow_steps_on_its_timer,
    test_the_help_window_shows_the_help_file,
    test_the_interval_dialog_takes_the_slider_and_typed_text,
    test_exit_saves_the_settings,
    test_a_restart_shows_the_saved_folder_and_colour,
]


def main():
    from one_program_run import run_tests  # it builds on this module's ProgramRun
    return run_tests(__doc__.splitlines()[0], TESTS)


if __name__ == "__main__":
    sys.exit(main())
