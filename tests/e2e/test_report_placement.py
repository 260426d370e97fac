"""The error report lies wholly in the work area of the screen, frame and all, wherever the
main window is and however long the message: under the window manager, on the X server.

    /usr/bin/python3 test_report_placement.py <path-to-srlatch>
"""

import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import rig  # noqa: E402
from latch_window import SET, LatchWindowTest  # noqa: E402


def refusal(length):
    """A text of words of seven letters."""
    return "".join(" " if i % 8 == 7 else "x" for i in range(length))


class ReportPlacement(LatchWindowTest):
    def outer(self, window):
        """(left, top, right, bottom) of a window with its frame, on the screen."""
        x, y, w, h = self.desk.geometry(window)
        left, right, top, bottom = self.desk.frame_extents(window) or (0, 0, 0, 0)
        return (x - left, y - top, x + w + right, y + h + bottom)

    def test_the_report_lies_in_the_work_area(self):
        # the window manager's work area: the screen less its panels
        out = self.desk.run(["xprop", "-root", "-notype", "_NET_WORKAREA"])
        x, y, w, h = (int(v) for v in re.findall(r"\d+", out.split("=", 1)[1])[:4])
        work = (x, y, x + w, y + h)
        app = self.start_ready()
        title = rig.title_of(rig.EXECUTABLE)
        main = self.outer(app.window)
        width, height = main[2] - main[0], main[3] - main[1]
        places = {
            "where the layout puts it": None,
            "at the top edge": (main[0], work[1]),
            "in the bottom-right corner": (work[2] - width, work[3] - height),
            "partly off the screen": (work[2] - 120, work[3] - 60),
        }
        for place, at in places.items():
            if at is not None:
                self.desk.run(["xdotool", "windowmove", str(app.window), str(at[0]), str(at[1])])
                rig.wait_until(lambda: self.outer(app.window)[:2] == at,
                               f"the main window at {at} (now {self.outer(app.window)})")
            for name, text in [("one line", "abc"), ("2,000 characters", refusal(2000)),
                               ("20,000 characters", refusal(20000))]:
                with self.subTest(place=place, text=name):
                    rig.set_text(app.boxes[SET], text)
                    app.button.queryAction().doAction(0)
                    report = app.wait_window(title)
                    app.wait_focus("OK")
                    r = self.outer(report)
                    print(f"{place:26} | {name:17} | report {r} work {work} main "
                          f"{self.outer(app.window)}", file=sys.stderr)
                    self.assertTrue(work[0] <= r[0] and work[1] <= r[1] and r[2] <= work[2]
                                    and r[3] <= work[3],
                                    f"the report at {r} is not wholly in the work area {work}")
                    self.desk.key("Return")
                    rig.wait_until(lambda: not app.windows(title), "the report closed by Enter")


if __name__ == "__main__":
    rig.main()
