#!/usr/bin/env python3
"""What a screen reader finds of the program over AT-SPI, in real windows under Xvfb.

The program runs on a private session bus, which starts the accessibility
bus when Qt asks for it; the tree is read with pyatspi (accessible_tree.py,
under Debian's Python). In the file selection, the viewer with its
picture, the interval dialog and the about box, every control that shows
has a name (the lists and the folder tree by what they hold, the picture
button by what it does), no internal caption is exposed (the pop-up menu's
holder in the viewer's hidden menu bar, the folder tree's hidden header),
and the picture is named by its file, renamed with every step.

Exit status: 0 passed, 1 failed, 77 skipped (no Xvfb, or no such window manager).
"""
import json
import os
import signal
import subprocess
import sys

sys.dont_write_bytecode = True  # the helpers live in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bitmaps import solid, write_bmp  # noqa: E402
from one_program_run import run_tests  # noqa: E402
from run_gui_tests import FILE_LIST, ProgramRun  # noqa: E402
from xvfb_session import Failure, wait_for  # noqa: E402

TREE_READER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "accessible_tree.py")
SYSTEM_PYTHON = "/usr/bin/python3"  # Debian's, with python3-pyatspi
# Roles that hold or separate others and are named by what they hold.
CONTAINERS = {"application", "filler", "panel", "menu bar", "popup menu", "separator"}
INTERNAL_NAMES = {"Frm2Pup", "1"}


class AccessibleRun(ProgramRun):
    def prepare(self):
        os.makedirs(self.pictures)
        for name, colour in (("a.bmp", (255, 0, 0)), ("b.bmp", (0, 255, 0))):
            write_bmp(os.path.join(self.pictures, name), 64, 48, solid(colour))
        os.makedirs(os.path.dirname(self.settings), exist_ok=True)
        with open(self.settings, "w") as out:
            out.write("[Startup]\nDirectory=%s\nFrame=0\nCursor=0\n" % self.pictures)

    def start(self):
        if not os.path.exists(SYSTEM_PYTHON):
            raise Failure(SYSTEM_PYTHON + " is not there")
        self.environment = self.session.environment()
        # A bus of the test's own, in a process group of its own: the
        # accessibility bus it starts goes with it.
        self.bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                                    env=self.environment, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                    text=True, start_new_session=True)
        address = self.bus.stdout.readline().strip()
        if not address:
            raise Failure("the session bus did not start")
        self.environment.update({"DBUS_SESSION_BUS_ADDRESS": address, "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"})
        self.process = subprocess.Popen([self.program], cwd=self.work, env=self.environment,
                                        stdout=self.log, stderr=subprocess.STDOUT)
        return self.process

    def stop(self):
        super().stop()
        if getattr(self, "bus", None):
            try:
                os.killpg(self.bus.pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
            self.bus.wait()

    def tree(self):
        """The program's accessible objects, in tree order."""
        self.alive()
        result = subprocess.run([SYSTEM_PYTHON, TREE_READER, "Pictavo"], env=self.environment,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, timeout=30)
        if result.returncode != 0:
            raise Failure("the tree could not be read: " + result.stderr.strip()[-400:])
        return json.loads(result.stdout)


def showing(tree, role, name):
    return any(o["showing"] and o["role"] == role and o["name"] == name for o in tree)


def check_names(tree, where):
    """Fails on a control that shows without a name, or on an internal name anywhere."""
    unnamed = [o["role"] for o in tree if o["showing"] and not o["name"] and o["role"] not in CONTAINERS]
    if unnamed:
        raise Failure("%s: controls without a name: %s" % (where, ", ".join(unnamed)))
    internal = ["%s %r" % (o["role"], o["name"]) for o in tree if o["name"] in INTERNAL_NAMES]
    if internal:
        raise Failure("%s: internal names exposed: %s" % (where, ", ".join(internal)))


def wait_for_objects(run, what, wanted):
    """The tree once every (role, name) of wanted shows in it."""
    def probe():
        tree = run.tree()
        return tree if all(showing(tree, role, name) for role, name in wanted) else None
    try:
        return wait_for(what, probe, timeout=20)
    except Failure:
        print(json.dumps(run.tree(), ensure_ascii=False, indent=0))
        raise


def test_the_file_selection_is_named(run, out):
    tree = wait_for_objects(run, "the file selection over AT-SPI", [
        ("frame", "Pictavo"), ("list", "ファイル一覧"), ("tree", "フォルダー一覧"), ("combo box", "/"),
        ("push button", "ﾊﾞｰｼﾞｮﾝ情報"), ("push button", "スタート"), ("check box", "画像枠の立体表示"),
        ("list item", "a.bmp")])
    check_names(tree, "the file selection")


def test_the_viewer_names_its_picture_by_its_file(run, out):
    left, top = run.client_origin()
    run.session.xdotool("mousemove", left + FILE_LIST[0] + 40, top + FILE_LIST[1] + 6, "click", "1")
    tree = wait_for_objects(run, "the viewer with a.bmp", [("frame", "画像の表示"), ("image", "a.bmp")])
    check_names(tree, "the viewer")
    run.key("Down")

    def renamed():
        tree = run.tree()
        pictures = [o for o in tree if o["showing"] and o["role"] == "image"]
        return tree if [(o["name"], o["description"]) for o in pictures] == [("b.bmp", "b.bmp")] else None
    check_names(wait_for("the picture renamed b.bmp after a step", renamed), "the viewer after a step")
    run.key("Escape")
    wait_for("the file selection", run.main_window)


def choose(run, menu_key, item_key):
    """A menu item of the main window, by its access keys."""
    run.session.xdotool("windowfocus", "--sync", run.main_window()[0])
    run.session.xdotool("key", "alt+" + menu_key, item_key)


def test_the_interval_dialog_is_named(run, out):
    choose(run, "s", "t")
    tree = wait_for_objects(run, "the interval dialog", [
        ("dialog", "タイマー設定"), ("text", "表示間隔（秒）"), ("scroll bar", "表示間隔"), ("check box", "エンドレス")])
    check_names(tree, "the interval dialog")
    run.session.xdotool("key", "Escape")  # no key closes it: its OK button does
    run.session.xdotool("key", "Return")
    wait_for("the interval dialog to close", lambda: not showing(run.tree(), "dialog", "タイマー設定"))


def test_the_about_box_is_named(run, out):
    choose(run, "h", "a")
    tree = wait_for_objects(run, "the about box", [("dialog", "Pictavo バージョン情報"), ("push button", "O K")])
    check_names(tree, "the about box")
    run.session.xdotool("key", "Return")
    wait_for("the about box to close", lambda: not showing(run.tree(), "dialog", "Pictavo バージョン情報"))


TESTS = [
    test_the_file_selection_is_named,
    test_the_viewer_names_its_picture_by_its_file,
    test_the_interval_dialog_is_named,
    test_the_about_box_is_named,
]


if __name__ == "__main__":
    sys.exit(run_tests(__doc__.splitlines()[0], TESTS, program_run=AccessibleRun))
