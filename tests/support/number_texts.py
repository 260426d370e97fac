#!/usr/bin/env python3
"""Decodes a number-text table (id TAB text, the text in the notation "..." + rep("c",N), with
the escapes \\\\ \\" \\t; lines starting with # are comments) into one file per text.
   number_texts.py TABLE[.gz] OUTDIR [STRIDE]   (every STRIDE-th text; default every one)"""
import gzip, hashlib, pathlib, re, sys

TOKEN = re.compile(r'\s*(?:"((?:[^"\\]|\\.)*)"|rep\("((?:[^"\\]|\\.)*)",(\d+)\))\s*(\+|$)')


def unescape(body):
    return re.sub(r'\\(.)', lambda m: {"t": "\t"}.get(m.group(1), m.group(1)), body)


def decode(notation):
    out, pos = [], 0
    while pos < len(notation):
        m = TOKEN.match(notation, pos)
        if not m:
            raise ValueError("bad text notation: " + notation)
        out.append(unescape(m.group(1)) if m.group(1) is not None
                   else unescape(m.group(2)) * int(m.group(3)))
        pos = m.end()
    return "".join(out).encode("latin-1")


def main():
    table, outdir = sys.argv[1], pathlib.Path(sys.argv[2])
    stride = int(sys.argv[3]) if len(sys.argv) > 3 else 1
    opener = gzip.open if table.endswith(".gz") else open
    outdir.mkdir(parents=True, exist_ok=True)
    count = 0
    with opener(table, "rt", encoding="utf-8") as lines:
        rows = [l.rstrip("\n").split("\t", 1) for l in lines if not l.startswith("#")]
    for i, (ident, notation) in enumerate(rows[1:]):  # the first row names the columns
        if i % stride:
            continue
        data = decode(notation)
        (outdir / ("ext-" + hashlib.sha1(data).hexdigest()[:16])).write_bytes(data)
        count += 1
    print(f"number_texts: {count} texts from {table}")


main()
