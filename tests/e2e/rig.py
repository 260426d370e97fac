"""A private desktop for end-to-end tests: Xvfb, a session bus, the accessibility bus,
openbox, and the program under test as a child process.

    with Desktop() as desk:
        with desk.launch(exe) as app:
            app.wait_window("Form1")
            desk.click(app.control("Set / Reset"))

Every process is a child of the test, in a process group of its own, stopped by its id
in reverse order of starting, also when a test fails. Waits poll with a timeout; none of
them sleeps a fixed time and hopes.
"""

import atexit
import contextlib
import ctypes
import os
import re
import shlex
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest
import warnings

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "support"))
import layout  # noqa: E402 - the stored layout the program is built from
import xdisplay  # noqa: E402 - the one way an X server is started here
from xdisplay import stop as _stop  # noqa: E402,F401 - also the Wine rig's

# pyatspi and gi on Debian 12 warn about their own use of deprecated calls.
warnings.filterwarnings("ignore", category=DeprecationWarning, module="pyatspi")
warnings.filterwarnings("ignore", category=ImportWarning)

TIMEOUT = 10.0  # seconds; only reached when something is wrong
POLL = 0.02

# Exit code that CTest reports as "skipped" (SKIP_RETURN_CODE in CMakeLists.txt).
SKIP_CODE = 77

# The main window's title: its caption in the stored layout.
MAIN_TITLE = layout.stored().form.caption

# Role names as AT-SPI reports them.
ROLE_ALERT = "alert"
ROLE_BUTTON = "push button"
ROLE_LABEL = "label"


class Timeout(AssertionError):
    pass


def wait_until(probe, what, timeout=TIMEOUT):
    """Calls probe() until it returns something truthy and returns that. A probe that
    raises counts as "not yet" (the program may be between two states; the last error is
    shown if time runs out), except for a failed assertion, which fails at once."""
    deadline = time.monotonic() + timeout
    last = None
    while True:
        try:
            value = probe()
            if value:
                return value
            last = value
        except AssertionError:
            raise
        except Exception as e:  # noqa: BLE001 - reported below when time runs out
            last = e
        if time.monotonic() > deadline:
            raise Timeout(f"timed out after {timeout:.0f} s waiting for {what} (last: {last!r})")
        time.sleep(POLL)


# --- a few Xlib calls through ctypes, for the client messages no X tool here sends ---

class _XClientMessageEvent(ctypes.Structure):
    _fields_ = [
        ("type", ctypes.c_int),
        ("serial", ctypes.c_ulong),
        ("send_event", ctypes.c_int),
        ("display", ctypes.c_void_p),
        ("window", ctypes.c_ulong),
        ("message_type", ctypes.c_ulong),
        ("format", ctypes.c_int),
        ("data", ctypes.c_long * 5),
    ]


class _XEvent(ctypes.Union):
    _fields_ = [("xclient", _XClientMessageEvent), ("pad", ctypes.c_long * 24)]


class _XImage(ctypes.Structure):
    # The leading fields of Xlib's XImage, as far as the colour masks.
    _fields_ = [
        ("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
        ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
        ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int),
        ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
        ("bits_per_pixel", ctypes.c_int), ("red_mask", ctypes.c_ulong),
        ("green_mask", ctypes.c_ulong), ("blue_mask", ctypes.c_ulong),
    ]


_Z_PIXMAP = 2
_CLIENT_MESSAGE = 33
_SUBSTRUCTURE_NOTIFY = 1 << 19
_SUBSTRUCTURE_REDIRECT = 1 << 20


class _Xlib:
    def __init__(self):
        x = ctypes.CDLL("libX11.so.6")
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x.XInternAtom.restype = ctypes.c_ulong
        x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        x.XDefaultRootWindow.restype = ctypes.c_ulong
        x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                 ctypes.POINTER(_XEvent)]
        x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        x.XCloseDisplay.argtypes = [ctypes.c_void_p]
        x.XGetImage.restype = ctypes.POINTER(_XImage)
        x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        x.XGetPixel.restype = ctypes.c_ulong
        x.XGetPixel.argtypes = [ctypes.POINTER(_XImage), ctypes.c_int, ctypes.c_int]
        x.XDestroyImage.argtypes = [ctypes.POINTER(_XImage)]
        self.x = x

    def pixel(self, display, px, py):
        """(red, green, blue) of one screen pixel."""
        x = self.x
        dpy = x.XOpenDisplay(display.encode())
        if not dpy:
            raise RuntimeError(f"cannot open display {display}")
        try:
            image = x.XGetImage(dpy, x.XDefaultRootWindow(dpy), px, py, 1, 1, ~0 & 0xFFFFFFFF,
                                _Z_PIXMAP)
            if not image:
                raise RuntimeError(f"cannot read the pixel at {px},{py}")
            try:
                value = x.XGetPixel(image, 0, 0)
                masks = (image.contents.red_mask, image.contents.green_mask,
                         image.contents.blue_mask)
            finally:
                x.XDestroyImage(image)
        finally:
            x.XCloseDisplay(dpy)
        return tuple((value & m) >> ((m & -m).bit_length() - 1) for m in masks)

    def send_client_message(self, display, window, message_type, data, to_root):
        """Sends a 32-bit client message about `window`: to the root window (a request
        to the window manager) or to the window itself (a WM_PROTOCOLS message)."""
        x = self.x
        dpy = x.XOpenDisplay(display.encode())
        if not dpy:
            raise RuntimeError(f"cannot open display {display}")
        try:
            ev = _XEvent()
            ev.xclient.type = _CLIENT_MESSAGE
            ev.xclient.send_event = 1
            ev.xclient.window = window
            ev.xclient.message_type = x.XInternAtom(dpy, message_type.encode(), 0)
            ev.xclient.format = 32
            for i, value in enumerate(data):
                if isinstance(value, str):
                    value = x.XInternAtom(dpy, value.encode(), 0)
                ev.xclient.data[i] = value
            if to_root:
                target = x.XDefaultRootWindow(dpy)
                mask = _SUBSTRUCTURE_NOTIFY | _SUBSTRUCTURE_REDIRECT
            else:
                target, mask = window, 0
            if not x.XSendEvent(dpy, target, 0, mask, ctypes.byref(ev)):
                raise RuntimeError("XSendEvent failed")
            x.XSync(dpy, 0)
        finally:
            x.XCloseDisplay(dpy)


# Every process a test starts carries this variable, naming the test's private folder, and
# passes it on to whatever it starts in turn, also to what detaches itself (a speech server
# spawned by the screen reader): so what a test left behind can be found by it.
RUN_MARK = "SRLATCH_TEST_RUN"


def _ancestors():
    pids, pid = set(), os.getpid()
    while pid > 1:
        pids.add(pid)
        try:
            with open(f"/proc/{pid}/stat") as f:
                pid = int(f.read().rsplit(")", 1)[1].split()[1])
        except (OSError, ValueError, IndexError):
            break
    return pids


def processes_with(entry, what=""):
    """[(pid, command line)] of the live processes whose environment holds `entry`
    ("NAME=value"; this process and its parents left out), optionally only those whose
    command line contains `what`."""
    needle = b"\0" + entry.encode() + b"\0"
    mine = _ancestors()
    found = []
    for pid in os.listdir("/proc"):
        if not pid.isdigit() or int(pid) in mine:
            continue
        try:
            with open(f"/proc/{pid}/environ", "rb") as f:
                environ = b"\0" + f.read() + b"\0"
            with open(f"/proc/{pid}/cmdline", "rb") as f:
                cmdline = f.read().replace(b"\0", b" ").decode(errors="replace").strip()
        except OSError:
            continue  # gone meanwhile, or not ours to read
        # A zombie has no command line: it is gone but for its parent's wait.
        if needle in environ and cmdline and what in cmdline:
            found.append((int(pid), cmdline))
    return found


def processes_marked(mark, what=""):
    """The processes of the run marked `mark` (see run_tests)."""
    return processes_with(f"{RUN_MARK}={mark}", what)


def _end_processes(found, grace=2.0):
    """SIGTERM to each (pid, command line) in `found`, then SIGKILL to those that ignore it."""
    def alive():
        return [pid for pid, _ in found if _live(pid)]

    for sig in (signal.SIGTERM, signal.SIGKILL):
        for pid in alive():
            with contextlib.suppress(ProcessLookupError, PermissionError):
                os.kill(pid, sig)
        deadline = time.monotonic() + grace
        while alive() and time.monotonic() < deadline:
            time.sleep(POLL)
        if not alive():
            return


def _live(pid):
    """Whether a process still runs (a zombie, waiting for its parent, does not)."""
    try:
        with open(f"/proc/{pid}/stat") as f:
            return f.read().rsplit(")", 1)[1].split()[0] != "Z"
    except OSError:
        return False


def kill_marked(what):
    """Ends the processes of this run whose command line contains `what` (a server that a
    program under test spawned and detached) and returns them."""
    found = processes_marked(os.environ[RUN_MARK], what)
    _end_processes(found)
    return found


# Processes that a run may leave to someone else: (pid, command line) -> bool. The Wine rig
# spares the service processes of a suite's shared Wine session this way.
SPARED = []


def sweep(mark):
    """The last step of a test's run: anything of its own still alive is a fault of the test
    (or of what it started) that would outlive it on someone's machine. It is ended and
    returned, so that the run can fail naming it."""
    left = [(pid, cmd) for pid, cmd in processes_marked(mark)
            if not any(spare(pid, cmd) for spare in SPARED)]
    _end_processes(left)
    return left


def _silent_null_sound(folder, env):
    """A speech server that speaks into nothing: its own configuration, with ALSA as the
    output and ALSA's default device the null device. Without it, speech waits on a sound
    server or card that a test machine may not have, and every utterance hangs. Its log
    (Desktop.speech_log) records each text as it arrives, for a test to wait on."""
    conf_dir = os.path.join(env["XDG_CONFIG_HOME"], "speech-dispatcher")
    os.makedirs(conf_dir, exist_ok=True)
    system = "/etc/speech-dispatcher/speechd.conf"
    base = ""
    if os.path.exists(system):
        with open(system) as f:
            base = f.read()
    os.makedirs(os.path.join(folder, "speechd-log"), exist_ok=True)
    with open(os.path.join(conf_dir, "speechd.conf"), "w") as f:
        f.write(base + f'\nAudioOutputMethod "alsa"\nLogLevel 5\nLogDir "{folder}/speechd-log"\n')
    alsa = os.path.join(folder, "alsa-null.conf")
    with open(alsa, "w") as f:
        f.write("pcm.!default { type null }\n")
    env["ALSA_CONFIG_PATH"] = alsa


class XServer:
    """A bare private X server (no window manager, no buses) that a test may kill under a
    running program: `with XServer() as x: ... x.kill()`."""

    def __init__(self):
        self.proc = None
        self.display = None

    def __enter__(self):
        self.proc, self.display = xdisplay.start_xvfb("1024x768")
        return self

    def __exit__(self, *exc):
        _stop(self.proc)
        return False

    def kill(self):
        """Ends the server at once, as a crash of the X server would."""
        self.proc.kill()
        self.proc.wait()

    def run(self, argv, timeout=TIMEOUT):
        done = subprocess.run(argv, env={**os.environ, "DISPLAY": self.display},
                              stdin=subprocess.DEVNULL, capture_output=True, timeout=timeout)
        return done.stdout.decode(errors="replace")

    def visible_window(self, name):
        """The id of a mapped window titled `name`, or None."""
        out = self.run(["xdotool", "search", "--onlyvisible", "--name", f"^{re.escape(name)}$"])
        ids = [int(w) for w in out.split()]
        return ids[0] if ids else None


class Desktop:
    """Xvfb + session bus + AT-SPI bus and registry + openbox, private to one test process."""

    def __init__(self):
        self._stack = contextlib.ExitStack()
        self.env = None
        self.display = None
        self._xlib = None

    # -- start and stop --

    def __enter__(self):
        # Children run in sessions of their own, out of reach of a terminal's Ctrl+C: stop
        # them also when this process is interrupted or terminated.
        atexit.register(self._stack.close)
        try:
            self._start()
        except BaseException:
            self._stack.close()
            raise
        return self

    def __exit__(self, *exc):
        self._stack.close()
        atexit.unregister(self._stack.close)
        return False

    def _spawn(self, argv, env, pass_fds=(), log=None):
        out = open(os.path.join(self.tmp, log or os.path.basename(argv[0]) + ".log"), "wb")
        self._stack.callback(out.close)
        proc = subprocess.Popen(argv, env=env, stdin=subprocess.DEVNULL, stdout=out,
                                stderr=subprocess.STDOUT, pass_fds=pass_fds, start_new_session=True)
        self._stack.callback(_stop, proc)
        return proc

    def _spawn_and_read(self, argv_for_fd, env, what):
        """Starts a child that tells something on a pipe (given the pipe's descriptor
        number) and returns the line it writes there."""
        r, w = os.pipe()
        try:
            try:
                self._spawn(argv_for_fd(w), env, pass_fds=(w,))
            finally:
                os.close(w)
            return xdisplay.read_line(r, what)
        finally:
            os.close(r)

    def _start(self):
        self.tmp = tempfile.mkdtemp(prefix="srlatch-e2e-")
        self._stack.callback(shutil.rmtree, self.tmp, True)
        runtime = os.path.join(self.tmp, "runtime")
        os.mkdir(runtime, 0o700)
        config = os.path.join(self.tmp, "config")
        os.mkdir(config)

        env = {k: v for k, v in os.environ.items()
               if not k.startswith(("DBUS_", "AT_SPI", "QT_", "XDG_", "WAYLAND", "GTK_"))}
        env.pop("DISPLAY", None)
        env.update(XDG_RUNTIME_DIR=runtime, XDG_CONFIG_HOME=config, GSETTINGS_BACKEND="memory",
                   NO_AT_BRIDGE="1", LC_ALL="C.UTF-8")
        _silent_null_sound(self.tmp, env)

        self._start_window_system(env)

        env["DBUS_SESSION_BUS_ADDRESS"] = self._spawn_and_read(
            lambda fd: ["dbus-daemon", "--session", "--nofork", "--nopidfile",
                        f"--print-address={fd}"], env, "the session bus address")

        from gi.repository import Gio, GLib  # Debian's python3-gi
        self._Gio, self._GLib = Gio, GLib

        session = self._bus(env["DBUS_SESSION_BUS_ADDRESS"])
        self._spawn(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"], env)
        wait_until(lambda: self._has_owner(session, "org.a11y.Bus"), "the accessibility bus")
        a11y_address = self._call(session, "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus",
                                  "GetAddress", None, "(s)")[0]
        env["AT_SPI_BUS_ADDRESS"] = a11y_address
        # Accessibility on for every program that asks the bus.
        self._call(session, "org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties",
                   "Set", GLib.Variant("(ssv)", ("org.a11y.Status", "IsEnabled",
                                                 GLib.Variant("b", True))), None)
        a11y = self._bus(a11y_address)
        self._spawn(["/usr/libexec/at-spi2-registryd"], env)
        wait_until(lambda: self._has_owner(a11y, "org.a11y.atspi.Registry"),
                   "the accessibility registry")
        session.close_sync(None)
        a11y.close_sync(None)

        self._wait_window_system(env)

        # This process talks to the same buses through pyatspi; libatspi reads these once.
        for k in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS"):
            os.environ[k] = env[k]
        # A Qt program given the accessibility bus's address this way joins that bus but
        # never shows up in the registry; it finds the bus through the session bus instead.
        env.pop("AT_SPI_BUS_ADDRESS")
        env.pop("NO_AT_BRIDGE")
        self.env = env
        self.input_env = {**env, "DISPLAY": self.screen_display}
        import pyatspi  # noqa: F401 - only after the buses are known
        self._xlib = _Xlib()

    def _start_xvfb(self, env, size="1024x768"):
        proc, display = xdisplay.start_xvfb(size, env=env, log=os.path.join(self.tmp, "Xvfb.log"))
        self._stack.callback(_stop, proc)
        return display

    def _start_window_system(self, env):
        self.display = self.screen_display = self._start_xvfb(env)
        env["DISPLAY"] = self.display
        # The window manager needs nothing from the buses: let it come up meanwhile.
        self._stack.callback(_stop, xdisplay.start_wm(self.display, env,
                                                      os.path.join(self.tmp, "openbox.log")))

    def _wait_window_system(self, env):
        wait_until(lambda: xdisplay.wm_ready(self.display, env), "openbox")

    def _bus(self, address):
        Gio = self._Gio
        flags = (Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
                 | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION)
        return Gio.DBusConnection.new_for_address_sync(address, flags, None, None)

    def _call(self, bus, dest, path, iface, method, args, reply):
        GLib = self._GLib
        result = bus.call_sync(dest, path, iface, method, args,
                               GLib.VariantType(reply) if reply else None,
                               self._Gio.DBusCallFlags.NONE, 5000, None)
        return result.unpack() if result is not None else None

    def _has_owner(self, bus, name):
        return self._call(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                          "org.freedesktop.DBus", "NameHasOwner", self._GLib.Variant("(s)", (name,)),
                          "(b)")[0]

    def speech_log(self):
        """What the speech server has logged so far (a screen reader's utterances arrive
        there as they are sent, unlike the reader's own log, which is written in blocks)."""
        path = os.path.join(self.tmp, "speechd-log", "speech-dispatcher.log")
        try:
            with open(path, errors="replace") as f:
                return f.read()
        except FileNotFoundError:
            return ""

    # -- the program under test --

    # What every program started here is given besides the desktop's own environment.
    program_env = {"QT_QPA_PLATFORM": "xcb"}

    def launch(self, exe, args=(), env=None):
        """Starts `exe` as a child on this desktop; use the result as a context manager so
        that the program is stopped even when the test fails. A variable given as None in
        `env` is taken out of the program's environment."""
        full = dict(self.env)
        full.update(self.program_env, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        full.update(env or {})
        full = {k: v for k, v in full.items() if v is not None}
        log = os.path.join(self.tmp, f"program-{time.monotonic_ns()}.log")
        out = open(log, "wb")
        try:
            proc = subprocess.Popen([*EMULATOR, exe, *args], env=full, stdin=subprocess.DEVNULL, stdout=out,
                                    stderr=subprocess.STDOUT, start_new_session=True)
        finally:
            out.close()
        return App(self, proc, log)

    # -- X tools --

    def run(self, argv, timeout=TIMEOUT, env=None):
        done = subprocess.run(argv, env=env or self.env, stdin=subprocess.DEVNULL,
                              capture_output=True, timeout=timeout)
        if done.returncode != 0:
            raise RuntimeError(f"{argv[0]} failed ({done.returncode}): "
                               f"{done.stderr.decode(errors='replace').strip()}")
        return done.stdout.decode()

    def _xprop(self, args, env=None):
        done = subprocess.run(["xprop", *args], env=env or self.env, capture_output=True,
                              timeout=TIMEOUT)
        return done.stdout.decode(errors="replace")

    def prop(self, window, name, fmt=None):
        """The values of a window property as a list of strings (numbers or quoted
        texts unquoted), or None when the window lacks it."""
        args = ["-id", str(window), "-notype", "-len", "100000000"]
        args += [fmt, name] if fmt else [name]
        out = self._xprop(args)
        m = re.match(rf"{re.escape(name)}\s*(=|:)\s*(.*)", out, re.S)
        if not m or m.group(1) == ":":
            return None
        return [v[1:-1] if v.startswith('"') else v
                for v in re.findall(r'"(?:[^"\\]|\\.)*"|[^,\s]+', m.group(2))]

    def client_windows(self):
        """The windows the window manager manages (the task list)."""
        out = self._xprop(["-root", "-notype", "_NET_CLIENT_LIST"])
        return [int(w, 16) for w in re.findall(r"0x[0-9a-fA-F]+", out)]

    def transient_for(self, window):
        """The window that `window` belongs to (WM_TRANSIENT_FOR), or None."""
        m = re.search(r"window id # (0x[0-9a-fA-F]+)",
                      self._xprop(["-id", str(window), "WM_TRANSIENT_FOR"]))
        return int(m.group(1), 16) if m else None

    def requested_place(self, window):
        """(x, y, width, height) that a window asks for in WM_NORMAL_HINTS, or None."""
        out = self._xprop(["-id", str(window), "WM_NORMAL_HINTS"])
        at = re.search(r"specified location: (-?\d+), (-?\d+)", out)
        size = re.search(r"specified size: (\d+) by (\d+)", out)
        return tuple(int(v) for v in at.groups() + size.groups()) if at and size else None

    def geometry(self, window):
        """(x, y, width, height) of a window's client area on the screen."""
        out = self.run(["xwininfo", "-id", str(window)])
        field = {k.strip(): v.strip() for k, v in re.findall(r"^\s*([^:\n]+):\s*(.*)$", out, re.M)}
        return (int(field["Absolute upper-left X"]), int(field["Absolute upper-left Y"]),
                int(field["Width"]), int(field["Height"]))

    def frame_extents(self, window):
        """(left, right, top, bottom) that the window manager's frame adds."""
        values = self.prop(window, "_NET_FRAME_EXTENTS")
        return tuple(int(v) for v in values) if values else None

    def icons(self, window):
        """[(width, height, pixels)] of _NET_WM_ICON, pixels as ARGB integers."""
        values = self.prop(window, "_NET_WM_ICON", "32c")
        if not values:
            return []
        numbers = [int(v, 0) for v in values]
        images, i = [], 0
        while i + 2 <= len(numbers):
            w, h = numbers[i], numbers[i + 1]
            images.append((w, h, numbers[i + 2:i + 2 + w * h]))
            i += 2 + w * h
        return images

    def pixel(self, x, y):
        """(red, green, blue) on the screen at x, y."""
        return self._xlib.pixel(self.screen_display, x, y)

    def active_window(self):
        """The window the window manager has made active (_NET_ACTIVE_WINDOW), or None."""
        m = re.search(r"window id # (0x[0-9a-fA-F]+)",
                      self._xprop(["-root", "_NET_ACTIVE_WINDOW"]))
        return int(m.group(1), 16) if m else None

    def close_by_keyboard(self, window):
        """Alt+F4, as a user closes the window in front. The window manager's binding closes
        the window it has made active, which on a loaded machine can lag behind the
        program's own focus: the keys wait until the window manager has `window` active."""
        wait_until(lambda: self.active_window() == window,
                   f"the window manager to make {window:#x} active")
        self.key("alt+F4")

    def close_window(self, window):
        """Asks the window manager to close a window, as a task bar or pager does."""
        self._xlib.send_client_message(self.display, window, "_NET_CLOSE_WINDOW", [0, 2],
                                       to_root=True)

    def delete_window(self, window):
        """Sends the window itself WM_DELETE_WINDOW, as a window manager's close box does."""
        self._xlib.send_client_message(self.display, window, "WM_PROTOCOLS",
                                       ["WM_DELETE_WINDOW", 0], to_root=False)

    # -- input --

    def _input(self, argv):
        # Real input comes through the X server that shows the screen (on a nested
        # compositor, its host).
        return self.run(argv, env=self.input_env)

    def key(self, *keys):
        self._input(["xdotool", "key", "--delay", "0", *keys])

    def type(self, text):
        # Characters outside the keymap need a remapped key each; at xdotool's default
        # speed the program sees some of them before the remap.
        delay = "12" if text.isascii() else "60"
        self._input(["xdotool", "type", "--delay", delay, "--", text])

    def move_pointer(self, x, y):
        # Not `mousemove --sync`: it can hang when the pointer is already there.
        self._input(["xdotool", "mousemove", str(x), str(y)])

        def there():
            out = self._input(["xdotool", "getmouselocation"])
            m = re.match(r"x:(-?\d+) y:(-?\d+)", out)
            return m and (int(m.group(1)), int(m.group(2))) == (x, y)

        wait_until(there, f"the pointer at {x},{y}")

    def click_at(self, x, y, button=1):
        self.move_pointer(x, y)
        self._input(["xdotool", "mousedown", str(button), "mouseup", str(button)])

    def screen_extents(self, accessible):
        """(x, y, width, height) of a widget on the screen, as the pointer reaches it."""
        return extents(accessible)

    def click(self, accessible):
        """Clicks the middle of a widget with the real mouse."""
        x, y, w, h = self.screen_extents(accessible)
        self.click_at(x + w // 2, y + h // 2)

    def replace_text(self, accessible, value):
        """Clicks into a box, selects all of it and types `value` over it."""
        self.click(accessible)
        # The keys must not reach the box that had the focus before.
        wait_until(lambda: has_focus(accessible), f"the focus in {accessible.name!r} after a click")
        self.key("ctrl+a")
        self.type(value) if value else self.key("BackSpace")

    def enter_text(self, box, value):
        """replace_text, then waits until the box shows `value`. A character outside the
        keymap is now and then lost in spite of the slow typing: such a text is typed
        again rather than failing a test about something else."""
        attempts = 1 if value.isascii() else 3
        for attempt in range(1, attempts + 1):
            self.replace_text(box, value)
            try:
                return wait_until(lambda: text(box) == value, f"{value!r} in {box.name!r}",
                                  TIMEOUT if attempt == attempts else 2.0)
            except Timeout:
                if attempt == attempts:
                    raise Timeout(f"typed {value!r} into {box.name!r}, which shows "
                                  f"{text(box)!r}") from None


class WestonDesktop(Desktop):
    """A Wayland session: weston with XWayland, nested on a private Xvfb that shows its
    screen and takes the real input, with the same buses as Desktop. X clients meet
    XWayland at `display`, Wayland clients the compositor at `wayland_display`; X tools
    (xprop, xwininfo) ask XWayland, input and pixels go through the host Xvfb."""

    # Nothing chosen for the program: it picks its window system as in a user's session.
    program_env = {}
    # The compositor's screen, at the host's top-left corner. The host is larger: weston
    # takes the pointer's position when it enters, and follows relative motion after.
    SCREEN = (1024, 768)
    HOST = "1100x800"

    def _start_window_system(self, env):
        self.screen_display = self._start_xvfb(env, self.HOST)
        # Weston's socket lives in the private XDG_RUNTIME_DIR: no other test sees it.
        self.wayland_display = "wayland-srlatch"
        self._weston_log = os.path.join(self.tmp, "weston.log")
        width, height = self.SCREEN
        self._spawn(["weston", "--backend=x11-backend.so", "--use-pixman", "--no-config",
                     f"--width={width}", f"--height={height}", "--idle-time=0", "--xwayland",
                     "--debug", f"--socket={self.wayland_display}",
                     f"--log={self._weston_log}"],
                    {**env, "DISPLAY": self.screen_display})
        self.display = wait_until(self._xwayland_display, "weston's XWayland")
        env.update(DISPLAY=self.display, WAYLAND_DISPLAY=self.wayland_display)

    def _xwayland_display(self):
        with open(self._weston_log, errors="replace") as f:
            m = re.search(r"xserver listening on display (:\d+)", f.read())
        return m and m.group(1)

    def _wait_window_system(self, env):
        # XWayland starts at its first client; weston's X window manager then marks the root.
        wait_until(lambda: "window id" in self._xprop(["-root", "_NET_SUPPORTING_WM_CHECK"], env),
                   "weston's X window manager")
        wait_until(lambda: any(s["title"] == "background" for s in self.surfaces(env)),
                   "weston's desktop")
        # The pointer leaves the compositor's window and comes back: from then on it is
        # where the host's pointer is.
        host = {**env, "DISPLAY": self.screen_display}
        width, height = self.SCREEN
        self.run(["xdotool", "mousemove", str(width + 20), str(height + 20)], env=host)
        self.run(["xdotool", "mousemove", str(width // 2), str(height // 2)], env=host)

    # -- what the compositor shows --

    def surfaces(self, env=None):
        """The views weston shows, topmost first: [{"role", "pid", "title", "box",
        "opaque"}], boxes as (x1, y1, x2, y2) on the screen, "opaque" None when not given."""
        out = self.run(["weston-debug", "scene-graph"], env=env)
        views = []
        for m in re.finditer(r"View \d+ \(role (?P<role>[^,]*), PID (?P<pid>\d+), surface ID \d+, "
                             r"(?P<desc>[^\n]*), 0x[0-9a-f]+\):\n(?P<body>(?:\t\t[^\n]*\n?)*)", out):
            desc = m.group("desc")
            # "top-level window 'Form1' of srlatch", "background for output screen0", ...
            title = re.match(r"top-level window '(.*)'", desc)
            box = re.search(r"position: \((-?\d+), (-?\d+)\) -> \((-?\d+), (-?\d+)\)",
                            m.group("body"))
            opaque = re.search(r"\[opaque: \((-?\d+), (-?\d+)\) -> \((-?\d+), (-?\d+)\)\]",
                               m.group("body"))
            views.append({
                "role": m.group("role"), "pid": int(m.group("pid")),
                "title": title.group(1) if title else (desc.split() or [""])[0],
                "box": tuple(int(v) for v in box.groups()) if box else None,
                "opaque": tuple(int(v) for v in opaque.groups()) if opaque else None,
            })
        return views

    def client_windows(self):
        # Weston's X window manager keeps no _NET_CLIENT_LIST: every mapped window with a
        # title (Qt's unmapped helper windows and weston's frames are left out).
        done = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "."],
                              env=self.env, capture_output=True, timeout=TIMEOUT)
        return [int(w) for w in done.stdout.decode().split()]

    def screen_extents(self, accessible):
        # Weston's X window manager moves a window's frame without telling the window
        # (no synthetic ConfigureNotify), so Qt keeps the place where the window was
        # reparented and the accessibility tree is off by the move: measured against the
        # real X window of the widget's top-level.
        x, y, w, h = extents(accessible)
        top = accessible
        while top.parent is not None and top.parent.getRoleName() != "application":
            top = top.parent
        for window in self.client_windows():
            if (self.prop(window, "_NET_WM_NAME") or [None])[0] == top.name:
                tx, ty, _, _ = extents(top)
                rx, ry, _, _ = self.geometry(window)
                return x + rx - tx, y + ry - ty, w, h
        return x, y, w, h

    def frame_corner(self, window):
        """The top-left corner of the frame that weston draws around an X window, where the
        light frame meets the darker shadow on the screen; weston keeps no
        _NET_FRAME_EXTENTS."""
        x, y, _w, h = self.geometry(window)

        def light(px, py):
            return min(self.pixel(px, py)) >= 180

        def last_light(px, py, dx, dy):
            if not light(px, py):
                # Not an assertion: right after the window maps, its frame may be still to come.
                raise LookupError(f"no frame at {px},{py} next to the window at {x},{y}")
            while light(px + dx, py + dy):
                px, py = px + dx, py + dy
            return px, py

        left, _ = last_light(x - 1, y + h // 2, -1, 0)
        # Up the frame's left side, clear of the title bar's own drawings.
        _, top = last_light(left + (x - left) // 2, y + h // 2, 0, -1)
        return left, top

    def title_bar_button(self, box, client_top):
        """The middle of the rightmost button on a title bar drawn by the program itself (a
        Wayland window's decoration): the last dark run from the right, halfway down the bar.
        `box` is the surface's (x1, y1, x2, y2), `client_top` where its client area begins."""
        x1, y1, x2, _ = box
        row = y1 + (client_top - y1) // 2
        px = x2 - 1
        while px > x1 and min(self.pixel(px, row)) >= 100:
            px -= 1
        end = px
        while px > x1 and min(self.pixel(px, row)) < 100:
            px -= 1
        if end <= x1:
            raise AssertionError(f"no button on the title bar of the surface at {box}")
        return (px + 1 + end) // 2, row

    def input_handled(self):
        """Returns once the compositor has handled the input sent so far: the pointer moves
        once more, along the panel, and the compositor's cursor is waited for there."""
        def cursor():
            return next(v["box"] for v in self.surfaces() if v["role"] == "wl_pointer-cursor")

        width, _ = self.SCREEN
        x1, _, _, _ = wait_until(cursor, "the compositor's cursor")
        spot = (width - 40, 8) if x1 < width - 100 else (width - 200, 8)
        self.move_pointer(*spot)

        def followed():
            # A cursor's hot spot lies within its image.
            x, y, x2, y2 = cursor()
            return x <= spot[0] < x2 and y <= spot[1] < y2

        wait_until(followed, "the compositor's cursor to follow the pointer")


class App:
    """The program under test, one run of it."""

    def __init__(self, desktop, proc, log):
        self.desktop = desktop
        self.proc = proc
        self.pid = proc.pid
        self._log = log
        self._root = None
        self.window = None  # its main X window, once waited for

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.stop()
        return False

    def stop(self):
        _stop(self.proc, grace=2.0)

    def output(self):
        with open(self._log, "rb") as f:
            return f.read().decode(errors="replace")

    def wait_exit(self, timeout=TIMEOUT):
        """The exit code, once the program has ended on its own."""
        try:
            return self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            raise Timeout(f"the program still runs after {timeout:.0f} s") from None

    def running(self):
        return self.proc.poll() is None

    # -- X --

    def windows(self, name=None):
        """The managed windows of this process, optionally only those with this title."""
        found = []
        for w in self.desktop.client_windows():
            pid = self.desktop.prop(w, "_NET_WM_PID")
            if pid and int(pid[0]) == self.pid:
                if name is None or (self.desktop.prop(w, "_NET_WM_NAME") or [None])[0] == name:
                    found.append(w)
        return found

    def wait_window(self, name, timeout=TIMEOUT):
        def one():
            self._check_alive()
            ws = self.windows(name)
            return ws[0] if ws else None

        return wait_until(one, f"a window titled {name!r}", timeout)

    def _check_alive(self):
        code = self.proc.poll()
        if code is not None:
            raise AssertionError(f"the program ended with code {code}: {self.output()}")

    # -- AT-SPI --

    def accessible(self, timeout=TIMEOUT):
        """The program's application object in the accessibility tree."""
        import pyatspi

        def find():
            self._check_alive()
            desktop = pyatspi.Registry.getDesktop(0)
            for i in range(desktop.childCount):
                a = desktop.getChildAtIndex(i)
                if a is not None and a.get_process_id() == self.pid:
                    return a
            return None

        if self._root is None:
            self._root = wait_until(find, "the program in the accessibility tree", timeout)
        return self._root

    def toplevels(self):
        root = self.accessible()
        return [root.getChildAtIndex(i) for i in range(root.childCount)]

    def toplevel(self, role=None, name=None, timeout=TIMEOUT):
        def find():
            self._check_alive()
            for t in self.toplevels():
                if t is not None and (role is None or t.getRoleName() == role) \
                        and (name is None or t.name == name):
                    return t
            return None

        return wait_until(find, f"a top-level {role!r} named {name!r}", timeout)

    def alerts(self):
        return [t for t in self.toplevels() if t is not None and t.getRoleName() == ROLE_ALERT]

    def control(self, name, role=None, within=None, timeout=TIMEOUT):
        """A widget by its accessible name (and role), in any top-level or in `within`."""
        def find():
            self._check_alive()
            roots = [within] if within is not None else self.toplevels()
            hits = [a for r in roots for a in descendants(r)
                    if a.name == name and (role is None or a.getRoleName() == role)]
            return hits[0] if hits else None

        return wait_until(find, f"a control named {name!r}", timeout)

    def focused(self):
        """The accessible object with the keyboard focus, or None."""
        import pyatspi
        # A container whose focus proxy has the focus reports it too (a dialog's button
        # box): the deepest one, last in depth-first order, is the widget itself.
        found = None
        for t in self.toplevels():
            for a in descendants(t):
                if a.getState().contains(pyatspi.STATE_FOCUSED):
                    found = a
        return found

    def focused_name(self):
        a = self.focused()
        return a.name if a is not None else None

    def wait_focus(self, name, timeout=TIMEOUT):
        wait_until(lambda: self.focused_name() == name, f"the focus on {name!r}", timeout)


def descendants(root):
    """root and everything beneath it, depth first."""
    out, todo = [], [root]
    while todo:
        a = todo.pop()
        if a is None:
            continue
        out.append(a)
        todo.extend(a.getChildAtIndex(i) for i in reversed(range(a.childCount)))
    return out


def has_focus(accessible):
    import pyatspi
    return accessible.getState().contains(pyatspi.STATE_FOCUSED)


def text(accessible):
    t = accessible.queryText()
    return t.getText(0, t.characterCount)


def set_text(accessible, value):
    """Sets a box's text through the accessibility interface (no keys)."""
    if not accessible.queryEditableText().setTextContents(value):
        raise RuntimeError(f"could not set the text of {accessible.name!r}")


def extents(accessible):
    """(x, y, width, height) of a widget on the screen."""
    import pyatspi
    e = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return e.x, e.y, e.width, e.height


EXECUTABLE = None  # the program under test, from the command line
# A command that runs a program built for another CPU, put in front of every program started
# (`--emulator "qemu-aarch64 -L /"`). qemu-user runs the program in its own process, so the
# window's _NET_WM_PID and the accessibility bus still name the child started here.
EMULATOR = []


def title_of(path):
    """The title a program shows for its file: the name without its last extension."""
    name = os.path.basename(path)
    return name.rsplit(".", 1)[0] if "." in name else name


class DesktopTest(unittest.TestCase):
    """Tests that share one private desktop per class and start the program per test."""

    desktop_class = Desktop

    @classmethod
    def setUpClass(cls):
        cls.desk = cls.enterClassContext(cls.desktop_class())

    def start(self, exe=None, args=(), wait_for=MAIN_TITLE, env=None):
        """Starts the program (or another executable) for this test; it is stopped when the
        test ends. Waits for its window titled `wait_for` unless that is None."""
        app = self.enterContext(self.desk.launch(exe or EXECUTABLE, args, env))
        if wait_for is not None:
            app.window = app.wait_window(wait_for)
        return app

    def copy_of_program(self, name):
        """A copy of the program under another file name, in a folder of its own."""
        folder = tempfile.mkdtemp(dir=self.desk.tmp)
        path = os.path.join(folder, name)
        shutil.copy2(EXECUTABLE, path)
        return path

    def assertExits(self, app, code, timeout=TIMEOUT):
        self.assertEqual(app.wait_exit(timeout), code, f"program output:\n{app.output()}")


def executable_from_argv():
    """Takes the executable's path from the command line (`test_x.py [--emulator CMD] <exe>
    [unittest options]`), leaving the rest for unittest. Exits with the skip code when this
    machine has no Xvfb."""
    global EMULATOR
    if len(sys.argv) >= 3 and sys.argv[1] == "--emulator":
        EMULATOR = shlex.split(sys.argv.pop(2))
        sys.argv.pop(1)
        if not EMULATOR or shutil.which(EMULATOR[0]) is None:
            sys.exit(f"emulator not found: {EMULATOR!r}")
    if len(sys.argv) < 2 or sys.argv[1].startswith("-"):
        sys.exit(f"usage: {sys.argv[0]} [--emulator CMD] <path-to-executable> [unittest options]")
    exe = os.path.abspath(sys.argv.pop(1))
    if not os.access(exe, os.X_OK):
        sys.exit(f"{exe}: not an executable")
    if shutil.which("Xvfb") is None:
        print("Xvfb is not installed: skipping the end-to-end tests")
        sys.exit(SKIP_CODE)
    return exe


class _OutOfTime(KeyboardInterrupt):
    pass


def _out_of_time(signum, frame):
    raise _OutOfTime(f"the test ran out of its {os.environ.get('SRLATCH_TEST_BUDGET')} s")


def run_tests(argv=None):
    """Runs this file's tests so that nothing they start outlives them, however the run ends:
    passed, failed, interrupted (Ctrl+C, SIGTERM) or out of time. Every process started from
    here carries a mark of this run; what still carries it at the end is ended, and the run
    fails naming it. SRLATCH_TEST_BUDGET (seconds) ends the run in time for its own clean-up,
    before the test runner's timeout kills this process and leaves its children behind."""
    mark = f"{os.getpid()}-{time.time_ns()}"
    os.environ[RUN_MARK] = mark
    # A terminated run stops at once, as after Ctrl+C, and tears its desktop down.
    signal.signal(signal.SIGTERM, signal.default_int_handler)
    budget = int(os.environ.get("SRLATCH_TEST_BUDGET", "0") or 0)
    if budget > 0:
        signal.signal(signal.SIGALRM, _out_of_time)
        signal.alarm(budget)

    def check():
        signal.alarm(0)
        left = sweep(mark)
        if left:
            print("FAIL: still running at the end of the tests, now ended:", file=sys.stderr)
            for pid, cmd in left:
                print(f"  {pid} {cmd[:300]}", file=sys.stderr)
        return not left

    # atexit: also after an interrupt, once the desktops' own clean-ups (registered later,
    # run earlier) have stopped what they started.
    atexit.register(check)
    # warnings=False keeps the filters above (unittest would reset them).
    result = unittest.main(argv=argv, verbosity=2, warnings=False, exit=False).result
    atexit.unregister(check)
    clean = check()
    sys.exit(0 if result.wasSuccessful() and clean else 1)


def main():
    global EXECUTABLE
    EXECUTABLE = executable_from_argv()
    run_tests()


def _end_leftovers(argv):
    """`rig.py end-leftovers NAME=value`: for a clean-up step outside Python (the Wine
    session's): waits a moment for the processes whose environment holds NAME=value to end
    on their own, then ends those still there, names them and exits 1."""
    (entry,) = argv
    deadline = time.monotonic() + 3.0
    while processes_with(entry) and time.monotonic() < deadline:
        time.sleep(POLL)
    left = processes_with(entry)
    _end_processes(left)
    for pid, cmd in left:
        print(f"still running, now ended: {pid} {cmd[:300]}", file=sys.stderr)
    sys.exit(1 if left else 0)


if __name__ == "__main__":
    if sys.argv[1:2] == ["end-leftovers"]:
        _end_leftovers(sys.argv[2:])
    sys.exit("usage: rig.py end-leftovers NAME=value")
