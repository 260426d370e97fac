#!/usr/bin/python3
"""Packs files into a zip that is the same bytes wherever it is made: entries in the order
given, each with mode 644 and one time, no owner, no extra fields (no access or change times).

  zip_files.py ZIP EPOCH_SECONDS FOLDER NAME...

NAME is a path below FOLDER, stored as it is written.
"""

import sys
import time
import zipfile


def main(out, epoch, folder, names):
    # a zip entry's time is a calendar one, to two seconds, and none before 1980
    stamp = time.gmtime(max(int(epoch), 315532800))[:6]
    with zipfile.ZipFile(out, "w") as z:
        for name in names:
            info = zipfile.ZipInfo(name, stamp)
            info.compress_type = zipfile.ZIP_DEFLATED
            info.create_system = 3  # Unix, so that the mode below is read
            info.external_attr = 0o100644 << 16
            with open("%s/%s" % (folder, name), "rb") as f:
                z.writestr(info, f.read(), compresslevel=9)


if __name__ == "__main__":
    if len(sys.argv) < 5:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:])
