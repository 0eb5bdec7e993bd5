"""A Wayland desktop of its own for a test: weston with its desktop shell
and XWayland, a fresh user folder, and screenshots through weston's
screenshooter. Every wait polls with a deadline."""
import glob
import os
import shutil
import subprocess
import tempfile

from xvfb_session import Failure, Screenshot, Skip, wait_for


class WestonSession:
    def __init__(self, width, height, scale=1, host_display=None):
        """Weston's headless backend, an output of width x height at scale
        (so width * scale device pixels across); or, with host_display,
        weston's X11 backend in a window on that X display, whose keyboard
        and pointer become weston's seat (the headless backend has none)."""
        for tool in ("weston", "weston-screenshooter", "Xwayland", "convert"):
            if not shutil.which(tool):
                raise Skip(tool + " is not installed")
        self.width, self.height, self.scale = width, height, scale
        self.host_display = host_display
        self.folder = tempfile.mkdtemp(prefix="pictavo-wayland-")
        self.runtime_dir = os.path.join(self.folder, "run")
        self.home = os.path.join(self.folder, "home")
        self.shots = os.path.join(self.folder, "shots")
        os.makedirs(self.runtime_dir, mode=0o700)
        os.makedirs(os.path.join(self.home, ".config"))
        os.makedirs(self.shots)
        self.socket = "wayland-pictavo"
        self.log_path = os.path.join(self.folder, "weston.log")
        self.compositor = None
        self.x_display = None
        self.last_shot = None

    def __enter__(self):
        try:
            return self._start()
        except BaseException:
            self.__exit__(None, None, None)
            raise

    def _start(self):
        backend = ["--backend=x11-backend.so"] if self.host_display else ["--backend=headless-backend.so"]
        environment = self._base_environment()
        if self.host_display:
            environment["DISPLAY"] = self.host_display
        # The screenshooter answers only with the debug protocol on.
        self.compositor = subprocess.Popen(
            ["weston"] + backend + ["--use-pixman", "--width=%d" % self.width, "--height=%d" % self.height,
                                    "--scale=%d" % self.scale, "--socket=" + self.socket, "--idle-time=0",
                                    "--xwayland", "--debug", "--no-config", "--log=" + self.log_path],
            env=environment, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_for("weston's socket", self._listening, timeout=15)
        self.x_display = wait_for("weston's XWayland display", self._xwayland_display, timeout=15)
        return self

    def __exit__(self, *exc):
        if self.compositor:
            self.compositor.terminate()
            try:
                self.compositor.wait(timeout=5)
            except subprocess.TimeoutExpired:
                self.compositor.kill()
                self.compositor.wait()
        shutil.rmtree(self.folder, ignore_errors=True)

    def _listening(self):
        if self.compositor.poll() is not None:
            raise Failure("weston exited: " + self.log())
        return os.path.exists(os.path.join(self.runtime_dir, self.socket))

    def _xwayland_display(self):
        if self.compositor.poll() is not None:
            raise Failure("weston exited: " + self.log())
        for line in self.log().splitlines():
            if "xserver listening on display :" in line:
                return line.rsplit(" ", 1)[1]
        return None

    def log(self):
        try:
            with open(self.log_path, errors="replace") as log:
                return log.read()
        except OSError:
            return ""

    def _base_environment(self):
        env = {key: value for key, value in os.environ.items()
               if not key.startswith(("XDG_", "DBUS_", "WAYLAND_", "QT_", "DISPLAY"))}
        env.update({
            "HOME": self.home,
            "XDG_CONFIG_HOME": os.path.join(self.home, ".config"),
            "XDG_DATA_HOME": os.path.join(self.home, ".local", "share"),
            "XDG_CACHE_HOME": os.path.join(self.home, ".cache"),
            "XDG_RUNTIME_DIR": self.runtime_dir,
            "LANG": "C.UTF-8",
        })
        return env

    def environment(self):
        """A Wayland desktop session as a user's: the compositor, its XWayland
        display beside it, and no platform asked of Qt."""
        env = self._base_environment()
        env.update({"WAYLAND_DISPLAY": self.socket, "XDG_SESSION_TYPE": "wayland", "DISPLAY": self.x_display})
        return env

    def screen(self):
        """The whole output as raw RGB bytes, device pixels."""
        for old in glob.glob(os.path.join(self.shots, "*.png")):
            os.remove(old)
        subprocess.run(["weston-screenshooter"], cwd=self.shots, env=self.environment(),
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=30)
        width, height = self.width * self.scale, self.height * self.scale
        taken = glob.glob(os.path.join(self.shots, "*.png"))
        self.last_shot = taken[0] if taken else None
        if not taken:
            return Screenshot(b"", width, height)
        data = subprocess.run(["convert", taken[0], "-depth", "8", "rgb:-"], stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL).stdout
        return Screenshot(data, width, height)

    def save_screenshot(self, path):
        """The last screenshot taken, as weston wrote it."""
        if self.last_shot and os.path.exists(self.last_shot):
            shutil.copyfile(self.last_shot, path)
