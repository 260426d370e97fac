"""The Windows installer under Wine, judged by the files and registry entries it leaves
(Wine's msiexec exit codes prove little: 0 does not mean it ran, and 1603 reaches us as 67):
install, the Start-menu shortcut, the Add/Remove Programs entry, the installed program's
window from the shortcut, the same version again, an upgrade to a higher version, the older
one refused over it, and an uninstall that leaves nothing.

    /usr/bin/python3 test_msi.py MSI VERSION -- CMAKE [BUILDMSI_ARGS...] BUILDMSI_SCRIPT

The higher version and a rebuild of the same version are made with the build's own
build_msi.cmake and arguments (the ones after --).
"""

import glob
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "wine"))
import wine_rig  # noqa: E402

ARGS = sys.argv[1:]
UNINSTALL = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall"
PRODUCTS = r"HKCR\Installer\Products"
SHORTCUT_KEY = r"HKLM\Software\srlatch"
INSTALLED = ("srlatch.exe", "README.txt", "LICENSE")


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


class Installer(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        missing = wine_rig.tools_missing()
        if missing:
            raise unittest.SkipTest("missing: " + " ".join(missing))
        cls.msi, cls.version = ARGS[0], ARGS[1]
        cls.rebuild = ARGS[3:]
        cls.tmp = tempfile.mkdtemp(prefix="srlatch-msi-test-")
        major, minor, patch = map(int, cls.version.split("."))
        cls.higher_version = "%d.%d.%d" % (major, minor, patch + 1)
        cls.higher = cls.build(cls.higher_version, "higher")
        cls.rebuilt = cls.build(cls.version, "rebuilt")
        cls.desk = wine_rig.WineDesktop().__enter__()
        cls.prefix = cls.desk.env["WINEPREFIX"]
        cls.folder = os.path.join(cls.prefix, "drive_c", "Program Files", "srlatch")

    @classmethod
    def tearDownClass(cls):
        # whatever a failed step left installed is taken away, so that the suite's prefix
        # stays as it was
        for msi in (cls.higher, cls.msi):
            cls.desk.wine("msiexec", "/x", windows_path(msi), "/qn")
        cls.desk.__exit__(None, None, None)
        shutil.rmtree(cls.tmp, True)

    @classmethod
    def build(cls, version, tag):
        cmake, args, script = cls.rebuild[0], cls.rebuild[1:-1], cls.rebuild[-1]
        out = os.path.join(cls.tmp, "srlatch-%s-%s.msi" % (version, tag))
        subprocess.run([cmake, *args, "-DVERSION=" + version, "-DSTAGE=" + os.path.join(cls.tmp, tag),
                        "-DOUTPUT=" + out, "-P", script], check=True, capture_output=True)
        return out

    # -- what Wine shows of the installation --

    def msiexec(self, *args):
        self.desk.wine("msiexec", *args, "/qn")
        # the registry and files are written by the installer service: wait for its end
        self.desk.wine("cmd", "/c", "exit", "0")

    def registry(self, root, name_value):
        """{key: {value: data}} of the keys under `root` whose `name_value` is srlatch."""
        done = subprocess.run(["wine", "reg", "query", root, "/s"], env=self.desk.env,
                              stdin=subprocess.DEVNULL, capture_output=True, timeout=wine_rig.TIMEOUT)
        keys, key = {}, None
        for line in done.stdout.decode(errors="replace").splitlines():
            if line.startswith("HKEY_"):
                key = line.strip()
                keys[key] = {}
            elif key and line.startswith("    "):
                parts = line.strip().split(None, 2)
                if len(parts) >= 2:
                    keys[key][parts[0]] = parts[2] if len(parts) == 3 else ""
        return {k: v for k, v in keys.items() if v.get(name_value) == "srlatch"}

    def entries(self):
        """The Add/Remove Programs entries of srlatch."""
        return self.registry(UNINSTALL, "DisplayName")

    def product_icon(self):
        """Where the installer's registration of the product keeps its icon; Add/Remove
        Programs shows that one."""
        products = self.registry(PRODUCTS, "ProductName")
        icons = [p.get("ProductIcon", "") for p in products.values()]
        return icons[0] if len(icons) == 1 else None

    def prefix_path(self, windows):
        drive, rest = windows.split(":", 1)
        self.assertEqual(drive.upper(), "C")
        return os.path.join(self.prefix, "drive_c", *rest.strip("\\").split("\\"))

    def key_exists(self, key):
        return subprocess.run(["wine", "reg", "query", key], env=self.desk.env, stdin=subprocess.DEVNULL,
                              capture_output=True, timeout=wine_rig.TIMEOUT).returncode == 0

    def shortcuts(self):
        # Windows puts an all-users shortcut under ProgramData; Wine into the user's menu
        drive = os.path.join(self.prefix, "drive_c")
        return (glob.glob(os.path.join(drive, "ProgramData", "Microsoft", "Windows", "Start Menu",
                                       "Programs", "srlatch.lnk"))
                + glob.glob(os.path.join(drive, "users", "*", "AppData", "Roaming", "Microsoft", "Windows",
                                         "Start Menu", "Programs", "srlatch.lnk")))

    def installed_files(self):
        return sorted(os.listdir(self.folder)) if os.path.isdir(self.folder) else []

    def assert_installed(self, version):
        entries = self.entries()
        self.assertEqual(len(entries), 1, "one Add/Remove Programs entry: %s" % list(entries))
        entry = next(iter(entries.values()))
        self.assertEqual(entry.get("DisplayVersion"), version)
        self.assertEqual(entry.get("Publisher"), "srlatch developers")
        self.assertTrue(entry.get("HelpLink", "").startswith("http"), entry)
        icon = self.product_icon()
        self.assertTrue(icon, "the product is registered with an icon")
        with open(self.prefix_path(icon), "rb") as f:
            self.assertEqual(f.read(4), b"\0\0\1\0", "the icon %s is an icon file" % icon)
        self.assertEqual(self.installed_files(), sorted(INSTALLED))
        self.assertEqual(len(self.shortcuts()), 1, "one Start-menu shortcut")
        return next(iter(entries))

    def same_file(self, installed, built):
        with open(os.path.join(self.folder, installed), "rb") as a, open(built, "rb") as b:
            return a.read() == b.read()

    # -- the test: one life of the package, in order --

    def test_install_reinstall_upgrade_downgrade_uninstall(self):
        self.assertEqual(self.entries(), {}, "the prefix starts without srlatch")

        self.msiexec("/i", windows_path(self.msi))
        first_key = self.assert_installed(self.version)
        exe = os.path.join(self.tmp, "built.exe")
        subprocess.run(["msiextract", "-C", os.path.join(self.tmp, "x"), self.msi], check=True,
                       capture_output=True)
        shutil.copy(os.path.join(self.tmp, "x", "srlatch", "srlatch.exe"), exe)
        self.assertTrue(self.same_file("srlatch.exe", exe), "the installed program is the package's")

        with self.subTest("the shortcut starts the installed program"):
            # start.exe opens the shortcut through the shell and does not wait for the
            # program it starts: the window is found by its title
            self.assertEqual(self.desk.wine("start", "/unix", self.shortcuts()[0]), 0)
            title = wine_rig.rig.MAIN_TITLE
            form = wine_rig.wait_until(lambda: (self.desk.find_windows(title) or [None])[0],
                                       "the installed program's window")
            self.desk.focus(form)
            self.desk.key("alt+F4")
            wine_rig.wait_until(lambda: not self.desk.viewable(form), "the window to go")

        with self.subTest("a rebuild of the same version reinstalls in place"):
            os.remove(os.path.join(self.folder, "README.txt"))
            self.msiexec("/i", windows_path(self.rebuilt), "REINSTALL=ALL", "REINSTALLMODE=vamus")
            self.assertEqual(self.assert_installed(self.version), first_key)

        with self.subTest("a higher version replaces it"):
            self.msiexec("/i", windows_path(self.higher))
            key = self.assert_installed(self.higher_version)
            self.assertNotEqual(key, first_key, "the higher version has a ProductCode of its own")

        with self.subTest("the older version is refused over the higher"):
            self.msiexec("/i", windows_path(self.msi))
            self.assertEqual(self.assert_installed(self.higher_version), key)

        with self.subTest("uninstall leaves nothing"):
            self.msiexec("/x", windows_path(self.higher))
            self.assertEqual(self.entries(), {})
            self.assertEqual(self.registry(PRODUCTS, "ProductName"), {}, "the product is unregistered")
            self.assertFalse(os.path.exists(self.folder), "the program folder is gone: %s" % self.installed_files())
            self.assertEqual(self.shortcuts(), [])
            self.assertFalse(self.key_exists(SHORTCUT_KEY), "the shortcut's registry key is gone")


if __name__ == "__main__":
    if len(ARGS) < 5 or ARGS[2] != "--":
        sys.exit(__doc__)
    unittest.main(argv=sys.argv[:1])
