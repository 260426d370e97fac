"""The main window as the window system and the user see it: one window, its place and
size, its controls, its class and icon, and how closing it ends the program.

    /usr/bin/python3 test_window.py <path-to-srlatch>
"""

import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import rig  # noqa: E402

YELLOW = (255, 255, 0)
WINDOW_ICONS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "resources",
                            "icons", "window")


def bitmap_alpha(path):
    """(size, the alpha of every pixel top row first) of one of the committed 32-bit bitmaps."""
    with open(path, "rb") as f:
        data = f.read()
    (offset,) = struct.unpack_from("<I", data, 10)
    width, height = struct.unpack_from("<ii", data, 18)
    rows = [data[offset + r * width * 4:offset + (r + 1) * width * 4] for r in range(abs(height))]
    if height > 0:  # stored bottom row first
        rows.reverse()
    return width, [row[i + 3] for row in rows for i in range(0, len(row), 4)]

# name, left, top, width relative to the client area (the height follows the font)
BOXES = [
    ("Set (S)", 11, 41, 23),
    ("Reset (R)", 14, 97, 21),
    ("Upper OR output", 104, 43, 38),
    ("Lower OR output", 104, 93, 38),
    ("Q2 (upper NOT output)", 231, 40, 42),
    ("Q1 (lower NOT output)", 234, 96, 40),
]
# caption with its trailing blanks, left, top, drawn as a yellow gate box
LABELS = [
    ("Set   ", 13, 19, False),
    ("reset", 13, 75, False),
    ("ИЛИ    ", 56, 43, True),
    ("ИЛИ    ", 54, 95, True),
    ("НЕ     ", 173, 42, True),
    ("НЕ      ", 170, 96, True),
    ("Q2     ", 241, 18, False),
    ("Q1   ", 237, 73, False),
]


class MainWindow(rig.DesktopTest):
    def assertAtDesignedPlace(self, app):
        """Client area 320 x 240 with the outer top-left corner at 234, 157."""
        desk = self.desk

        def placed():
            extents = desk.frame_extents(app.window)
            if extents is None:
                return None
            x, y, w, h = desk.geometry(app.window)
            left, _right, top, _bottom = extents
            return (x - left, y - top, w, h)

        try:
            rig.wait_until(lambda: placed() == (234, 157, 320, 240), "the designed place")
        except rig.Timeout:
            self.assertEqual(placed(), (234, 157, 320, 240), "outer x, y, client width, height")

    def test_one_window_at_its_place_with_its_controls(self):
        app = self.start()
        self.assertEqual(app.windows(), [app.window], "the program shows exactly one window")
        self.assertAtDesignedPlace(app)

        cx, cy, _, _ = self.desk.geometry(app.window)
        for name, left, top, width in BOXES:
            with self.subTest(box=name):
                box = app.control(name)
                x, y, w, _h = rig.extents(box)
                self.assertEqual((x - cx, y - cy, w), (left, top, width))
                self.assertEqual(rig.text(box), "", "every box starts empty")
        button = app.control("Set / Reset", rig.ROLE_BUTTON)
        x, y, w, h = rig.extents(button)
        self.assertEqual((x - cx, y - cy, w, h), (87, 156, 148, 45))

        labels = [a for a in rig.descendants(app.toplevel(name="Form1"))
                  if a.getRoleName() == rig.ROLE_LABEL]
        found = sorted((a.name,) + rig.extents(a)[:2] for a in labels)
        self.assertEqual([(n, x - cx, y - cy) for n, x, y in found],
                         sorted((n, left, top) for n, left, top, _ in LABELS),
                         "label captions, blanks included, at their places")

    def test_gate_labels_are_yellow_over_their_trailing_blanks(self):
        app = self.start()
        labels = {}
        for a in rig.descendants(app.toplevel(name="Form1")):
            if a.getRoleName() == rig.ROLE_LABEL:
                labels.setdefault(a.name, []).append(rig.extents(a))
        # A point over the trailing blanks: right of the gate name, inside the label.
        for name, _left, _top, yellow in LABELS:
            for x, y, w, h in labels[name]:
                with self.subTest(label=name, at=(x, y)):
                    point = (x + w - 3, y + h // 2)
                    if yellow:
                        try:
                            rig.wait_until(lambda: self.desk.pixel(*point) == YELLOW,
                                           f"yellow at {point}")
                        except rig.Timeout:
                            self.assertEqual(self.desk.pixel(*point), YELLOW)
                    else:
                        self.assertNotEqual(self.desk.pixel(*point), YELLOW)
        # Each blank counts: one more blank, one blank's width wider.
        (five,), (six,) = labels["НЕ     "], labels["НЕ      "]
        self.assertGreater(six[2], five[2])

    def test_class_and_icon_follow_the_file_name(self):
        # file name -> the application title, the class of the window
        cases = [("srlatch", None), ("a.b", "a"), ("a.b.c", "a.b"), ("nodot", "nodot")]
        for name, title in cases:
            with self.subTest(file=name):
                exe = self.copy_of_program(name) if title else None
                app = self.start(exe)
                expected = title or rig.title_of(rig.EXECUTABLE)
                self.assertEqual(self.desk.prop(app.window, "WM_CLASS"), [expected, expected])
                if title is None:
                    # the committed artwork in the sizes a window shows, each pixel's coverage kept
                    expected_alpha = dict(bitmap_alpha(os.path.join(WINDOW_ICONS, f))
                                          for f in os.listdir(WINDOW_ICONS))
                    icons = self.desk.icons(app.window)
                    self.assertEqual(sorted((w, h) for w, h, _ in icons),
                                     [(s, s) for s in (16, 32, 48, 64)])
                    self.assertEqual(sorted(expected_alpha), [16, 32, 48, 64])
                    for w, h, pixels in icons:
                        self.assertEqual([p >> 24 for p in pixels], expected_alpha[w],
                                         f"{w}x{h} icon")
                app.stop()

    def test_arguments_change_nothing(self):
        # Options a Qt program would otherwise take for itself.
        app = self.start(args=["-qwindowtitle", "Other", "-qwindowgeometry", "100x80+5+5",
                               "-reverse", "--unknown"])
        self.assertAtDesignedPlace(app)
        cx, cy, _, _ = self.desk.geometry(app.window)
        x, y, _, _ = rig.extents(app.control("Set (S)"))
        self.assertEqual((x - cx, y - cy), (11, 41))

    def test_closing_through_the_window_manager_exits_0(self):
        ways = {
            "_NET_CLOSE_WINDOW": lambda app: self.desk.close_window(app.window),
            "WM_DELETE_WINDOW": lambda app: self.desk.delete_window(app.window),
            "Alt+F4": lambda app: self.desk.close_by_keyboard(app.window),
        }
        for way, close in ways.items():
            with self.subTest(way=way):
                app = self.start()
                app.wait_focus("Set (S)")  # the window is active: keys reach it
                close(app)
                self.assertExits(app, 0)


if __name__ == "__main__":
    rig.main()
