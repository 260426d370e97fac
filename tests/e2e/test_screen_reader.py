"""A screen reader at the error report: Orca, beside the program on the private desktop,
speaks the alert, its message and both ways out when the report opens.

    /usr/bin/python3 test_screen_reader.py <path-to-srlatch>
"""

import os
import re
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import rig  # noqa: E402
from latch_window import BUTTON, LatchWindowTest  # noqa: E402
from test_error_report import INSTRUCTIONS  # noqa: E402


def spoken(log):
    """Every utterance in Orca's debug log, its line breaks and indentation folded."""
    with open(log, errors="replace") as f:
        text = f.read()
    return [re.sub(r"\s*\n\s*", "\n", m)
            for m in re.findall(r"SPEECH OUTPUT: '(.*?)'\s*\{", text, re.S)]


class ScreenReader(LatchWindowTest):
    def wait_spoken(self, utterance):
        """Waits until the speech server has been handed `utterance`."""
        rig.wait_until(lambda: f"to '{utterance}'" in self.desk.speech_log(),
                       f"the speech server to be given {utterance!r}")

    def test_report_is_spoken_when_it_opens(self):
        if shutil.which("orca") is None:
            self.skipTest("orca is not installed")
        prefs = os.path.join(self.desk.tmp, "orca-prefs")
        os.makedirs(prefs, exist_ok=True)
        log = os.path.join(self.desk.tmp, "orca.log")
        orca = subprocess.Popen(["orca", "-u", prefs, "--debug-file", log], env=self.desk.env,
                                stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL, start_new_session=True)
        self.addCleanup(rig._stop, orca)
        # Orca spawns its speech server detached; it outlives Orca unless ended here.
        self.addCleanup(rig.kill_marked, "speech-dispatcher")
        app = self.start_ready()
        title = rig.title_of(rig.EXECUTABLE)
        # Pressed by keyboard, as a screen-reader user does (the boxes start empty).
        app.button.queryComponent().grabFocus()
        app.wait_focus(BUTTON)
        # Orca must have caught up with the focus before the report opens, and have spoken
        # the report before it goes.
        self.wait_spoken(f"{BUTTON} push button.")
        self.desk.key("space")
        app.toplevel(rig.ROLE_ALERT, title)
        app.wait_focus("OK")
        self.wait_spoken("OK push button.")
        self.desk.key("Escape")
        self.assertExits(app, 0)
        orca.terminate()
        orca.wait(rig.TIMEOUT)
        said = spoken(log)
        start = next((i for i, s in enumerate(said) if s == f"alert {title}."), None)
        self.assertIsNotNone(start, f"the alert was not announced: {said!r}")
        message = '"" is not a valid boolean.'
        self.assertIn("\n".join([message, *INSTRUCTIONS]), said[start + 1].replace("\n\n", "\n"),
                      said)
        self.assertEqual(said[start + 2], "OK push button.", said)


if __name__ == "__main__":
    rig.main()
