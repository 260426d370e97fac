"""The stored layout of the main window (resources/tform1.layout), read on the tests' side so
that every Python test takes a control's place, size, caption and the tab order from the one
file the program is built from. It reads what a well-formed file holds and raises, naming the
line, on anything else; the rules a file must keep are the program's reader's business.

    import layout
    button = layout.stored().control("Button1")
    button.rect         # (left, top, width, height) in the client area
    button.middle       # the point a click aims at
    button.caption      # "Set / Reset"
"""

import functools
import os

LAYOUT_FILE = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, os.pardir,
                           "resources", "tform1.layout")

_COLOURS = {
    "clBlack": (0, 0, 0), "clWhite": (255, 255, 255), "clRed": (255, 0, 0),
    "clLime": (0, 255, 0), "clBlue": (0, 0, 255), "clYellow": (255, 255, 0),
    "clAqua": (0, 255, 255), "clFuchsia": (255, 0, 255), "clGray": (128, 128, 128),
    "clSilver": (192, 192, 192),
}


class LayoutError(ValueError):
    pass


class Object:
    """The form or one control: its name, class and properties (int, bool, str or an RGB
    tuple), in the order they are stored."""

    def __init__(self, name, class_name):
        self.name = name
        self.class_name = class_name
        self.properties = {}

    def __getitem__(self, prop):
        try:
            return self.properties[prop]
        except KeyError:
            raise LayoutError(f"{self.name} has no {prop} in the layout") from None

    def get(self, prop, default=None):
        return self.properties.get(prop, default)

    @property
    def rect(self):
        return self["Left"], self["Top"], self["Width"], self["Height"]

    @property
    def middle(self):
        left, top, width, height = self.rect
        return left + width // 2, top + height // 2

    @property
    def caption(self):
        return self.get("Caption")

    @property
    def accessible_name(self):
        """The name a screen reader is given: the stored one, else the caption."""
        return self.get("AccessibleName", self.caption)

    @property
    def painted(self):
        """The colour a label fills itself with, or None where the window shows through."""
        return self.get("Color") if self.get("Transparent") is False else None

    def __repr__(self):
        return f"{self.name} ({self.class_name})"


class Layout:
    def __init__(self, form, controls):
        self.form = form
        self.controls = controls  # in stored order

    def control(self, name):
        for c in self.controls:
            if c.name == name:
                return c
        raise LayoutError(f"the layout has no control {name}")

    def of_class(self, class_name):
        return [c for c in self.controls if c.class_name == class_name]

    def tab_order(self):
        """The controls that take the focus, in their tab order."""
        return sorted((c for c in self.controls if "TabOrder" in c.properties),
                      key=lambda c: c["TabOrder"])

    @property
    def place(self):
        """(outer left, outer top, client width, client height) of the window; the client
        size is ClientWidth and ClientHeight where they are stored."""
        f = self.form
        return (f["Left"], f["Top"], f.get("ClientWidth", f["Width"]),
                f.get("ClientHeight", f["Height"]))

    @property
    def client_size(self):
        return self.place[2:]


def _value(raw, where):
    if raw in ("true", "false"):
        return raw == "true"
    if raw in _COLOURS:
        return _COLOURS[raw]
    if len(raw) == 7 and raw[0] == "#":
        n = int(raw[1:], 16)
        return (n >> 16 & 0xFF, n >> 8 & 0xFF, n & 0xFF)
    if len(raw) >= 2 and raw[0] == raw[-1] == '"':
        out, chars = [], iter(raw[1:-1])
        for ch in chars:
            out.append(next(chars) if ch == "\\" else ch)
        return "".join(out)
    try:
        return int(raw)
    except ValueError:
        raise LayoutError(f"{where}: not a value: {raw}") from None


def parse(text, source="tform1.layout"):
    form, controls, current = None, [], None
    for number, line in enumerate(text.splitlines(), 1):
        where = f"{source}:{number}"
        rest = line.strip()
        if not rest or rest.startswith("#"):
            continue
        head, _, tail = rest.partition(" ")
        if head in ("form", "control"):
            name, colon, class_name = tail.partition(":")
            if not colon:
                raise LayoutError(f"{where}: a header without a colon")
            current = Object(name.strip(), class_name.strip())
            if head == "control":
                controls.append(current)
            elif form is not None:
                raise LayoutError(f"{where}: a second form")
            else:
                form = current
            continue
        prop, equals, raw = rest.partition("=")
        if current is None or not equals:
            raise LayoutError(f"{where}: neither a header nor a property of one")
        current.properties[prop.strip()] = _value(raw.strip(), where)
    if form is None:
        raise LayoutError(f"{source}: no form")
    return Layout(form, controls)


def read(path=LAYOUT_FILE):
    with open(path, encoding="utf-8") as f:
        return parse(f.read(), os.path.basename(path))


@functools.cache
def stored():
    """The layout the program under test was built from."""
    return read()
