"""Keyboard and mouse on the main window: where the focus starts and goes, which keys press
"Set / Reset", and what a press writes into the four output boxes.

    /usr/bin/python3 test_input.py <path-to-srlatch>
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import rig  # noqa: E402
from latch_window import (BUTTON, OUTPUTS, RESET, SET, TAB_ORDER, F, T,  # noqa: E402
                          LatchWindowTest, in_tab_order)


class Input(LatchWindowTest):
    def clear_outputs(self, app):
        # Empty boxes show when a press has written them, even if it writes what was there.
        for name in OUTPUTS:
            rig.set_text(app.boxes[name], "")
        rig.wait_until(lambda: self.outputs(app) == ["", "", "", ""], "empty output boxes")

    def wait_outputs(self, app):
        return rig.wait_until(lambda: all(self.outputs(app)) and self.outputs(app),
                              "the press to fill the output boxes")

    def test_focus_starts_in_set_box_and_follows_the_tab_order(self):
        app = self.start_ready()
        for name in TAB_ORDER[1:] + TAB_ORDER[:1]:
            self.desk.key("Tab")
            app.wait_focus(name)
        for name in reversed(TAB_ORDER):
            self.desk.key("shift+Tab")
            app.wait_focus(name)

    def tab_to(self, app, name):
        """Tabs on from the focused control until `name` has the focus."""
        while app.focused_name() != name:
            then = app.focused_name()
            self.desk.key("Tab")
            app.wait_focus(in_tab_order(then, 1))

    def test_tabbing_into_a_box_selects_its_text(self):
        app = self.start_ready()
        box = in_tab_order(TAB_ORDER[0], 1)
        rig.set_text(app.boxes[box], "abc")
        self.desk.key("Tab")
        app.wait_focus(box)
        selection = app.boxes[box].queryText().getSelection(0)
        self.assertEqual(tuple(selection), (0, 3))

    def test_arrow_keys_move_focus_from_the_button_but_not_from_a_box(self):
        app = self.start_ready()
        # key on the button -> where the focus goes: the next or the previous in tab order
        after, before = in_tab_order(BUTTON, 1), in_tab_order(BUTTON, -1)
        for key, target in [("Right", after), ("Down", after), ("Left", before),
                            ("Up", before)]:
            with self.subTest(key=key):
                self.desk.click(app.boxes[after])
                app.wait_focus(after)
                self.desk.key("shift+Tab")
                app.wait_focus(BUTTON)
                self.desk.key(key)
                app.wait_focus(target)
        # In a box the arrows only move the cursor: the Tab after them goes one step on.
        self.desk.enter_text(app.boxes[SET], "ab")
        self.desk.key("Left", "Right", "Up", "Down", "Tab")
        app.wait_focus(in_tab_order(SET, 1))

    def test_presses_by_mouse_run_the_latch(self):
        app = self.start_ready()
        # set, reset -> Edit3 (upper OR), Edit4 (lower OR), Edit5 (Q2), Edit6 (Q1)
        steps = [
            ("0", "0", [F, T, T, F]),  # first press: Q1 false
            ("1", "0", [T, F, F, T]),  # set
            ("0", "0", [T, F, F, T]),  # hold
            ("false", "TRUE", [T, T, F, F]),  # reset: both outputs false for one step
            ("0", "0", [F, T, T, F]),
            ("1", "0", [T, F, F, T]),
            ("1", "1", [T, T, F, F]),  # both: reset wins
        ]
        for number, (s, r, expected) in enumerate(steps, 1):
            with self.subTest(step=number, set=s, reset=r):
                self.desk.enter_text(app.boxes[SET], s)
                self.desk.enter_text(app.boxes[RESET], r)
                self.clear_outputs(app)
                self.desk.click(app.button)
                self.assertEqual(self.wait_outputs(app), expected)

    def test_enter_and_space_on_the_button_press_it(self):
        app = self.start_ready()
        self.desk.enter_text(app.boxes[SET], "1")
        self.desk.enter_text(app.boxes[RESET], "0")
        self.tab_to(app, BUTTON)
        for key in ("Return", "KP_Enter", "space"):
            with self.subTest(key=key):
                self.clear_outputs(app)
                self.desk.key(key)
                self.assertEqual(self.wait_outputs(app), [T, F, F, T])
                self.assertEqual(app.focused_name(), BUTTON)

    def test_enter_and_escape_in_a_box_do_nothing(self):
        app = self.start_ready()
        self.desk.enter_text(app.boxes[SET], "0")
        self.desk.enter_text(app.boxes[RESET], "0")
        self.desk.click(app.boxes[SET])
        app.wait_focus(SET)
        # Each key, then a Tab: once the focus has moved on, the key has been handled.
        focus = [in_tab_order(SET, n) for n in range(3)]
        for key, after in zip(("Return", "KP_Enter", "Escape"), focus[1:]):
            with self.subTest(key=key):
                self.desk.key(key, "Tab")
                app.wait_focus(after)
                self.assertEqual(self.outputs(app), ["", "", "", ""])
        self.assertTrue(app.running())
        self.assertEqual(app.windows(), [app.window])

    def test_typing_into_output_boxes_changes_nothing(self):
        app = self.start_ready()
        self.desk.enter_text(app.boxes[SET], "0")
        self.desk.enter_text(app.boxes[RESET], "0")
        # What the boxes would show after a set; the latch was never set.
        for name, typed in zip(OUTPUTS, [T, F, F, T]):
            self.desk.enter_text(app.boxes[name], typed)
        self.desk.click(app.button)
        rig.wait_until(lambda: self.outputs(app) == [F, T, T, F],
                       f"a first press's outputs (now {self.outputs(app)})")


if __name__ == "__main__":
    rig.main()
