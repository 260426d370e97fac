"""The main window as the end-to-end tests meet it: the names its controls carry for screen
readers, taken from the stored layout, and a test case that starts the program and finds them."""

import rig
import layout  # noqa: E402 - found on the path rig sets up

_names = {c.name: c.accessible_name for c in layout.stored().controls}
SET, RESET = _names["Edit1"], _names["Edit2"]
OUTPUTS = [_names[n] for n in ("Edit3", "Edit4", "Edit5", "Edit6")]  # upper OR, lower OR, Q2, Q1
BUTTON = _names["Button1"]
TAB_ORDER = [c.accessible_name for c in layout.stored().tab_order()]
T, F = "True", "False"


def in_tab_order(name, steps):
    """The control `steps` Tabs on from `name` (back for a negative number), round the end."""
    return TAB_ORDER[(TAB_ORDER.index(name) + steps) % len(TAB_ORDER)]


class LatchWindowTest(rig.DesktopTest):
    def start_ready(self, exe=None):
        """Starts the program and waits for the focus in the first control of the tab order;
        the boxes and the button are then app.boxes[name] and app.button."""
        app = self.start(exe)
        app.wait_focus(TAB_ORDER[0])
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
