#!/usr/bin/python3
"""Makes the Windows zip with cpack into a scratch folder and checks what it holds: the
named files at the top of one folder named after the zip, as a user unpacks it. A file given
as NAME=PATH must be PATH byte for byte (the program: the one the installer carries too).

The CTest test packaging_windows_zip:
  windows_zip_test.py --cpack CPACK --config CPackConfig.cmake --name NAME FILE[=PATH]...
"""

import argparse
import os
import subprocess
import sys
import tempfile
import zipfile


def main(argv):
    parser = argparse.ArgumentParser(description="Checks the Windows zip.")
    parser.add_argument("--cpack", required=True)
    parser.add_argument("--config", required=True)
    parser.add_argument("--name", required=True, help="the zip's name without .zip")
    parser.add_argument("files", nargs="+")
    args = parser.parse_args(argv)
    with tempfile.TemporaryDirectory(prefix="srlatch-zip-") as tmp:
        run = subprocess.run([args.cpack, "-G", "ZIP", "--config", args.config, "-B", tmp],
                             capture_output=True, text=True)
        if run.returncode != 0:
            print(run.stdout + run.stderr)
            print("windows_zip_test: cpack failed")
            return 1
        path = os.path.join(tmp, args.name + ".zip")
        if not os.path.isfile(path):
            print("windows_zip_test: no %s; cpack wrote %s" % (path, os.listdir(tmp)))
            return 1
        with zipfile.ZipFile(path) as z:
            listing = z.namelist()
            contents = {name: z.read(name) for name in listing if not name.endswith("/")}
    print("%s.zip: %s" % (args.name, " ".join(listing)))
    wanted = dict(f.partition("=")[::2] for f in args.files)
    missing = [f for f in wanted if "%s/%s" % (args.name, f) not in listing]
    if missing:
        print("windows_zip_test: the zip lacks %s" % " ".join(missing))
        return 1
    for name, source in wanted.items():
        if source:
            with open(source, "rb") as f:
                if contents["%s/%s" % (args.name, name)] != f.read():
                    print("windows_zip_test: %s in the zip is not %s byte for byte" % (name, source))
                    return 1
    print("windows_zip_test: the zip holds %s" % " ".join(wanted))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
