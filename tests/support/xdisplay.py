#!/usr/bin/python3
"""A private X server (Xvfb) for the tests, the benchmark and the scripts, started one way.

From Python (tests/e2e/rig.py, bench/startup/run):

    proc, display = start_xvfb("1024x768", env=env, log=path)
    wm = start_wm(display, env=env, log=path)
    ... wait until wm_ready(display, env) ...
    stop(wm); stop(proc)

From a shell script:

    xdisplay.py run [--size WxH] [--wm] [--log-dir DIR] -- CMD [ARGS...]
        runs CMD with DISPLAY set on a server of its own (under openbox with --wm, which is
        up before CMD starts), stops everything it started when CMD ends, also when this
        command is interrupted or terminated, and exits with CMD's code (128+N when CMD
        was ended by signal N). CMD runs in a process group of its own, which is what
        such a signal is passed on to: it is not the terminal's foreground group, so it
        must not read from the terminal. Without --log-dir the servers' output is kept
        in a temporary folder and shown only when they fail to start.

    xdisplay.py start [--size WxH] [--log FILE]
        starts a server that outlives this command, in a session of its own, and prints
        "DISPLAY PID" (":5 12345"); whoever called it stops it by that pid.

Xvfb picks a free display number itself and tells it on a pipe, so parallel runs never
collide and no lock files are raced for.
"""

import argparse
import contextlib
import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

TIMEOUT = 10.0  # seconds; only reached when something is wrong
END_GRACE = 5.0  # seconds that `run` gives CMD to end when asked to
POLL = 0.02
DEFAULT_SIZE = "1024x768"


class StartError(RuntimeError):
    pass


def xvfb_argv(fd, size=DEFAULT_SIZE):
    """Xvfb's command line, telling its display number on descriptor `fd`."""
    return ["Xvfb", "-displayfd", str(fd), "-screen", "0", f"{size}x24", "-nolisten", "tcp",
            "-noreset"]


def _output(log):
    """stdout/stderr for a server: appended to the file `log`, or thrown away."""
    return open(log, "ab") if log else subprocess.DEVNULL


def read_line(fd, what, timeout=TIMEOUT):
    """Reads what a child writes on a pipe until a newline (Xvfb's display number, a bus
    daemon's address); StartError when it says nothing in time."""
    data = b""
    deadline = time.monotonic() + timeout
    while not data.endswith(b"\n"):
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([fd], [], [], left)[0]:
            raise StartError(f"timed out after {timeout:.0f} s waiting for {what}")
        chunk = os.read(fd, 4096)
        if not chunk:
            raise StartError(f"{what}: the process ended without an answer")
        data += chunk
    return data.decode().strip()


def start_xvfb(size=DEFAULT_SIZE, env=None, log=None, timeout=TIMEOUT):
    """Starts Xvfb in a session of its own (out of reach of a terminal's Ctrl+C, and of
    whatever group its starter is stopped with) and returns (process, ":N") once it
    accepts clients. `env` is the server's environment (this process's when None); `log`
    a file for its output. A server that does not come up is stopped, and StartError
    raised."""
    r, w = os.pipe()
    try:
        out = _output(log)
        try:
            proc = subprocess.Popen(xvfb_argv(w, size), env=env, stdin=subprocess.DEVNULL,
                                    stdout=out, stderr=subprocess.STDOUT, pass_fds=(w,),
                                    start_new_session=True)
        except OSError as e:
            raise StartError(f"cannot start Xvfb: {e}") from e
        finally:
            os.close(w)
            if out is not subprocess.DEVNULL:
                out.close()
        try:
            number = read_line(r, "Xvfb's display number", timeout)
        except BaseException:
            stop(proc)
            raise
        if not number.isdigit():
            stop(proc)
            raise StartError(f"Xvfb told {number!r} for its display number")
        return proc, ":" + number
    finally:
        os.close(r)


def start_wm(display, env=None, log=None):
    """Starts openbox on `display` in a session of its own and returns the process; it is
    ready once wm_ready() says so (it needs nothing else, so callers may start other
    things meanwhile)."""
    out = _output(log)
    try:
        return subprocess.Popen(["openbox", "--sm-disable"],
                                env={**(os.environ if env is None else env), "DISPLAY": display},
                                stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.STDOUT,
                                start_new_session=True)
    except OSError as e:
        raise StartError(f"cannot start openbox: {e}") from e
    finally:
        if out is not subprocess.DEVNULL:
            out.close()


def wm_ready(display, env=None):
    """Whether a window manager has marked the root window of `display` as managed."""
    done = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"],
                          env={**(os.environ if env is None else env), "DISPLAY": display},
                          stdin=subprocess.DEVNULL, capture_output=True, timeout=TIMEOUT)
    return b"window id" in done.stdout


def wait_wm(display, wm, env=None, timeout=TIMEOUT):
    """Waits until the window manager `wm` (a process from start_wm) manages `display`."""
    deadline = time.monotonic() + timeout
    while not wm_ready(display, env):
        if wm.poll() is not None:
            raise StartError(f"openbox ended at start ({wm.returncode})")
        if time.monotonic() > deadline:
            raise StartError(f"timed out after {timeout:.0f} s waiting for openbox")
        time.sleep(POLL)


def stop(proc, grace=3.0):
    """Stops a process started in a session of its own, then whatever it left behind in
    its process group. It is asked first, so that it can stop what it started itself (the
    accessibility bus launcher stops and reaps its bus daemon)."""
    if proc.poll() is None:
        proc.terminate()
        try:
            proc.wait(grace)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()
    # The group outlives its leader only while some member is left.
    with contextlib.suppress(ProcessLookupError, PermissionError):
        os.killpg(proc.pid, signal.SIGKILL)


# --- the command line ---

def _show_logs(folder):
    for name in sorted(os.listdir(folder)):
        with open(os.path.join(folder, name), errors="replace") as f:
            text = f.read().strip()
        if text:
            print(f"--- {name}\n{text}", file=sys.stderr)


def _signal_group(proc, sig):
    with contextlib.suppress(ProcessLookupError, PermissionError):
        os.killpg(proc.pid, sig)


def _run(args):
    """`run`: CMD on a private server; returns the exit code for this command."""
    if shutil.which(args.cmd[0]) is None and not os.access(args.cmd[0], os.X_OK):
        print(f"xdisplay: {args.cmd[0]}: command not found", file=sys.stderr)
        return 127
    logs = args.log_dir or tempfile.mkdtemp(prefix="srlatch-xdisplay-")
    os.makedirs(logs, exist_ok=True)
    started = []  # servers, in order of start
    child = None
    ending = []  # the signals that asked this command to end

    def on_signal(signum, frame):
        ending.append(signum)  # passed on to CMD by the loop below

    ends = (signal.SIGTERM, signal.SIGINT, signal.SIGHUP)
    for sig in ends:
        signal.signal(sig, on_signal)
    try:
        # A signal only takes note (the servers are never left half-started and
        # unrecorded); one that comes while they start takes effect once they are up.
        try:
            proc, display = start_xvfb(args.size, log=os.path.join(logs, "xvfb.log"))
            started.append(proc)
            if args.wm:
                wm = start_wm(display, log=os.path.join(logs, "openbox.log"))
                started.append(wm)
                wait_wm(display, wm)
        except StartError as e:
            _show_logs(logs)
            print(f"xdisplay: {e}", file=sys.stderr)
            return 125
        if ending:
            return 128 + ending[0]
        # CMD runs in a process group of its own, which is given every signal that asks
        # this command to end (a terminal's Ctrl+C reaches only this command's group), and
        # is killed if it is still there a while after: the servers do not wait on it.
        child = subprocess.Popen(args.cmd, env={**os.environ, "DISPLAY": display},
                                 process_group=0)
        passed_on, deadline = 0, None
        while True:
            while passed_on < len(ending):
                _signal_group(child, ending[passed_on])
                passed_on += 1
                deadline = deadline or time.monotonic() + END_GRACE
            try:
                code = child.wait(0.1)
                break
            except subprocess.TimeoutExpired:
                if deadline and time.monotonic() > deadline:
                    _signal_group(child, signal.SIGKILL)
        if ending:
            _signal_group(child, signal.SIGKILL)  # what CMD's own clean-up left
        return 128 - code if code < 0 else code
    finally:
        # No second signal interrupts the clean-up.
        for sig in ends:
            signal.signal(sig, signal.SIG_IGN)
        for proc in reversed(started):
            stop(proc)
        if not args.log_dir:
            shutil.rmtree(logs, ignore_errors=True)


def _start(args):
    """`start`: a server left running; prints "DISPLAY PID"."""
    try:
        proc, display = start_xvfb(args.size, log=args.log)
    except StartError as e:
        print(f"xdisplay: {e}" + (f" (see {args.log})" if args.log else ""), file=sys.stderr)
        return 125
    print(display, proc.pid, flush=True)
    return 0


def _size(text):
    w, _, h = text.partition("x")
    if not (w.isdigit() and h.isdigit() and int(w) > 0 and int(h) > 0):
        raise argparse.ArgumentTypeError(f"not a size WxH: {text!r}")
    return text


def main(argv=None):
    ap = argparse.ArgumentParser(prog="xdisplay.py", description=__doc__.split("\n\n")[0])
    sub = ap.add_subparsers(dest="mode", required=True)
    run = sub.add_parser("run", help="run a command on a private X server")
    run.add_argument("--size", type=_size, default=DEFAULT_SIZE, help="screen size WxH")
    run.add_argument("--wm", action="store_true", help="under openbox")
    run.add_argument("--log-dir", help="keep xvfb.log (and openbox.log) in this folder")
    run.add_argument("cmd", nargs=argparse.REMAINDER, help="-- CMD [ARGS...]")
    start = sub.add_parser("start", help="start a server that outlives this command")
    start.add_argument("--size", type=_size, default=DEFAULT_SIZE, help="screen size WxH")
    start.add_argument("--log", help="append the server's output to this file")
    args = ap.parse_args(argv)
    if args.mode == "run":
        if args.cmd[:1] == ["--"]:
            args.cmd = args.cmd[1:]
        if not args.cmd:
            ap.error("run: no command given (run [options] -- CMD [ARGS...])")
        return _run(args)
    return _start(args)


if __name__ == "__main__":
    sys.exit(main())
