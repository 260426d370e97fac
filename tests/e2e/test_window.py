"""The main window as the window system and the user see it: one window, its place and
size, its controls, its class and icon, and how closing it ends the program.

    /usr/bin/python3 test_window.py <path-to-srlatch>
"""

import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import rig  # noqa: E402
import layout  # noqa: E402 - found on the path rig sets up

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


LAYOUT = layout.stored()  # the window is checked against the file it is built from


class MainWindow(rig.DesktopTest):
    def assertAtDesignedPlace(self, app):
        """The outer top-left corner and the client size that the layout gives the window."""
        desk = self.desk

        def placed():
            extents = desk.frame_extents(app.window)
            if extents is None:
                return None
            x, y, w, h = desk.geometry(app.window)
            left, _right, top, _bottom = extents
            return (x - left, y - top, w, h)

        try:
            rig.wait_until(lambda: placed() == LAYOUT.place, "the designed place")
        except rig.Timeout:
            self.assertEqual(placed(), LAYOUT.place,
                             f"{LAYOUT.form.name}: outer x, y, client width, height")

    def test_one_window_at_its_place_with_its_controls(self):
        app = self.start()
        self.assertEqual(app.windows(), [app.window], "the program shows exactly one window")
        self.assertAtDesignedPlace(app)

        cx, cy, _, _ = self.desk.geometry(app.window)
        for stored in LAYOUT.of_class("TEdit"):
            with self.subTest(box=stored.name):
                box = app.control(stored.accessible_name)
                x, y, w, _h = rig.extents(box)
                # the height follows the font
                self.assertEqual((x - cx, y - cy, w), stored.rect[:3],
                                 f"{stored.name} {stored.accessible_name!r}: left, top, width shown != stored")
                self.assertEqual(rig.text(box), "", "every box starts empty")
        for stored in LAYOUT.of_class("TButton"):
            with self.subTest(button=stored.name):
                x, y, w, h = rig.extents(app.control(stored.caption, rig.ROLE_BUTTON))
                self.assertEqual((x - cx, y - cy, w, h), stored.rect,
                                 f"{stored.name} {stored.caption!r}: left, top, width, height shown != stored")

        # label captions, blanks included, at their places (their sizes follow the font)
        found = [(a.name, x - cx, y - cy) for a in rig.descendants(self.form(app))
                 if a.getRoleName() == rig.ROLE_LABEL for x, y, _, _ in [rig.extents(a)]]
        stored_labels = LAYOUT.of_class("TLabel")
        for stored in stored_labels:
            with self.subTest(label=stored.name):
                self.assertIn((stored.caption, stored["Left"], stored["Top"]), found,
                              f"{stored.name} {stored.caption!r} at its left, top")
        self.assertEqual(len(found), len(stored_labels), f"the labels shown: {found}")

    def form(self, app):
        return app.toplevel(name=LAYOUT.form.caption)

    def test_gate_labels_are_coloured_over_their_trailing_blanks(self):
        app = self.start()
        shown = {}
        for a in rig.descendants(self.form(app)):
            if a.getRoleName() == rig.ROLE_LABEL:
                shown.setdefault(a.name, []).append(rig.extents(a))
        stored_labels = LAYOUT.of_class("TLabel")
        fills = {s.painted for s in stored_labels} - {None}
        # A point over the trailing blanks of each label: right of the caption's letters,
        # inside the label; its fill there, or the window's colour.
        points = []
        for stored in stored_labels:
            self.assertIn(stored.caption, shown, f"{stored.name}: no label shows its caption")
            points += [(stored, (x + w - 3, y + h // 2)) for x, y, w, h in shown[stored.caption]]

        def painted(stored, point):
            seen = self.desk.pixel(*point)
            return seen == stored.painted if stored.painted else seen not in fills

        try:  # the window may still be drawing
            rig.wait_until(lambda: all(painted(*p) for p in points), "the labels drawn")
        except rig.Timeout:
            pass
        for stored, point in points:
            with self.subTest(label=stored.name, at=point):
                self.assertTrue(painted(stored, point),
                                f"{stored.name} {stored.caption!r}: {self.desk.pixel(*point)} at "
                                f"{point}, expected {stored.painted or 'none of ' + str(fills)}")
        # Each blank counts: of two captions that differ only in trailing blanks, the one with
        # more is wider by them.
        for short in stored_labels:
            for long in stored_labels:
                extra = long.caption[len(short.caption):]
                if long.caption.startswith(short.caption) and extra and not extra.strip():
                    with self.subTest(narrower=short.name, wider=long.name):
                        (narrow,), (wide,) = shown[short.caption], shown[long.caption]
                        self.assertGreater(wide[2], narrow[2])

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
        first = LAYOUT.tab_order()[0]
        x, y, _, _ = rig.extents(app.control(first.accessible_name))
        self.assertEqual((x - cx, y - cy), first.rect[:2], f"{first.name}: left, top")

    def test_closing_through_the_window_manager_exits_0(self):
        ways = {
            "_NET_CLOSE_WINDOW": lambda app: self.desk.close_window(app.window),
            "WM_DELETE_WINDOW": lambda app: self.desk.delete_window(app.window),
            "Alt+F4": lambda app: self.desk.close_by_keyboard(app.window),
        }
        for way, close in ways.items():
            with self.subTest(way=way):
                app = self.start()
                app.wait_focus(LAYOUT.tab_order()[0].accessible_name)  # active: keys reach it
                close(app)
                self.assertExits(app, 0)


if __name__ == "__main__":
    rig.main()
