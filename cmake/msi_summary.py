#!/usr/bin/python3
"""Sets an installer's package code and its "Created" and "Last saved" times in place.

wixl draws a new package code for every build and writes the build's clock time as both
times; with these set from the installer's contents and the source's time, the same files
make the same installer. The summary information is a property set in the stream
"\\x05SummaryInformation" of the compound file; the new values have the old ones' sizes, so
the stream is rewritten where it lies and nothing else in the file moves.

  msi_summary.py MSI PACKAGE_CODE EPOCH_SECONDS
"""

import struct
import sys

FREE, END_OF_CHAIN = 0xFFFFFFFF, 0xFFFFFFFE
STREAM = "\x05SummaryInformation"
PID_REVNUMBER, PID_CREATE_DTM, PID_LASTSAVE_DTM = 9, 12, 13
VT_LPSTR, VT_FILETIME = 30, 64


class CompoundFile:
    def __init__(self, data):
        self.data = data
        if data[:8] != b"\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1":
            raise ValueError("not a compound file")
        self.sector = 1 << struct.unpack_from("<H", data, 0x1E)[0]
        self.mini_sector = 1 << struct.unpack_from("<H", data, 0x20)[0]
        (n_fat, first_dir, _, self.cutoff, first_minifat, _, first_difat,
         n_difat) = struct.unpack_from("<8I", data, 0x2C)
        fat_sectors = list(struct.unpack_from("<109I", data, 0x4C))
        sector = first_difat
        for _ in range(n_difat):
            entries = struct.unpack_from("<%dI" % (self.sector // 4), data, self.offset(sector))
            fat_sectors += entries[:-1]
            sector = entries[-1]
        self.fat = []
        for s in fat_sectors[:n_fat]:
            self.fat += struct.unpack_from("<%dI" % (self.sector // 4), data, self.offset(s))
        self.minifat = []
        for s in self.chain(first_minifat):
            self.minifat += struct.unpack_from("<%dI" % (self.sector // 4), data, self.offset(s))
        self.entries = []
        for s in self.chain(first_dir):
            for i in range(self.sector // 128):
                e = self.offset(s) + 128 * i
                length = struct.unpack_from("<H", data, e + 64)[0]
                name = data[e:e + max(length - 2, 0)].decode("utf-16-le")
                start, size = struct.unpack_from("<IQ", data, e + 116)
                self.entries.append((name, start, size))
        self.mini_stream = self.chain(self.entries[0][1])

    def offset(self, sector):
        return (sector + 1) * self.sector

    def chain(self, sector):
        sectors = []
        while sector not in (END_OF_CHAIN, FREE):
            sectors.append(sector)
            sector = self.fat[sector]
        return sectors

    def stream_offsets(self, name):
        """The file offset of every byte of the stream NAME."""
        for entry, start, size in self.entries:
            if entry != name:
                continue
            if size >= self.cutoff:
                return [self.offset(s) + i for s in self.chain(start) for i in range(self.sector)][:size]
            offsets = []
            sector = start
            while sector not in (END_OF_CHAIN, FREE):
                for i in range(self.mini_sector):
                    at = sector * self.mini_sector + i
                    offsets.append(self.offset(self.mini_stream[at // self.sector]) + at % self.sector)
                sector = self.minifat[sector]
            return offsets[:size]
        raise ValueError("no stream %r" % name)


def main(path, code, epoch):
    with open(path, "rb") as f:
        data = bytearray(f.read())
    offsets = CompoundFile(data).stream_offsets(STREAM)
    stream = bytearray(data[o] for o in offsets)
    section = struct.unpack_from("<I", stream, 44)[0]
    count = struct.unpack_from("<I", stream, section + 4)[0]
    filetime = (int(epoch) + 11644473600) * 10000000
    code = ("{%s}" % code.strip("{}").upper()).encode("ascii") + b"\0"
    done = set()
    for i in range(count):
        pid, at = struct.unpack_from("<II", stream, section + 8 + 8 * i)
        at += section
        kind = struct.unpack_from("<I", stream, at)[0]
        if pid in (PID_CREATE_DTM, PID_LASTSAVE_DTM) and kind == VT_FILETIME:
            struct.pack_into("<Q", stream, at + 4, filetime)
            done.add(pid)
        elif pid == PID_REVNUMBER and kind == VT_LPSTR:
            if struct.unpack_from("<I", stream, at + 4)[0] != len(code):
                raise ValueError("the package code is not a GUID of the usual length")
            stream[at + 8:at + 8 + len(code)] = code
            done.add(pid)
    if done != {PID_REVNUMBER, PID_CREATE_DTM, PID_LASTSAVE_DTM}:
        raise ValueError("the summary information lacks a package code or a time")
    for o, b in zip(offsets, stream):
        data[o] = b
    with open(path, "wb") as f:
        f.write(data)


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    main(*sys.argv[1:])
