"""An Xvfb display of its own, a fresh user folder, and the X tools a test
drives the program with. Every wait polls with a deadline."""
import argparse
import os
import select
import shutil
import subprocess
import tempfile
import time


class Skip(Exception):
    """The machine cannot run the test at all (no Xvfb)."""


class Failure(Exception):
    pass


def wait_for(what, probe, timeout=15.0, interval=0.05):
    """Calls probe until it gives something true; raises Failure after timeout."""
    deadline = time.monotonic() + timeout
    while True:
        result = probe()
        if result:
            return result
        if time.monotonic() > deadline:
            raise Failure("timed out waiting for " + what)
        time.sleep(interval)


class XvfbSession:
    def __init__(self, width=1024, height=768, window_manager=None):
        """window_manager: a program to manage the windows (openbox), or None
        for a bare X server, where windows have no frames."""
        if not shutil.which("Xvfb"):
            raise Skip("Xvfb is not installed")
        if window_manager and not shutil.which(window_manager):
            raise Skip(window_manager + " is not installed")
        self.window_manager = window_manager
        self.manager = None
        for tool in ("xdotool", "xdpyinfo", "xwininfo", "xprop", "import"):
            if not shutil.which(tool):
                raise Failure(tool + " is not installed")
        self.width, self.height = width, height
        self.folder = tempfile.mkdtemp(prefix="pictavo-gui-")
        self.server = None
        self.display = None

    def __enter__(self):
        try:
            return self._start()
        except BaseException:
            self.__exit__(None, None, None)
            raise

    def _start(self):
        # Xvfb picks a free display itself and names it on a pipe, so that
        # tests running side by side never share one.
        read_end, write_end = os.pipe()
        self.server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "%dx%dx24" % (self.width, self.height),
             "-dpi", "96", "-nolisten", "tcp", "-noreset"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, pass_fds=(write_end,))
        os.close(write_end)
        try:
            number = self._read_display_number(read_end)
        finally:
            os.close(read_end)
        self.display = ":%d" % number
        wait_for("the X server", self._answers, timeout=10)
        self.home = os.path.join(self.folder, "home")
        self.runtime_dir = os.path.join(self.folder, "run")
        os.makedirs(os.path.join(self.home, ".config"))
        os.makedirs(self.runtime_dir, mode=0o700)
        if self.window_manager:
            self.manager = subprocess.Popen([self.window_manager, "--sm-disable"], env=self.environment(),
                                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            wait_for("the window manager", self._managed, timeout=10)
        return self

    def __exit__(self, *exc):
        if self.manager:
            self.manager.terminate()
            try:
                self.manager.wait(timeout=5)
            except subprocess.TimeoutExpired:
                self.manager.kill()
        if self.server:
            self.server.terminate()
            try:
                self.server.wait(timeout=5)
            except subprocess.TimeoutExpired:
                self.server.kill()
        shutil.rmtree(self.folder, ignore_errors=True)

    def _read_display_number(self, fd, timeout=10.0):
        deadline = time.monotonic() + timeout
        text = b""
        while not text.endswith(b"\n"):
            remaining = deadline - time.monotonic()
            if remaining <= 0 or self.server.poll() is not None:
                raise Failure("Xvfb did not start")
            ready, _, _ = select.select([fd], [], [], min(remaining, 0.2))
            if ready:
                chunk = os.read(fd, 16)
                if not chunk:
                    raise Failure("Xvfb did not name its display")
                text += chunk
        return int(text.strip())

    def _answers(self):
        if self.server.poll() is not None:
            raise Failure("Xvfb exited")
        return subprocess.run(["xdpyinfo", "-display", self.display], stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL).returncode == 0

    def _managed(self):
        if self.manager.poll() is not None:
            raise Failure(self.window_manager + " exited")
        out = self.run("xprop", "-root", "_NET_SUPPORTING_WM_CHECK").stdout
        return "window id" in out

    def environment(self):
        env = {key: value for key, value in os.environ.items()
               if not key.startswith(("XDG_", "DBUS_", "WAYLAND_", "QT_"))}
        env.update({
            "DISPLAY": self.display,
            "HOME": self.home,
            "XDG_CONFIG_HOME": os.path.join(self.home, ".config"),
            "XDG_DATA_HOME": os.path.join(self.home, ".local", "share"),
            "XDG_CACHE_HOME": os.path.join(self.home, ".cache"),
            "XDG_RUNTIME_DIR": self.runtime_dir,
            "QT_QPA_PLATFORM": "xcb",
            "LANG": "C.UTF-8",  # always there; the program speaks Japanese by itself
        })
        return env

    def run(self, *args):
        result = subprocess.run(list(args), env=self.environment(), stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, text=True)
        return result

    def xdotool(self, *args):
        result = self.run("xdotool", *[str(a) for a in args])
        return result.stdout.strip()

    def windows(self, title):
        """The visible windows whose whole title matches the pattern title,
        each as (id, x, y, width, height)."""
        found = []
        for line in self.xdotool("search", "--onlyvisible", "--name", "^%s$" % title).split():
            geometry = self.geometry(line)
            if geometry and geometry[2] > 1 and geometry[3] > 1:
                found.append((line,) + geometry)
        return found

    def geometry(self, window):
        out = self.run("xwininfo", "-id", str(window)).stdout
        values = {}
        for line in out.splitlines():
            line = line.strip()
            for key in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"):
                if line.startswith(key + ":"):
                    values[key] = int(line.split(":")[1])
        if len(values) != 4:
            return None
        return (values["Absolute upper-left X"], values["Absolute upper-left Y"],
                values["Width"], values["Height"])

    def screen(self):
        """The whole screen as raw RGB bytes."""
        data = subprocess.run(["import", "-display", self.display, "-window", "root", "-depth", "8",
                               "rgb:-"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL).stdout
        return Screenshot(data, self.width, self.height)

    def save_screenshot(self, path):
        subprocess.run(["import", "-display", self.display, "-window", "root", path],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)


class Screenshot:
    def __init__(self, data, width, height):
        self.data, self.width, self.height = data, width, height

    def valid(self):
        return len(self.data) == self.width * self.height * 3

    def pixel(self, x, y):
        at = (y * self.width + x) * 3
        return tuple(self.data[at:at + 3])

    def count(self, left, top, width, height, keep):
        return sum(1 for y in range(top, top + height) for x in range(left, left + width)
                   if keep(self.pixel(x, y)))


def script_arguments(description, screenshot_prefix, window_manager=False):
    """The arguments every real-window script takes (--program, --out and,
    where it runs under one, --window-manager), with the out folder made and
    emptied of earlier runs' screenshots, so that an old failure's picture
    misleads no one."""
    parser = argparse.ArgumentParser(description=description)
    parser.add_argument("--program", required=True)
    parser.add_argument("--out", required=True, help="folder for the screenshots and the program's log")
    if window_manager:
        parser.add_argument("--window-manager", help="run under this window manager (openbox) instead of none")
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    for name in os.listdir(args.out):
        if name.startswith(screenshot_prefix):
            os.remove(os.path.join(args.out, name))
    return args


def exit_status(body):
    """Runs body(), a script's tests, and gives the script's exit status: 0
    passed (said with the time taken), 1 failed, 77 skipped (no Xvfb, or no
    such window manager). body may give a status of its own: a test that
    failed and said so."""
    started = time.monotonic()
    try:
        status = body()
        if status:
            return status
    except Skip as skip:
        print("SKIP " + str(skip))
        return 77
    except Failure as failure:
        print("FAIL " + str(failure))
        return 1
    print("all passed in %.1f s" % (time.monotonic() - started))
    return 0
