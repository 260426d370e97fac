"""One short session through the program's main paths, for a build whose full suite is too
slow to run here: the arm64 package under qemu-user (`--emulator "qemu-aarch64 -L /"`). It
runs in the native suite as well, so that it stays in step with the program.

    /usr/bin/python3 test_smoke.py [--emulator CMD] <path-to-srlatch>
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import rig  # noqa: E402
import layout  # noqa: E402 - found on the path rig sets up
from latch_window import BUTTON, F, T, LatchWindowTest  # noqa: E402


class Smoke(LatchWindowTest):
    def outer_place(self, app):
        """(outer x, outer y, client width, client height), once the frame is on."""
        extents = self.desk.frame_extents(app.window)
        if extents is None:
            return None
        x, y, w, h = self.desk.geometry(app.window)
        left, _right, top, _bottom = extents
        return (x - left, y - top, w, h)

    def test_place_set_reset_refusal_and_close(self):
        app = self.start_ready()
        place = layout.stored().place
        try:
            rig.wait_until(lambda: self.outer_place(app) == place, "the designed place")
        except rig.Timeout:
            self.assertEqual(self.outer_place(app), place, "outer x, y, client width, height")
        self.assertEqual(app.windows(), [app.window])
        self.assertEqual(self.outputs(app), ["", "", "", ""])

        # set, reset -> upper OR, lower OR, Q2, Q1
        self.assertSteps(app, [("1", "0", [T, F, F, T]),  # set
                               ("0", "TRUE", [T, T, F, F])])  # reset: Q1 and Q2 both false

        before = self.outputs(app)
        self.press(app, "abc", "0")
        alert = app.toplevel(rig.ROLE_ALERT)
        self.assertEqual(alert.name, rig.title_of(rig.EXECUTABLE))
        texts = [rig.text(a) for a in rig.descendants(alert) if "Text" in a.get_interfaces()]
        self.assertTrue(any('"abc" is not a valid boolean.' in t for t in texts), texts)
        self.desk.click(app.control("OK", rig.ROLE_BUTTON, within=alert))
        rig.wait_until(lambda: not app.alerts(), "the report to close")
        app.wait_focus(BUTTON)
        self.assertEqual(self.outputs(app), before, "the refused press changed no output")

        self.desk.close_by_keyboard(app.window)
        self.assertExits(app, 0)


if __name__ == "__main__":
    rig.main()
