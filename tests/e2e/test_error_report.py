"""The error report for a box that holds no truth value: its title, its text, its buttons,
and what each way of answering it does.

    /usr/bin/python3 test_error_report.py <path-to-srlatch>
"""

import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import rig  # noqa: E402
from latch_window import BUTTON, RESET, SET, F, T, LatchWindowTest  # noqa: E402

# The lines under the message, from the tests' one copy of them.
with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "platform",
                       "fixtures", "report-lines.txt"), encoding="utf-8") as _lines:
    INSTRUCTIONS = _lines.read().splitlines()


def body_lines(alert):
    """The report's text, line by line: the one text in the dialog that holds the
    instructions."""
    bodies = []
    for a in rig.descendants(alert):
        if "Text" in a.get_interfaces():
            content = rig.text(a)
            if INSTRUCTIONS[0] in content:
                bodies.append(content)
    if len(bodies) != 1:
        raise AssertionError(f"expected one text with the instructions, found {bodies!r}")
    return re.split(r"\r\n|\r|\n|\u2028|\u2029", bodies[0])


class ErrorReport(LatchWindowTest):
    def press(self, app, s=None, r=None):
        """Types the inputs given and presses the button with the mouse."""
        if s is not None:
            self.desk.enter_text(app.boxes[SET], s)
        if r is not None:
            self.desk.enter_text(app.boxes[RESET], r)
        self.desk.click(app.button)

    def open_report(self, app, title):
        """The report, once it is up and has the keyboard focus on OK."""
        alert = app.toplevel(rig.ROLE_ALERT)
        self.assertEqual(alert.name, title)
        app.wait_focus("OK")
        buttons = [a.name for a in rig.descendants(alert) if a.getRoleName() == rig.ROLE_BUTTON]
        self.assertEqual(buttons, ["OK", "Cancel"])
        return alert

    def test_report_shows_the_message_and_ok_goes_on(self):
        app = self.start_ready()
        title = rig.title_of(rig.EXECUTABLE)
        # set, reset to type (None: leave the box), the message, the answer; a valid press
        # (message None) in between shows the failed ones changed nothing.
        steps = [
            (None, None, '"" is not a valid boolean.', "click"),  # boxes empty at start
            ("x", "0", '"x" is not a valid boolean.', "Return"),
            ("<b>1</b>", None, '"<b>1</b>" is not a valid boolean.', "click"),  # not markup
            ("да", None, '"да" is not a valid boolean.', "Return"),
            ("1", "0", None, [T, F, F, T]),  # set
            (None, "1e5000", "Floating point overflow.", "click"),  # full stop added
            ("0", "0", None, [T, F, F, T]),  # hold: the failed step left Q1 set
            ("tru", "0", '"tru" is not a valid boolean.', "Return"),
            ("0", "1", None, [T, T, F, F]),  # reset
        ]
        for number, (s, r, message, answer) in enumerate(steps, 1):
            with self.subTest(step=number, set=s, reset=r):
                before = self.outputs(app)
                self.press(app, s, r)
                if message is None:
                    rig.wait_until(lambda: self.outputs(app) == answer,
                                   f"outputs {answer} (now {self.outputs(app)})")
                    continue
                alert = self.open_report(app, title)
                body = body_lines(alert)
                # Answered before the text is judged, so that a wrong text fails one step.
                if answer == "click":
                    self.desk.click(app.control("OK", rig.ROLE_BUTTON, within=alert))
                else:
                    self.desk.key(answer)
                rig.wait_until(lambda: not app.alerts(), "the report to close")
                self.assertEqual(body, [message, "", *INSTRUCTIONS])
                app.wait_focus(BUTTON)
                self.assertEqual(self.outputs(app), before)
                self.assertEqual(app.windows(), [app.window])

    def test_cancel_escape_and_closing_the_report_end_the_program(self):
        title = rig.title_of(rig.EXECUTABLE)

        def report_window(app):
            (window,) = app.windows(title)
            return window

        ways = {
            "Cancel": lambda app, alert: self.desk.click(
                app.control("Cancel", rig.ROLE_BUTTON, within=alert)),
            "Escape": lambda app, alert: self.desk.key("Escape"),
            "_NET_CLOSE_WINDOW": lambda app, alert: self.desk.close_window(report_window(app)),
            "Alt+F4": lambda app, alert: self.desk.close_by_keyboard(report_window(app)),
        }
        for way, answer in ways.items():
            with self.subTest(way=way):
                app = self.start_ready()
                self.press(app, "x", "0")
                answer(app, self.open_report(app, title))
                self.assertExits(app, 0)

    def test_title_follows_the_file_name(self):
        for name, title in [("a.b", "a"), ("a.b.c", "a.b"), ("nodot", "nodot")]:
            with self.subTest(file=name):
                app = self.start_ready(self.copy_of_program(name))
                self.press(app)
                self.open_report(app, title)
                self.desk.key("Escape")
                self.assertExits(app, 0)


if __name__ == "__main__":
    rig.main()
