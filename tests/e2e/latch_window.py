"""The main window as the end-to-end tests meet it: the names its controls carry for screen
readers, and a test case that starts the program and finds them."""

import rig

SET, RESET = "Set (S)", "Reset (R)"
OUTPUTS = ["Upper OR output", "Lower OR output", "Q2 (upper NOT output)", "Q1 (lower NOT output)"]
BUTTON = "Set / Reset"
T, F = "True", "False"


class LatchWindowTest(rig.DesktopTest):
    def start_ready(self, exe=None):
        """Starts the program and waits for the focus in the set box; the boxes and the button
        are then app.boxes[name] and app.button."""
        app = self.start(exe)
        app.wait_focus(SET)
        app.boxes = {name: app.control(name) for name in (SET, RESET, *OUTPUTS)}
        app.button = app.control(BUTTON, rig.ROLE_BUTTON)
        return app

    def outputs(self, app):
        return [rig.text(app.boxes[n]) for n in OUTPUTS]

    def press(self, app, s, r):
        """Types the set and reset texts into their boxes and clicks the button."""
        self.desk.enter_text(app.boxes[SET], s)
        self.desk.enter_text(app.boxes[RESET], r)
        self.desk.click(app.button)

    def assertSteps(self, app, steps):
        """Each (set, reset, outputs) typed and pressed in turn shows those outputs."""
        for s, r, expected in steps:
            with self.subTest(set=s, reset=r):
                self.press(app, s, r)
                rig.wait_until(lambda: self.outputs(app) == expected,
                               f"outputs {expected} (now {self.outputs(app)})")
