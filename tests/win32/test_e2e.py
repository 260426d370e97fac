"""srlatch.exe under Wine as a user meets it, driven from outside with real keys and clicks:
the window at its place, the yellow gates, typing and pressing, the report for a refused
text, and the ways out with their exit codes.

    /usr/bin/python3 test_e2e.py <path-to-srlatch.exe>
"""

import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "wine"))
import wine_rig  # noqa: E402
import layout  # noqa: E402 - found on the path the rig sets up

EXE = sys.argv[1] if len(sys.argv) > 1 else None
# Where the controls are, as the layout the program is built from puts them.
LAYOUT = layout.stored()
CLIENT = LAYOUT.client_size
BUTTON = LAYOUT.control("Button1").middle
SET_BOX = LAYOUT.control("Edit1").middle
RESET_BOX = LAYOUT.control("Edit2").middle
GATE = LAYOUT.control("Label3")  # the upper OR gate


class WindowsProgram(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        missing = wine_rig.tools_missing()
        if missing:
            raise unittest.SkipTest("missing: " + " ".join(missing))
        cls.desk = wine_rig.WineDesktop().__enter__()

    @classmethod
    def tearDownClass(cls):
        cls.desk.__exit__(None, None, None)

    def start(self):
        app = self.desk.launch(EXE)
        form = app.wait_window(LAYOUT.form.caption)
        self.desk.focus(form)
        return app, form

    def wait_report(self, app, timeout=wine_rig.TIMEOUT):
        """The report, after a click on Button1: titled with the program's name, as the
        task-bar window is too, but that one has no size."""
        def shown():
            app._check_alive()
            for w in self.desk.find_windows("srlatch"):
                if self.desk.geometry(w)[2] > 50:
                    return w
            return None

        return wine_rig.wait_until(
            shown, f"the report after a click at Button1's middle {BUTTON} in the client area",
            timeout)

    def replace_text(self, form, box, text):
        # The click that brings the focus selects the box's text: typing replaces it.
        self.desk.click_client(form, CLIENT, *box)
        self.desk.type(text)

    def test_window_input_report_and_exit_codes(self):
        with self.start()[0] as app:
            form = app.window
            x, y, _, _ = self.desk.geometry(form)
            self.assertEqual((x, y), LAYOUT.place[:2], "the outer corner")
            cx, cy, cw, ch = self.desk.client_rect(form, CLIENT)
            # The upper OR gate's label is yellow over its trailing blanks, the window grey
            # beside it (its size follows the font: the point is short of its stored width).
            left, top, width, height = GATE.rect
            point = (cx + left + width - 4, cy + top + height // 2)
            try:
                self.desk.wait_pixel(*point, GATE.painted)
            except wine_rig.Timeout:
                self.assertEqual(self.desk.pixel(*point), GATE.painted,
                                 f"{GATE.name} {GATE.caption!r} over its trailing blanks")
            self.assertNotEqual(self.desk.pixel(cx + left - 3, cy + top + height // 2),
                                GATE.painted)

            # A set typed and pressed: no report.
            self.replace_text(form, SET_BOX, "1")
            self.replace_text(form, RESET_BOX, "0")
            self.desk.click_client(form, CLIENT, *BUTTON)
            with self.assertRaises(wine_rig.Timeout):
                self.wait_report(app, timeout=1.0)

            # A refused text: the report over the window; Enter is OK and the window goes on.
            self.replace_text(form, SET_BOX, "abc")
            self.desk.click_client(form, CLIENT, *BUTTON)
            report = self.wait_report(app)
            rx, ry, rw, rh = self.desk.geometry(report)
            self.assertLess(abs((rx + rw // 2) - (cx + cw // 2)), cw, "the report is over the window")
            self.desk.focus(report)
            self.desk.key("Return")
            app.wait_gone(report)
            self.assertIsNone(app.proc.poll(), "OK goes on")

            # Again, and Escape ends the program.
            self.desk.focus(form)
            self.desk.click_client(form, CLIENT, *BUTTON)
            report = self.wait_report(app)
            self.desk.focus(report)
            self.desk.key("Escape")
            self.assertEqual(app.wait_exit(), 0)

    def test_alt_f4_ends_with_0(self):
        app, form = self.start()
        with app:
            self.desk.key("alt+F4")
            self.assertEqual(app.wait_exit(), 0)


if __name__ == "__main__":
    if not EXE:
        sys.exit(__doc__)
    wine_rig.rig.run_tests(argv=sys.argv[:1])
