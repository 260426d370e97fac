"""End-to-end tests of a Windows program under Wine on a private X server, from outside:
the program runs as `wine X.exe`, X tools read its windows and xdotool drives it with real
keys and clicks.

    with WineDesktop() as desk:
        with desk.launch(exe) as app:
            form = app.wait_window("Form1")
            x, y, w, h = desk.client_rect(form, (320, 240))
            desk.click_at(x + 60, y + 40)
            desk.key("Tab")
            app.wait_title(form, "Form1")
        assert app.wait_exit() == 0

The X server, the Wine prefix and the persistent wineserver come from tests/wine/wine-run,
so a ctest run and this rig set Wine up in one way. With SRLATCH_WINE_STATE naming a
state folder (the build's `wine` folder, under the ctest fixture "wine") the rig joins that
session; otherwise it makes a private one and removes it at the end. Tests that send real
input share the X server's one keyboard focus: under ctest they take RESOURCE_LOCK
wine_input, as in-process tests with SendInput do. The waits, X tools,
pixel reading and process stopping are the Linux rig's (tests/e2e/rig.py).
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "e2e"))
import rig  # noqa: E402
from rig import TIMEOUT, Timeout, wait_until  # noqa: E402,F401 - for the tests' use

WINE_RUN = os.path.join(os.path.dirname(os.path.abspath(__file__)), "wine-run")
SKIP_CODE = rig.SKIP_CODE


def _suite_service(pid, cmdline):
    """A process of the suite's shared Wine session (its wineserver, or a service such as
    explorer.exe that the first window of a test started): the suite's clean-up ends it."""
    state = os.environ.get("SRLATCH_WINE_STATE")
    if not state:
        return False
    try:
        with open(f"/proc/{pid}/environ", "rb") as f:
            environ = f.read().split(b"\0")
    except OSError:
        return False
    prefix = os.path.join(os.path.abspath(state), "prefix")
    in_suite = f"WINEPREFIX={prefix}".encode() in environ
    return in_suite and ("wineserver" in cmdline or "C:\\windows\\system32\\" in cmdline)


rig.SPARED.append(_suite_service)


def tools_missing():
    """The programs this rig needs that the machine lacks."""
    return [t for t in ("wine", "wineserver", "Xvfb", "xdotool", "xwininfo", "xprop")
            if shutil.which(t) is None]


class WineDesktop(rig.Desktop):
    """Xvfb + a Wine prefix + a running wineserver (+ openbox if asked), for one test
    process. The X tools of the Linux rig work on it: key, type, click_at, move_pointer,
    geometry, frame_extents, prop, pixel."""

    def __init__(self, state=None, window_manager=False):
        super().__init__()
        self._given_state = state or os.environ.get("SRLATCH_WINE_STATE")
        self.window_manager = window_manager
        if window_manager and self._given_state:
            # Managed windows need another prefix setting than the suite's.
            self._given_state = None

    def _wine_run(self, *args):
        done = subprocess.run([WINE_RUN, "--state", self.state, *args], stdin=subprocess.DEVNULL,
                              capture_output=True, timeout=300)
        if done.returncode != 0:
            raise RuntimeError(f"wine-run {' '.join(args)} failed ({done.returncode}): "
                               f"{done.stderr.decode(errors='replace').strip()}")
        return done.stdout.decode()

    def _start(self):
        self.tmp = tempfile.mkdtemp(prefix="srlatch-wine-e2e-")
        self._stack.callback(shutil.rmtree, self.tmp, True)
        self.state = self._given_state or os.path.join(self.tmp, "wine")
        # Stop the session only if this rig started it: a suite's fixture owns its own.
        joined = os.path.exists(os.path.join(self.state, "pinned"))
        lines = self._wine_run("--env")
        if not joined:
            self._stack.callback(self._wine_run, "--cleanup")

        env = {k: v for k, v in os.environ.items() if not k.startswith(("WINE", "DISPLAY"))}
        env.update(dict(line.split("=", 1) for line in lines.splitlines() if "=" in line))
        env["LC_ALL"] = "C.UTF-8"
        # One X server: the one the windows are on takes the input and shows the pixels.
        self.display = self.screen_display = env["DISPLAY"]
        self.env = env
        self.input_env = env
        self._xlib = rig._Xlib()

        if self.window_manager:
            self.wine("reg", "add", r"HKCU\Software\Wine\X11 Driver", "/v", "Managed",
                      "/d", "Y", "/f")
            wm = rig.xdisplay.start_wm(self.display, env, os.path.join(self.tmp, "openbox.log"))
            self._stack.callback(rig._stop, wm)
            wait_until(lambda: rig.xdisplay.wm_ready(self.display, env), "openbox")

    def wine(self, *args, timeout=TIMEOUT):
        """Runs a Wine command (reg, cmd ...) to its end; returns its exit code."""
        log = open(os.path.join(self.tmp, "wine-commands.log"), "ab")
        with log:
            return subprocess.run(["wine", *args], env=self.env, stdin=subprocess.DEVNULL,
                                  stdout=log, stderr=log, timeout=timeout).returncode

    # -- the program under test --

    def launch(self, exe, args=(), env=None):
        """Starts `wine exe args` on this desktop; use the result as a context manager so
        that the program is stopped even when the test fails."""
        full = dict(self.env)
        full.update(env or {})
        log = os.path.join(self.tmp, f"program-{time.monotonic_ns()}.log")
        with open(log, "wb") as out:
            proc = subprocess.Popen(["wine", exe, *args], env=full, stdin=subprocess.DEVNULL,
                                    stdout=out, stderr=subprocess.STDOUT, start_new_session=True)
        return WineApp(self, proc, log)

    # -- windows --

    def find_windows(self, name, pid=None):
        """The visible X windows whose title is exactly `name` (of one process, if given)."""
        argv = ["xdotool", "search", "--onlyvisible"]
        if pid is not None:
            argv += ["--pid", str(pid)]
        argv += ["--name", "^" + re.escape(name) + "$"]
        done = subprocess.run(argv, env=self.env, stdin=subprocess.DEVNULL, capture_output=True,
                              timeout=TIMEOUT)
        # xdotool exits 1 when nothing matches
        return [int(w) for w in done.stdout.split()]

    def viewable(self, window):
        done = subprocess.run(["xwininfo", "-id", str(window)], env=self.env,
                              stdin=subprocess.DEVNULL, capture_output=True, timeout=TIMEOUT)
        return done.returncode == 0 and b"IsViewable" in done.stdout

    def title(self, window):
        return self.run(["xdotool", "getwindowname", str(window)]).rstrip("\n")

    def client_rect(self, window, client_size):
        """(x, y, width, height) on the screen of a window's client area of `client_size`.
        Unmanaged, Wine draws the frame inside the X window; managed, the X window is the
        client area and the window manager's frame is outside. Either way the side and
        bottom borders are alike, which places the client area in the X window."""
        x, y, w, h = self.geometry(window)
        cw, ch = client_size
        side = (w - cw) // 2
        top = h - ch - side
        if side < 0 or top < 0:
            raise AssertionError(f"window {window} of {w}x{h} cannot hold a client area of {cw}x{ch}")
        return x + side, y + top, cw, ch

    def focused_window(self):
        out = subprocess.run(["xdotool", "getwindowfocus", "-f"], env=self.env,
                             stdin=subprocess.DEVNULL, capture_output=True, timeout=TIMEOUT)
        return int(out.stdout) if out.returncode == 0 and out.stdout.strip() else None

    def wait_focus(self, window, timeout=TIMEOUT):
        """Waits until X gives `window` the keyboard, so that keys are not lost."""
        wait_until(lambda: self.focused_window() == window, f"the X focus on window {window}",
                   timeout)

    def focus(self, window):
        """Gives a window the keyboard as a click on it would, and waits for it."""
        if self.focused_window() != window:
            self.run(["xdotool", "windowactivate", str(window)] if self.window_manager
                     else ["xdotool", "windowfocus", str(window)])
        self.wait_focus(window)

    def click_client(self, window, client_size, cx, cy, button=1):
        """Clicks at client coordinates cx, cy of a window."""
        x, y, _, _ = self.client_rect(window, client_size)
        self.click_at(x + cx, y + cy, button)

    def wait_pixel(self, x, y, rgb, timeout=TIMEOUT):
        """Waits until the screen shows `rgb` at x, y."""
        wait_until(lambda: self.pixel(x, y) == tuple(rgb), f"{rgb} at {x},{y}", timeout)


class WineApp(rig.App):
    """One run of a Windows program under Wine."""

    def wait_window(self, name, timeout=TIMEOUT):
        """The program's visible top-level X window titled `name`."""
        def one():
            self._check_alive()
            ws = self.desktop.find_windows(name)
            return ws[0] if ws else None

        self.window = wait_until(one, f"a visible window titled {name!r}", timeout)
        return self.window

    def wait_title(self, window, name, timeout=TIMEOUT):
        wait_until(lambda: self.desktop.title(window) == name, f"the title {name!r}", timeout)

    def wait_gone(self, window, timeout=TIMEOUT):
        """Waits until a window of the program is no longer shown."""
        wait_until(lambda: not self.desktop.viewable(window), f"window {window} to go", timeout)
