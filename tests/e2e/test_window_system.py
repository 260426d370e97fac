"""The window system missing or going away: a start-up without a usable display is a
start-up failure (one line, exit code 217), and a display lost under a running window or an
open report ends the program as the toolkit ends it (exit code 1), never with a crash.

    /usr/bin/python3 test_window_system.py <path-to-srlatch>
"""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import rig  # noqa: E402
import layout  # noqa: E402 - found on the path rig sets up

# Where Button1 sits in the window's client area: the middle the layout gives it.
BUTTON_MIDDLE = layout.stored().control("Button1").middle


def bare_env(**extra):
    env = {k: v for k, v in os.environ.items()
           if not k.startswith(("DBUS_", "AT_SPI", "QT_", "WAYLAND", "DISPLAY"))}
    env.update(LC_ALL="C.UTF-8", NO_AT_BRIDGE="1")
    env.update(extra)
    return {k: v for k, v in env.items() if v is not None}


def free_display():
    """A display number that no X server here answers on."""
    n = 987
    while os.path.exists(f"/tmp/.X11-unix/X{n}") or os.path.exists(f"/tmp/.X{n}-lock"):
        n += 1
    return f":{n}"


class NoUsableDisplay(unittest.TestCase):
    def test_each_missing_piece_is_named(self):
        tmp = self.enterContext(tempfile.TemporaryDirectory())
        runtime = os.path.join(tmp, "runtime")
        os.mkdir(runtime, 0o700)
        # A copy of the program whose Qt finds no plugins at all: its xcb plugin is missing.
        no_plugins = os.path.join(tmp, "no-plugins")
        os.makedirs(os.path.join(no_plugins, "plugins"))
        with open(os.path.join(no_plugins, "qt.conf"), "w") as f:
            f.write(f"[Paths]\nPlugins={os.path.join(no_plugins, 'plugins')}\n")
        shutil.copy2(rig.EXECUTABLE, no_plugins)
        stripped = os.path.join(no_plugins, os.path.basename(rig.EXECUTABLE))
        display = free_display()
        name = os.path.basename(rig.EXECUTABLE)
        # case, executable, environment, what the one line must say
        cases = [
            ("no DISPLAY", rig.EXECUTABLE, {}, "no X display is set (DISPLAY is empty)"),
            ("display does not answer", rig.EXECUTABLE, {"DISPLAY": display},
             f'the X display "{display}" does not answer'),
            ("unknown platform", rig.EXECUTABLE, {"QT_QPA_PLATFORM": "doesnotexist"},
             'the Qt platform plugin "doesnotexist" is not installed'),
            ("xcb plugin missing", stripped, {"DISPLAY": display},
             'the Qt platform plugin "xcb" is not installed'),
        ]
        for case, exe, extra, says in cases:
            with self.subTest(case=case):
                done = subprocess.run([exe], env=bare_env(XDG_RUNTIME_DIR=runtime, **extra),
                                      stdin=subprocess.DEVNULL, capture_output=True,
                                      timeout=rig.TIMEOUT)
                err = done.stderr.decode(errors="replace")
                self.assertEqual(done.returncode, 217, err)
                self.assertEqual(err.splitlines(), [f"{name}: cannot start: {says}."])
                self.assertEqual(done.stdout, b"")


class LostDisplay(unittest.TestCase):
    """Each case on an X server of its own, which the test takes away."""

    def start_on(self, x):
        app = subprocess.Popen([rig.EXECUTABLE], env=bare_env(DISPLAY=x.display,
                                                              XDG_RUNTIME_DIR=self.runtime),
                               stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                               stderr=subprocess.STDOUT, start_new_session=True)
        self.addCleanup(rig._stop, app)
        window = rig.wait_until(lambda: app.poll() is None and x.visible_window(rig.MAIN_TITLE),
                                "the main window")
        return app, window

    def setUp(self):
        tmp = self.enterContext(tempfile.TemporaryDirectory())
        self.runtime = os.path.join(tmp, "runtime")
        os.mkdir(self.runtime, 0o700)

    def assertEndsAsTheToolkitEndsIt(self, app):
        try:
            code = app.wait(rig.TIMEOUT)
        except subprocess.TimeoutExpired:
            self.fail("the program still runs without its display")
        out = app.stdout.read().decode(errors="replace")
        self.assertNotIn(code, (-signal.SIGSEGV, -signal.SIGABRT), out)
        self.assertEqual(code, 1, out)

    def test_x_server_killed_under_the_window(self):
        with rig.XServer() as x:
            app, _ = self.start_on(x)
            x.kill()
            self.assertEndsAsTheToolkitEndsIt(app)

    def test_x_server_killed_under_an_open_report(self):
        with rig.XServer() as x:
            app, window = self.start_on(x)
            # No window manager: the client area is where the window is.
            out = x.run(["xwininfo", "-id", str(window)])
            left = int(out.split("Absolute upper-left X:")[1].split()[0])
            top = int(out.split("Absolute upper-left Y:")[1].split()[0])
            x.run(["xdotool", "mousemove", str(left + BUTTON_MIDDLE[0]),
                   str(top + BUTTON_MIDDLE[1]), "click", "1"])
            # The boxes start empty: the press is reported.
            rig.wait_until(lambda: x.visible_window(rig.title_of(rig.EXECUTABLE)), "the report")
            x.kill()
            self.assertEndsAsTheToolkitEndsIt(app)

    def test_xkill(self):
        with rig.XServer() as x:
            app, window = self.start_on(x)
            x.run(["xkill", "-id", str(window)])
            self.assertEndsAsTheToolkitEndsIt(app)


if __name__ == "__main__":
    rig.main()
