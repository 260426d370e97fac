#!/usr/bin/python3
"""Checks the Windows resources of srlatch without a Windows machine.

  1. mainicon.ico: icotool lists exactly six 32-bit images, 256 128 64 48 32 16 in that order;
     the 256 image is stored as PNG, the others as 32-bit bitmaps followed by their 1-bit mask.
  2. srlatch.manifest: well-formed UTF-8 XML (xmllint), with the assembly identity, the
     common-controls 6 dependency and the asInvoker execution level.
  3. srlatch.rc: compiled with the MinGW resource compiler, both to a .res (parsed here: the
     icon group MAINICON pointing at the six icons, and manifest 1 of type 24 holding the
     manifest file byte for byte) and to a COFF object, the form a MinGW link takes.

Needs icotool (icoutils), x86_64-w64-mingw32-windres (binutils-mingw-w64-x86-64), xmllint
(libxml2-utils) and cpp. Exits 0 when everything holds, 1 when any check fails.
The CTest test packaging_windows_resources; by hand: windows_resources_test.py [RESOURCES_DIR]
"""

import os
import shutil
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

SIZES = (256, 128, 64, 48, 32, 16)
PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"
RT_ICON, RT_GROUP_ICON, RT_MANIFEST = 3, 14, 24
ASM_V1 = "urn:schemas-microsoft-com:asm.v1"
ASM_V3 = "urn:schemas-microsoft-com:asm.v3"

failures = []


def check(condition, what):
    print(("  ok    " if condition else "  FAIL  ") + what)
    if not condition:
        failures.append(what)
    return condition


def verdict(program):
    """The exit code of a check script: 1 after any failed check, 0 when all passed."""
    if failures:
        print("%s: %d check(s) failed" % (program, len(failures)))
        return 1
    print("%s: all checks passed" % program)
    return 0


def tool(name):
    path = shutil.which(name)
    if not path:
        print("windows_resources_test: %s not found" % name, file=sys.stderr)
        sys.exit(1)
    return path


# ----------------------------------------------------------------------------------------


def ico_images(data):
    """Returns [(width, height, planes, bpp, payload)] from an .ico file's directory."""
    reserved, kind, count = struct.unpack_from("<HHH", data, 0)
    if reserved != 0 or kind != 1:
        return None
    out = []
    for i in range(count):
        w, h, colours, _, planes, bpp, size, offset = struct.unpack_from("<BBBBHHII", data, 6 + 16 * i)
        out.append((w or 256, h or 256, planes, bpp, data[offset : offset + size]))
    return out


def check_icon(ico):
    print("icon %s" % ico)
    listing = subprocess.run([tool("icotool"), "-l", ico], capture_output=True, text=True)
    expected = [
        "--icon --index=%d --width=%d --height=%d --bit-depth=32 --palette-size=0" % (i + 1, s, s) for i, s in enumerate(SIZES)
    ]
    lines = listing.stdout.split("\n")
    lines = [l for l in lines if l.strip()]
    for l in lines:
        print("        " + l)
    check(listing.returncode == 0 and lines == expected, "icotool -l lists six 32-bit images: 256 128 64 48 32 16")

    with open(ico, "rb") as f:
        images = ico_images(f.read())
    if not check(images is not None and len(images) == len(SIZES), "icon directory holds six images"):
        return None
    for (w, h, planes, bpp, payload), size in zip(images, SIZES):
        if size == 256:
            check(payload.startswith(PNG_SIGNATURE), "256 image is stored as PNG")
            # IHDR: width, height, bit depth 8, colour type 6 (RGBA)
            ok = payload[12:16] == b"IHDR" and struct.unpack_from(">IIBB", payload, 16) == (256, 256, 8, 6)
            check(ok, "256 PNG is 256x256 RGBA, 8 bits per channel")
            continue
        header = struct.unpack_from("<IiiHH", payload, 0) if len(payload) >= 16 else None
        mask_row = ((size + 31) // 32) * 4
        ok = (
            not payload.startswith(PNG_SIGNATURE)
            and header == (40, size, 2 * size, 1, 32)
            and planes == 1
            and bpp == 32
            and len(payload) == 40 + size * size * 4 + mask_row * size
        )
        check(ok, "%d image is a 32-bit bitmap, one plane, with its 1-bit mask" % size)
    return images


# ----------------------------------------------------------------------------------------


def check_manifest(path):
    print("manifest %s" % path)
    lint = subprocess.run([tool("xmllint"), "--noout", path], capture_output=True, text=True)
    check(lint.returncode == 0, "xmllint --noout: well-formed" + ("" if lint.returncode == 0 else ": " + lint.stderr.strip()))
    with open(path, "rb") as f:
        raw = f.read()
    try:
        raw.decode("utf-8")
        utf8 = True
    except UnicodeDecodeError:
        utf8 = False
    check(utf8 and raw.startswith(b'<?xml version="1.0" encoding="UTF-8"'), "UTF-8, declared as such")
    try:
        root = ET.fromstring(raw)
    except ET.ParseError as e:
        check(False, "parses: %s" % e)
        return

    def attrs(element, want, what):
        got = {k: element.get(k) for k in want}
        check(got == want, "%s %s" % (what, " ".join('%s="%s"' % kv for kv in want.items())))

    check(root.tag == "{%s}assembly" % ASM_V1, "root is assembly in %s" % ASM_V1)
    check(root.get("manifestVersion") == "1.0", 'manifestVersion="1.0"')
    children = [c.tag for c in root]
    order = ["{%s}assemblyIdentity" % ASM_V1, "{%s}description" % ASM_V1, "{%s}dependency" % ASM_V1, "{%s}trustInfo" % ASM_V3]
    if not check(children == order, "children in order: assemblyIdentity, description, dependency, trustInfo (asm.v3)"):
        return
    identity, description, dependency, trust = list(root)
    attrs(identity, {"version": "1.0.0.0", "processorArchitecture": "*", "name": "CompanyName.ProductName.YourApp", "type": "win32"}, "assemblyIdentity")
    check(description.text == "Your application description here.", "description text")
    dep = dependency.find("{%s}dependentAssembly/{%s}assemblyIdentity" % (ASM_V1, ASM_V1))
    if check(dep is not None, "dependency/dependentAssembly/assemblyIdentity present"):
        attrs(
            dep,
            {
                "type": "win32",
                "name": "Microsoft.Windows.Common-Controls",
                "version": "6.0.0.0",
                "processorArchitecture": "*",
                "publicKeyToken": "6595b64144ccf1df",
                "language": "*",
            },
            "dependency",
        )
    level = trust.find("{v3}security/{v3}requestedPrivileges/{v3}requestedExecutionLevel".replace("v3", ASM_V3))
    if check(level is not None, "trustInfo/security/requestedPrivileges/requestedExecutionLevel present"):
        attrs(level, {"level": "asInvoker", "uiAccess": "false"}, "requestedExecutionLevel")


# ----------------------------------------------------------------------------------------


def res_entries(data):
    """Parses a Win32 .res file into [(type, name, language, payload)]; names are str or int."""

    def ident(pos):
        if struct.unpack_from("<H", data, pos)[0] == 0xFFFF:
            return struct.unpack_from("<H", data, pos + 2)[0], pos + 4
        end = pos
        while struct.unpack_from("<H", data, end)[0] != 0:
            end += 2
        return data[pos:end].decode("utf-16-le"), end + 2

    out = []
    pos = 0
    while pos + 8 <= len(data):
        data_size, header_size = struct.unpack_from("<II", data, pos)
        rtype, p = ident(pos + 8)
        name, p = ident(p)
        p = (p + 3) & ~3
        _, _, language = struct.unpack_from("<IHH", data, p)
        body = data[pos + header_size : pos + header_size + data_size]
        if not (data_size == 0 and rtype == 0):  # the leading empty entry
            out.append((rtype, name, language, body))
        pos = (pos + header_size + data_size + 3) & ~3
    return out


def check_rc(resdir, images, manifest_path):
    rc = os.path.join(resdir, "srlatch.rc")
    print("resource script %s" % rc)
    windres = tool("x86_64-w64-mingw32-windres")
    cpp = tool("cpp")
    with tempfile.TemporaryDirectory(prefix="srlatch-rc-") as tmp:
        base = [windres, "--preprocessor=" + cpp, "--preprocessor-arg=-xc", "-I", resdir, "-i", rc]
        res = os.path.join(tmp, "srlatch.res")
        run = subprocess.run(base + ["-O", "res", "-o", res], capture_output=True, text=True)
        if not check(run.returncode == 0, "windres compiles it to .res" + ("" if run.returncode == 0 else ": " + run.stderr.strip())):
            return
        obj = os.path.join(tmp, "srlatch.res.o")
        run = subprocess.run(base + ["-O", "coff", "-o", obj], capture_output=True, text=True)
        check(run.returncode == 0, "windres compiles it to a COFF object" + ("" if run.returncode == 0 else ": " + run.stderr.strip()))
        if run.returncode == 0:
            dump = subprocess.run([tool("x86_64-w64-mingw32-objdump"), "-h", obj], capture_output=True, text=True).stdout
            check(".rsrc" in dump, "the object has a .rsrc section")

        with open(res, "rb") as f:
            entries = res_entries(f.read())
    for rtype, name, language, body in entries:
        print("        type %-4s name %-10s lang 0x%04x  %6d bytes" % (rtype, name, language, len(body)))

    groups = [e for e in entries if e[0] == RT_GROUP_ICON]
    check(len(groups) == 1 and groups[0][1] == "MAINICON", "one icon group, named MAINICON")
    icons = {e[1]: e[3] for e in entries if e[0] == RT_ICON}
    if groups and images:
        body = groups[0][3]
        reserved, kind, count = struct.unpack_from("<HHH", body, 0)
        ok = reserved == 0 and kind == 1 and count == len(SIZES)
        for i, size in enumerate(SIZES):
            if not ok:
                break
            w, h, _, _, planes, bpp, nbytes, icon_id = struct.unpack_from("<BBBBHHIH", body, 6 + 14 * i)
            payload = images[i][4]
            ok = (w or 256, h or 256, planes, bpp) == (size, size, 1, 32) and icons.get(icon_id) == payload and nbytes == len(payload)
        check(ok, "MAINICON lists 256 128 64 48 32 16, each icon the ico's image byte for byte")
    manifests = [e for e in entries if e[0] == RT_MANIFEST]
    with open(manifest_path, "rb") as f:
        manifest = f.read()
    check(len(manifests) == 1 and manifests[0][1] == 1 and manifests[0][3] == manifest, "manifest 1 of type 24 is srlatch.manifest byte for byte")


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    resdir = os.path.abspath(argv[0]) if argv else os.path.join(here, "..", "..", "resources")
    images = check_icon(os.path.join(resdir, "mainicon.ico"))
    manifest = os.path.join(resdir, "srlatch.manifest")
    check_manifest(manifest)
    check_rc(resdir, images, manifest)
    return verdict("windows_resources_test")


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
