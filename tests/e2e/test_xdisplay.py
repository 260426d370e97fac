#!/usr/bin/python3
"""The X server launcher's command line, as the scripts use it: what CMD is given, the exit
code passed back, and that nothing it started outlives it, however it ends.

    test_xdisplay.py [unittest options]
"""

import contextlib
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import unittest

import rig
from rig import wait_until

XDISPLAY = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "support",
                        "xdisplay.py")
# Tells one launch's processes from every other's (the run mark is shared by all cases).
CASE = "SRLATCH_XDISPLAY_CASE"


class XDisplayCommand(unittest.TestCase):
    case = 0

    def launcher(self, *args, env=None, **kw):
        XDisplayCommand.case += 1
        self.mark = f"{CASE}={os.getpid()}-{self.case}"
        full = {**os.environ, CASE: self.mark.split("=", 1)[1], **(env or {})}
        return subprocess.Popen([sys.executable, XDISPLAY, *args], env=full,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, **kw)

    def left(self):
        return rig.processes_with(self.mark)

    def assertNothingLeft(self):
        # a killed process may take a moment to be gone
        with contextlib.suppress(rig.Timeout):
            wait_until(lambda: not self.left(), "the launch's processes to end", timeout=5)
        self.assertEqual(self.left(), [])

    def test_run_gives_cmd_the_server_asked_for_and_its_exit_code(self):
        # CMD reports the screen's size and whether a window manager runs when it starts.
        cmd = ["sh", "-c", "xwininfo -root | grep -E 'Width|Height'; "
                           "xprop -root _NET_SUPPORTING_WM_CHECK; exit $0"]
        for options, code, size, wm in [
            ([], "0", (1024, 768), False),
            (["--size", "640x480", "--wm"], "3", (640, 480), True),
        ]:
            with self.subTest(options=options):
                p = self.launcher("run", *options, "--", *cmd, code)
                out, err = p.communicate(timeout=30)
                self.assertEqual(p.returncode, int(code), err)
                self.assertIn(f"Width: {size[0]}\n", out)
                self.assertIn(f"Height: {size[1]}\n", out)
                self.assertEqual("window id" in out, wm, out)
                self.assertNothingLeft()

    def test_run_stops_everything_when_told_to_end(self):
        # A CMD that ends on the signal, and one that ignores it (it is killed in the end,
        # with what it started). Each tells when it is under way by making a file.
        folder = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, folder)
        ready = os.path.join(folder, "ready")
        for cmd, code in [
            (f"touch {ready}; exec sleep 60", 128 + signal.SIGTERM),
            (f"trap '' TERM; touch {ready}; sleep 60; exit 0", 128 + signal.SIGKILL),
        ]:
            with self.subTest(cmd=cmd):
                with contextlib.suppress(FileNotFoundError):
                    os.remove(ready)
                p = self.launcher("run", "--wm", "--", "sh", "-c", cmd)
                try:
                    wait_until(lambda: os.path.exists(ready), "the command to start")
                    for what in ("Xvfb", "openbox"):
                        self.assertTrue(rig.processes_with(self.mark, what), what)
                    p.send_signal(signal.SIGTERM)
                    p.communicate(timeout=30)
                finally:
                    p.kill()
                self.assertEqual(p.returncode, code)
                self.assertNothingLeft()

    def test_run_that_cannot_start_a_server_runs_nothing_and_shows_why(self):
        fake = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, fake)
        with open(os.path.join(fake, "Xvfb"), "w") as f:
            f.write("#!/bin/sh\necho 'no screens found' >&2\nexit 1\n")
        os.chmod(os.path.join(fake, "Xvfb"), 0o755)
        p = self.launcher("run", "--", "touch", os.path.join(fake, "ran"),
                          env={"PATH": f"{fake}:{os.environ['PATH']}"})
        out, err = p.communicate(timeout=30)
        self.assertEqual(p.returncode, 125)
        self.assertIn("no screens found", err)
        self.assertFalse(os.path.exists(os.path.join(fake, "ran")))
        self.assertNothingLeft()

    def test_start_leaves_a_running_server_for_its_caller(self):
        p = self.launcher("start", "--size", "1280x1024")
        out, err = p.communicate(timeout=30)
        self.assertEqual(p.returncode, 0, err)
        display, pid = out.split()
        pid = int(pid)
        try:
            self.assertEqual([q for q, _ in self.left()], [pid])
            seen = subprocess.run(["xwininfo", "-root"], env={**os.environ, "DISPLAY": display},
                                  capture_output=True, text=True, timeout=10)
            self.assertIn("Width: 1280\n", seen.stdout, seen.stderr)
            # a session of its own: the caller's group can be stopped without it
            self.assertEqual(os.getsid(pid), pid)
        finally:
            os.kill(pid, signal.SIGTERM)
        self.assertNothingLeft()


if __name__ == "__main__":
    if shutil.which("Xvfb") is None:
        print("Xvfb is not installed: skipping")
        sys.exit(rig.SKIP_CODE)
    rig.run_tests()
