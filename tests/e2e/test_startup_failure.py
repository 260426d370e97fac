"""A start-up whose main window fails to build: the error is reported, no window is shown,
and the program ends with exit code 217 (or 0 when the user chooses to kill it).

    /usr/bin/python3 test_startup_failure.py <path-to-failing_startup>
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import rig  # noqa: E402
from test_error_report import INSTRUCTIONS, body_lines  # noqa: E402


class StartupFailure(rig.DesktopTest):
    def test_report_then_exit_code(self):
        title = rig.title_of(rig.EXECUTABLE)
        # answer -> exit code
        for answer, code in [("click OK", 217), ("Return", 217), ("Escape", 0)]:
            with self.subTest(answer=answer):
                app = self.start(wait_for=None)

                shown = []

                def report_up():
                    shown.extend(app.windows("Form1"))
                    return app.windows(title)

                (dialog,) = rig.wait_until(report_up, f"a window titled {title!r}")
                self.assertEqual(shown, [], "the main window was shown")
                alert = app.toplevel(rig.ROLE_ALERT, title)
                app.wait_focus("OK")
                self.assertEqual(body_lines(alert), ["construction failed.", "", *INSTRUCTIONS])
                self.assertEqual(app.windows(), [dialog], "the report is the only window")
                if answer == "click OK":
                    self.desk.click(app.control("OK", rig.ROLE_BUTTON, within=alert))
                else:
                    self.desk.key(answer)
                self.assertExits(app, code)


if __name__ == "__main__":
    rig.main()
