#!/usr/bin/python3
"""In a cross build, every other registered test must be a program for the other CPU started
through the emulator. A host program slipping in (a toolchain file not applied, a stale build
folder) would pass and prove nothing about the other CPU.

The CTest test cross_every_test_emulated:
  emulated_test.py --ctest CTEST --build DIR --emulator qemu-aarch64 --machine "ARM aarch64" --self NAME
"""

import argparse
import json
import os
import subprocess
import sys


def main(argv):
    parser = argparse.ArgumentParser(description="Checks that every test runs under the emulator.")
    parser.add_argument("--ctest", required=True)
    parser.add_argument("--build", required=True)
    parser.add_argument("--emulator", required=True, help="the emulator program's name")
    parser.add_argument("--machine", required=True, help="what `file` says of a program for the CPU")
    parser.add_argument("--self", required=True, help="this test's own name, left out")
    args = parser.parse_args(argv)

    listing = subprocess.run([args.ctest, "--test-dir", args.build, "--show-only=json-v1"],
                             capture_output=True, text=True)
    if listing.returncode != 0:
        print(listing.stderr)
        return "emulated_test: ctest cannot list the tests"
    tests = [t for t in json.loads(listing.stdout)["tests"] if t["name"] != args.self]
    if not tests:
        return "emulated_test: no other test registered"
    failures = 0
    for t in tests:
        cmd = t.get("command") or []
        if not cmd or not os.path.basename(cmd[0]).startswith(args.emulator):
            print("FAIL  %s is not run under %s: %s" % (t["name"], args.emulator, cmd))
            failures += 1
            continue
        i = 1
        while i < len(cmd) and cmd[i].startswith("-"):
            i += 2  # the emulator options used here all take a value
        if i >= len(cmd):
            print("FAIL  %s has no program after the emulator" % t["name"])
            failures += 1
            continue
        description = subprocess.run(["file", "-L", cmd[i]], capture_output=True, text=True).stdout
        ok = args.machine in description
        print("%s  %s: %s" % ("ok  " if ok else "FAIL", t["name"], description.strip()))
        failures += not ok
    if failures:
        return "emulated_test: %d of %d tests not run as %s programs" % (failures, len(tests), args.machine)
    print("emulated_test: all %d tests run as %s programs under %s" % (len(tests), args.machine, args.emulator))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
