#!/usr/bin/python3
"""Checks the Windows installer's tables without Windows or Wine (msitools: msiinfo, msidump,
msiextract):

  1. a per-machine x64 package: ALLUSERS 1, the x64 template, 64-bit components, the program
     folder under ProgramFiles64Folder;
  2. name, version and publisher; the fixed UpgradeCode of the .wxs; the Add/Remove Programs
     icon and help link;
  3. the files: srlatch.exe, README.txt and LICENSE, byte for byte the given ones, the program
     stripped; the icon byte for byte mainicon.ico;
  4. the Start-menu shortcut: not advertised (its target is the installed file, not a
     feature), in a component of its own whose key path is a registry value;
  5. the upgrade rules: an older version is removed, a newer one is detected and refuses the
     install with a message; the same version is neither;
  6. the ProductCode: the same for two builds of one version, another for another version
     (rebuilt with build_msi.cmake and the arguments after --); with SOURCE_DATE_EPOCH set, two
     builds of one version in other time zones and umasks are the same bytes, with that time
     as "Created", and another version has another package code.

The CTest test packaging_msi; by hand: msi_test.py MSI VERSION WXS EXE README LICENSE ICON -- CMAKE [BUILDMSI_ARGS...] SCRIPT
"""

import os
import re
import subprocess
import sys
import tempfile

import windows_resources_test as resources  # the check printer, beside the other Windows checks

check, tool = resources.check, resources.tool


def read_tables(msi, folder):
    """{table: [row dicts]} from msidump's .idt files (tab-separated, three header lines)."""
    # run inside the folder: msidump writes the streams (Icon/...) below the current one
    subprocess.run([tool("msidump"), "-t", os.path.abspath(msi)], cwd=folder, check=True, capture_output=True)
    tables = {}
    for name in os.listdir(folder):
        if not name.endswith(".idt"):
            continue
        with open(os.path.join(folder, name), encoding="utf-8", errors="replace", newline="") as f:
            lines = f.read().replace("\r\n", "\n").split("\n")
        columns = lines[0].split("\t")
        tables[name[:-4]] = [dict(zip(columns, l.split("\t"))) for l in lines[3:] if l]
    return tables


def properties(tables):
    return {r["Property"]: r["Value"] for r in tables.get("Property", [])}


def summary(msi):
    # msiinfo shows the times in the local zone
    out = subprocess.run([tool("msiinfo"), "suminfo", msi], check=True, capture_output=True, text=True,
                         env=dict(os.environ, TZ="UTC")).stdout
    return dict(l.split(": ", 1) for l in out.splitlines() if ": " in l)


def same_bytes(a, b):
    with open(a, "rb") as fa, open(b, "rb") as fb:
        return fa.read() == fb.read()


def has_symbols(exe):
    out = subprocess.run([tool("x86_64-w64-mingw32-objdump"), "-t", exe], capture_output=True, text=True).stdout
    return "no symbols" not in out and re.search(r"^\[\s*\d+\]", out, re.M) is not None


def check_package(msi, version, wxs, files, tmp):
    exe, readme, licence, icon = files
    dump = os.path.join(tmp, "dump")
    os.mkdir(dump)
    tables = read_tables(msi, dump)
    props = properties(tables)
    info = summary(msi)
    upgrade_code = re.search(r'UpgradeCode="([0-9A-Fa-f-]+)"', open(wxs).read()).group(1).upper()

    print("package %s" % msi)
    check(info.get("Template") == "x64;1033", "an x64 package (template %r)" % info.get("Template"))
    check(props.get("ALLUSERS") == "1", "installs per machine (ALLUSERS 1)")
    check(props.get("ProductName") == "srlatch", "product name srlatch")
    check(props.get("ProductVersion") == version, "product version %s (%s)" % (version, props.get("ProductVersion")))
    check(props.get("Manufacturer") == "srlatch developers", "publisher srlatch developers")
    check(props.get("UpgradeCode") == "{%s}" % upgrade_code, "the UpgradeCode of the .wxs")
    check(re.fullmatch(r"https?://\S+", props.get("ARPHELPLINK", "")) is not None,
          "a help link in Add/Remove Programs (%s)" % props.get("ARPHELPLINK"))
    icons = {r["Name"]: r["Data"] for r in tables.get("Icon", [])}
    arp_icon = props.get("ARPPRODUCTICON")
    check(arp_icon in icons, "the Add/Remove Programs icon is in the Icon table")
    icon_file = os.path.join(dump, "Icon", icons.get(arp_icon, "-"))
    check(os.path.isfile(icon_file) and same_bytes(icon_file, icon), "that icon is mainicon.ico byte for byte")

    dirs = {r["Directory"]: r for r in tables.get("Directory", [])}
    install = dirs.get("INSTALLDIR", {})
    check(install.get("Directory_Parent") == "ProgramFiles64Folder" and install.get("DefaultDir") == "srlatch",
          "installs into Program Files\\srlatch (64-bit)")
    components = {r["Component"]: r for r in tables.get("Component", [])}
    check(components and all(int(c["Attributes"]) & 256 for c in components.values()),
          "every component is 64-bit")

    print("files")
    file_rows = {r["FileName"]: r for r in tables.get("File", [])}
    check(sorted(file_rows) == ["LICENSE", "README.txt", "srlatch.exe"], "the files are %s" % " ".join(sorted(file_rows)))
    check(all(components.get(r["Component_"], {}).get("Directory_") == "INSTALLDIR" for r in file_rows.values()),
          "all of them into the program folder")
    out = os.path.join(tmp, "extracted")
    subprocess.run([tool("msiextract"), "-C", out, msi], check=True, capture_output=True)
    for name, source in (("srlatch.exe", exe), ("README.txt", readme), ("LICENSE", licence)):
        path = os.path.join(out, "srlatch", name)
        check(os.path.isfile(path) and same_bytes(path, source), "%s is %s byte for byte" % (name, source))
    check(not has_symbols(exe), "srlatch.exe is stripped")

    print("shortcut")
    shortcuts = tables.get("Shortcut", [])
    check(len(shortcuts) == 1, "one shortcut")
    for s in shortcuts[:1]:
        check(s["Directory_"] == "ProgramMenuFolder" and s["Name"] == "srlatch", "srlatch in the Start menu")
        # an advertised shortcut names a Feature as its target
        check(s["Target"] == "[INSTALLDIR]srlatch.exe", "not advertised: it points at the installed srlatch.exe")
        check(s["Icon_"] == arp_icon, "with the program's icon")
        own = components.get(s["Component_"], {})
        registry = {r["Registry"]: r for r in tables.get("Registry", [])}
        key = registry.get(own.get("KeyPath"))
        check(int(own.get("Attributes", "0")) & 4 and key is not None and key["Root"] == "2",
              "its component's key path is a registry value under HKLM")
        check(not any(r["Component_"] == s["Component_"] for r in file_rows.values()),
              "and holds no file")

    print("upgrades")
    rows = tables.get("Upgrade", [])
    check(all(r["UpgradeCode"] == "{%s}" % upgrade_code for r in rows), "the rows name the UpgradeCode")
    older = [r for r in rows if r["VersionMax"] == version and not r["VersionMin"]]
    newer = [r for r in rows if r["VersionMin"] == version and not r["VersionMax"]]
    # attribute bits: 2 only detect, 256 min inclusive, 512 max inclusive
    check(len(older) == 1 and not int(older[0]["Attributes"]) & (2 | 512),
          "an older version is found and removed; the same one is not")
    check(len(newer) == 1 and int(newer[0]["Attributes"]) & 2 and not int(newer[0]["Attributes"]) & 256,
          "a newer version is only detected; the same one is not")
    sequence = {r["Action"] for r in tables.get("InstallExecuteSequence", [])}
    check("RemoveExistingProducts" in sequence, "the install removes what it replaces")
    if newer:
        prop = newer[0]["ActionProperty"]
        conditions = [r["Condition"] for r in tables.get("LaunchCondition", [])]
        check("NOT %s" % prop in conditions, "a newer version found stops the install")
    return props.get("ProductCode")


def rebuild_msi(rebuild, version, tmp, tag, env=None, umask=None):
    """Builds the installer of VERSION again; returns its path and ProductCode."""
    cmake, args, script = rebuild[0], rebuild[1:-1], rebuild[-1]
    out = os.path.join(tmp, "%s.msi" % tag)
    old = os.umask(umask) if umask is not None else None
    try:
        subprocess.run([cmake, *args, "-DVERSION=%s" % version, "-DSTAGE=%s" % os.path.join(tmp, tag + "-stage"),
                        "-DOUTPUT=%s" % out, "-P", script], check=True, capture_output=True,
                       env=dict(os.environ, **(env or {})))
    finally:
        if old is not None:
            os.umask(old)
    with tempfile.TemporaryDirectory(dir=tmp) as dump:
        return out, properties(read_tables(out, dump)).get("ProductCode")


def main(argv):
    if "--" not in argv or argv.index("--") != 7:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    msi, version, wxs, *files = argv[:7]
    rebuild = argv[8:]
    with tempfile.TemporaryDirectory(prefix="srlatch-msi-") as tmp:
        code = check_package(msi, version, wxs, files, tmp)
        print("product code %s" % code)
        check(re.fullmatch(r"\{[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\}", code or "") is not None, "a GUID")
        major, minor, patch = map(int, version.split("."))
        _, again = rebuild_msi(rebuild, version, tmp, "again")
        _, other = rebuild_msi(rebuild, "%d.%d.%d" % (major, minor, patch + 1), tmp, "other")
        check(again == code, "a rebuild of %s has the same ProductCode" % version)
        check(other not in (None, code), "another version has another ProductCode (%s)" % other)

        print("the same bytes")
        epoch = "1700000000"  # 2023-11-14 22:13:20 UTC
        first, _ = rebuild_msi(rebuild, version, tmp, "utc", {"SOURCE_DATE_EPOCH": epoch, "TZ": "UTC"}, 0o022)
        second, _ = rebuild_msi(rebuild, version, tmp, "tokyo", {"SOURCE_DATE_EPOCH": epoch, "TZ": "Asia/Tokyo"},
                                0o002)
        check(same_bytes(first, second), "two builds of %s in two zones and umasks are the same bytes" % version)
        times = summary(first)
        check(times.get("Created") == times.get("Last saved") == "Tue Nov 14 22:13:20 2023",
              "created and saved at SOURCE_DATE_EPOCH (%s)" % times.get("Created"))
        newer, _ = rebuild_msi(rebuild, "%d.%d.%d" % (major, minor, patch + 1), tmp, "newer",
                               {"SOURCE_DATE_EPOCH": epoch})
        codes = [summary(m).get("Revision number (UUID)") for m in (first, newer)]
        check(None not in codes and codes[0] != codes[1], "another version has another package code")
    return resources.verdict("msi_test")


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
