#!/usr/bin/python3
"""Checks a built srlatch.exe without a Windows machine.

  1. It is a 64-bit Windows GUI program that imports only DLLs of the system (objdump -p):
     no MinGW runtime DLL beside it; with ASLR (high entropy) and NX, and no link time.
  2. Its resources (wrestool -l, icoutils): the icon group MAINICON with six images in the
     order 256 128 64 48 32 16, each the image of mainicon.ico byte for byte; the manifest as
     resource 1 of type 24, byte for byte srlatch.manifest; RCDATA "TFORM1", byte for byte
     tform1.layout.
  3. Its size once stripped, which must stay under --max-size bytes (1 MiB by default).

Needs x86_64-w64-mingw32-objdump and -strip (binutils-mingw-w64-x86-64) and wrestool.
The CTest test packaging_windows_exe; by hand: windows_exe_test.py [--max-size BYTES] EXE [RESOURCES_DIR]
"""

import argparse
import os
import re
import struct
import subprocess
import sys
import tempfile

import windows_resources_test as resources  # the icon file's reader and the check printer

HERE = os.path.dirname(os.path.abspath(__file__))
check, tool, SIZES = resources.check, resources.tool, resources.SIZES

RT_ICON, RT_RCDATA, RT_GROUP_ICON, RT_MANIFEST = 3, 10, 14, 24

# What every Windows since 7 has in System32; the C runtime comes as msvcrt.dll.
SYSTEM_DLLS = {
    "kernel32.dll", "user32.dll", "gdi32.dll", "comctl32.dll", "comdlg32.dll", "advapi32.dll",
    "shell32.dll", "shlwapi.dll", "ole32.dll", "oleaut32.dll", "uxtheme.dll", "dwmapi.dll",
    "imm32.dll", "msvcrt.dll", "ntdll.dll", "version.dll", "winmm.dll", "ws2_32.dll",
    "bcrypt.dll", "crypt32.dll", "secur32.dll", "uiautomationcore.dll", "msimg32.dll", "oleacc.dll",
}


def is_system_dll(name):
    name = name.lower()
    return name in SYSTEM_DLLS or name.startswith(("api-ms-win-", "ext-ms-win-"))


def check_imports(exe):
    print("program %s" % exe)
    # (objdump shows the header's time in the local zone)
    dump = subprocess.run([tool("x86_64-w64-mingw32-objdump"), "-p", exe], capture_output=True, text=True,
                          env=dict(os.environ, TZ="UTC"))
    if not check(dump.returncode == 0, "objdump -p reads it" + ("" if dump.returncode == 0 else ": " + dump.stderr.strip())):
        return
    check(re.search(r"^Magic\s+020b\s+\(PE32\+\)", dump.stdout, re.M) is not None, "a 64-bit (PE32+) executable")
    check(re.search(r"^Subsystem\s+00000002\s+\(Windows GUI\)", dump.stdout, re.M) is not None, "a GUI program (no console)")
    # the loader's protections: address space layout randomisation (in all 64 bits) and no
    # execution from data pages
    flags = re.search(r"^DllCharacteristics\s+[0-9a-f]+\n((?:\t+\S+\n)*)", dump.stdout, re.M)
    flags = set(flags.group(1).split()) if flags else set()
    check({"DYNAMIC_BASE", "HIGH_ENTROPY_VA", "NX_COMPAT"} <= flags,
          "DYNAMIC_BASE, HIGH_ENTROPY_VA and NX_COMPAT (%s)" % " ".join(sorted(flags)))
    # a link time in the header would make every build of the same source another file
    stamp = re.search(r"^Time/Date\s+(.*)$", dump.stdout, re.M)
    check(stamp is not None and stamp.group(1).strip() == "Thu Jan  1 00:00:00 1970",
          "no link time in the PE header (%s)" % (stamp.group(1).strip() if stamp else "none"))
    dlls = re.findall(r"DLL Name:\s*(\S+)", dump.stdout)
    print("        imports " + " ".join(dlls))
    foreign = [d for d in dlls if not is_system_dll(d)]
    check(dlls and not foreign, "imports only system DLLs" + (": not %s" % " ".join(foreign) if foreign else ""))


def wrestool(exe, *args):
    run = subprocess.run([tool("wrestool"), *args, exe], capture_output=True)
    return run.returncode, run.stdout


def resource(exe, rtype, name):
    """The raw bytes of one resource, or None."""
    code, data = wrestool(exe, "-x", "--raw", "--type=%s" % rtype, "--name=%s" % name)
    return data if code == 0 and data else None


def check_resources(exe, resdir):
    code, listing = wrestool(exe, "-l")
    lines = [l for l in listing.decode(errors="replace").split("\n") if l.strip()]
    for l in lines:
        print("        " + l)
    if not check(code == 0 and lines, "wrestool -l lists its resources"):
        return
    # --type=14 --name='MAINICON' --language=1033 [type=group_icon offset=0x... size=104]
    listed = set()
    for l in lines:
        t = re.search(r"--type=(\d+)", l)
        n = re.search(r"--name=(?:'([^']*)'|(\d+))", l)
        if t and n:
            listed.add((int(t.group(1)), n.group(1) if n.group(1) is not None else int(n.group(2))))
    check((RT_GROUP_ICON, "MAINICON") in listed, "lists the icon group MAINICON")
    check((RT_MANIFEST, 1) in listed, "lists manifest 1 of type 24")
    check((RT_RCDATA, "TFORM1") in listed, "lists RCDATA TFORM1")

    with open(os.path.join(resdir, "mainicon.ico"), "rb") as f:
        images = resources.ico_images(f.read())
    group = resource(exe, RT_GROUP_ICON, "MAINICON")
    ok = group is not None and len(group) >= 6
    if ok:
        reserved, kind, count = struct.unpack_from("<HHH", group, 0)
        ok = reserved == 0 and kind == 1 and count == len(SIZES) and len(group) >= 6 + 14 * count
    order = []
    if ok:
        for i, size in enumerate(SIZES):
            w, h, _, _, planes, bpp, nbytes, icon_id = struct.unpack_from("<BBBBHHIH", group, 6 + 14 * i)
            order.append(w or 256)
            payload = images[i][4]
            ok = ok and (w or 256, h or 256, bpp) == (size, size, 32) and nbytes == len(payload) \
                and resource(exe, RT_ICON, icon_id) == payload
    print("        MAINICON sizes %s" % " ".join(map(str, order)))
    check(ok, "MAINICON holds six images 256 128 64 48 32 16, each mainicon.ico's byte for byte")

    for rtype, name, filename in ((RT_MANIFEST, 1, "srlatch.manifest"), (RT_RCDATA, "TFORM1", "tform1.layout")):
        path = os.path.join(resdir, filename)
        want = open(path, "rb").read() if os.path.exists(path) else None
        got = resource(exe, rtype, name)
        check(want is not None and got == want,
              "resource %s of type %d is %s byte for byte" % (name, rtype, filename)
              + ("" if want is not None else " (%s is missing)" % path))


def check_size(exe, limit):
    with tempfile.TemporaryDirectory(prefix="srlatch-exe-") as tmp:
        stripped = os.path.join(tmp, "stripped.exe")
        run = subprocess.run([tool("x86_64-w64-mingw32-strip"), "-o", stripped, exe], capture_output=True, text=True)
        if not check(run.returncode == 0, "strip works on it" + ("" if run.returncode == 0 else ": " + run.stderr.strip())):
            return
        size = os.path.getsize(stripped)
    print("        size %d bytes, %d bytes stripped" % (os.path.getsize(exe), size))
    check(size <= limit, "stripped size %d KiB is at most %d KiB" % (size // 1024, limit // 1024))


def main(argv):
    parser = argparse.ArgumentParser(description="Checks a built srlatch.exe.")
    parser.add_argument("--max-size", type=int, default=1 << 20, help="largest stripped size in bytes")
    parser.add_argument("exe")
    parser.add_argument("resources", nargs="?", default=os.path.join(HERE, "..", "..", "resources"))
    args = parser.parse_args(argv)
    if not os.path.isfile(args.exe):
        print("windows_exe_test: %s: no such file" % args.exe, file=sys.stderr)
        return 1
    check_imports(args.exe)
    check_resources(args.exe, os.path.abspath(args.resources))
    check_size(args.exe, args.max_size)
    return resources.verdict("windows_exe_test")


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
