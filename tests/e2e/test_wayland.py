"""The program in a Wayland session (weston): beside an X server (XWayland) it runs on X,
where its window keeps its designed place and the report stands over it; without one it
runs on Wayland; a window system the user chose is the one it runs on.

    /usr/bin/python3 test_wayland.py <path-to-srlatch>
"""

import glob
import os
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import rig  # noqa: E402
import layout  # noqa: E402 - found on the path rig sets up
from latch_window import BUTTON, F, T, LatchWindowTest  # noqa: E402

PLACE = layout.stored().place  # outer left, outer top, client width, client height


class WaylandSession(LatchWindowTest):
    desktop_class = rig.WestonDesktop

    def place(self, app):
        left, top = self.desk.frame_corner(app.window)
        _, _, w, h = self.desk.geometry(app.window)
        return left, top, w, h

    def wayland_surfaces(self, app):
        return [v for v in self.desk.surfaces()
                if v["pid"] == app.pid and v["role"] == "xdg_toplevel"]

    def test_beside_xwayland_place_input_report_as_on_x(self):
        app = self.start_ready()
        self.assertEqual(app.windows(), [app.window], "one X window")
        self.assertEqual(self.wayland_surfaces(app), [], "no Wayland window of its own")
        try:
            rig.wait_until(lambda: self.place(app) == PLACE, "the designed place")
        except rig.Timeout:
            self.assertEqual(self.place(app), PLACE, "outer x, y, client width, height")
        title = rig.title_of(rig.EXECUTABLE)
        self.assertEqual(self.desk.prop(app.window, "WM_CLASS"), [title, title])

        # typed set, reset -> upper OR, lower OR, Q2, Q1
        self.assertSteps(app, [("1", "0", [T, F, F, T]),  # set
                               ("0", "0", [T, F, F, T]),  # hold
                               ("false", "TRUE", [T, T, F, F])])  # reset

        before = self.outputs(app)
        self.press(app, "abc", "0")
        alert = app.toplevel(rig.ROLE_ALERT)
        self.assertEqual(alert.name, title)
        (report,) = rig.wait_until(lambda: app.windows(title), "the report's X window")
        cx, cy, cw, ch = self.desk.geometry(app.window)

        # Weston's X window manager places a dialog that belongs to a window at random, as
        # it does a new window, whatever place the dialog asks for: what the program asks is
        # checked, and that the report stays above its window, which is why it belongs to it.
        self.assertEqual(self.desk.transient_for(report), app.window)
        self.assertEqual(self.desk.prop(report, "_NET_WM_WINDOW_TYPE")[0],
                         "_NET_WM_WINDOW_TYPE_DIALOG")
        rx, ry, rw, rh = self.desk.requested_place(report)
        self.assertTrue(cx <= rx + rw // 2 < cx + cw and cy <= ry + rh // 2 < cy + ch,
                        f"the report asks for {(rx, ry, rw, rh)}, not over the window "
                        f"{(cx, cy, cw, ch)}")

        def above_the_window():
            # Topmost first. XWayland shows every X window, under its own PID.
            shown = [v["title"] for v in self.desk.surfaces()]
            return title in shown and rig.MAIN_TITLE in shown and \
                shown.index(title) < shown.index(rig.MAIN_TITLE)

        rig.wait_until(above_the_window, "the report above the window")

        def the_report_box():
            # A report closed just before (by the test before this one) can still be on the
            # screen for a moment, fading out as weston closes windows.
            boxes = [v["box"] for v in self.desk.surfaces() if v["title"] == title]
            return boxes[0] if len(boxes) == 1 else None

        x1, y1, x2, y2 = rig.wait_until(the_report_box, "the report alone on the screen")
        width, height = self.desk.SCREEN
        self.assertTrue(0 <= x1 and 0 <= y1 and x2 <= width and y2 <= height,
                        f"the report {(x1, y1, x2, y2)} is not wholly on the screen")
        # A click on the window the report blocks raises that window, and the report with it.
        free = [(x, y) for x in (cx + 3, cx + cw - 4) for y in (cy + 3, cy + ch - 4)
                if not (x1 <= x < x2 and y1 <= y < y2)]
        self.assertTrue(free, "the report hides the whole window")
        self.desk.click_at(*free[0])
        self.desk.input_handled()
        self.assertTrue(above_the_window(), "the window clicked came over its report")
        app.wait_focus("OK")
        self.desk.key("Return")
        rig.wait_until(lambda: not app.alerts(), "the report to close")
        app.wait_focus(BUTTON)
        self.assertEqual(self.outputs(app), before, "the refused press changed no output")

    def test_beside_xwayland_each_end_exits_0(self):
        def close_box(app):
            left, top = rig.wait_until(lambda: self.desk.frame_corner(app.window), "the frame")
            x, y, w, _ = self.desk.geometry(app.window)
            # The frame is as wide on the right as on the left.
            right = x + w + (x - left)
            self.desk.click_at(*self.desk.title_bar_button((left, top, right, y), y))

        def cancel(app):
            self.desk.click(app.button)  # the boxes are empty: the press is refused
            alert = app.toplevel(rig.ROLE_ALERT)
            app.wait_focus("OK")
            self.desk.click(app.control("Cancel", rig.ROLE_BUTTON, within=alert))

        ways = {
            "Cancel in the report": cancel,
            "WM_DELETE_WINDOW": lambda app: self.desk.delete_window(app.window),
            "weston's close box": close_box,
        }
        for way, end in ways.items():
            with self.subTest(way=way):
                app = self.start_ready()
                end(app)
                self.assertExits(app, 0)

    def test_window_system_follows_the_session_and_the_users_choice(self):
        # case, the program's environment beyond the session's, the window system it runs on
        cases = [
            ("X server and Wayland, nothing chosen", {}, "x"),
            ("no X server", {"DISPLAY": None}, "wayland"),
            ("the user chose Wayland", {"QT_QPA_PLATFORM": "wayland"}, "wayland"),
            ("the user chose X", {"QT_QPA_PLATFORM": "xcb"}, "x"),
        ]
        for case, env, system in cases:
            with self.subTest(case=case):
                app = self.start(wait_for=None, env=env)
                if system == "x":
                    app.window = app.wait_window(rig.MAIN_TITLE)
                    app.toplevel(name=rig.MAIN_TITLE)  # and in the accessibility tree
                    self.assertEqual(self.wayland_surfaces(app), [])
                    self.desk.delete_window(app.window)
                else:
                    # Shown as the compositor shows it. The accessibility tree is not asked:
                    # on Wayland, Qt 6.4 at times joins it only once a message reaches the
                    # program on the session bus, which on this quiet bus may never come.
                    (surface,) = rig.wait_until(
                        lambda: [v for v in self.wayland_surfaces(app) if v["title"] == rig.MAIN_TITLE
                                 and v["opaque"]], "the program's Wayland window")
                    self.assertEqual(app.windows(), [], "no X window")
                    x1, y1, x2, y2 = surface["opaque"]
                    self.assertEqual((x2 - x1, y2 - y1), PLACE[2:], "the client area")
                    # The close box of the title bar the program draws for itself. The pointer
                    # comes from the panel above every window: the earlier case's window may
                    # have stood here.
                    def close_box():
                        try:
                            return self.desk.title_bar_button(surface["box"], y1)
                        except AssertionError:
                            return None  # the title bar between two drawings

                    def click_close_box():
                        self.desk.move_pointer(surface["box"][0] + 5, 5)
                        self.desk.click_at(*rig.wait_until(close_box, "the title bar's close box"))

                    click_close_box()
                    # A click lost on a loaded machine leaves the window up: click again. A
                    # program that goes on running once its window is gone still fails below.
                    try:
                        rig.wait_until(lambda: not self.wayland_surfaces(app), "the window to go",
                                       timeout=5)
                    except rig.Timeout:
                        click_close_box()
                self.assertExits(app, 0)


def tools_missing():
    missing = [t for t in ("weston", "Xwayland", "weston-debug") if shutil.which(t) is None]
    if not glob.glob("/usr/lib/*/qt6/plugins/platforms/libqwayland-generic.so"):
        missing.append("qt6-wayland")
    return missing


if __name__ == "__main__":
    if tools_missing():
        print(f"not installed: {', '.join(tools_missing())}: skipping the Wayland tests")
        sys.exit(rig.SKIP_CODE)
    rig.main()
