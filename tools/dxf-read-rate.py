#!/usr/bin/python3
"""Reports how many DXF files of each writer the host reads.

    tools/dxf-read-rate.py FOLDER [--host build/bin/kxhost] [--failures] [--timeout SECONDS]

Each .dxf file under FOLDER is read with `kxhost info FILE`. The writer of a
file comes from FOLDER/manifest.tsv when there is one (columns file and
writer, paths relative to FOLDER), else from the first folder of its path
below FOLDER. For each writer the script prints the files read, the files
refused and the files read with records skipped; --failures lists every
refused file with the host's message. Exits 1 when a file is refused.
"""
import argparse
import collections
import csv
import os
import re
import subprocess
import sys


def files_of(folder):
    manifest = os.path.join(folder, "manifest.tsv")
    if os.path.isfile(manifest):
        with open(manifest, newline="", encoding="utf-8") as f:
            for row in csv.DictReader(f, delimiter="\t"):
                name = row.get("file") or ""
                if name.lower().endswith(".dxf"):
                    yield os.path.join(folder, name), row.get("writer") or "(unknown)"
        return
    for root, _, names in os.walk(folder):
        for name in sorted(names):
            if not name.lower().endswith(".dxf"):
                continue
            path = os.path.join(root, name)
            rel = os.path.relpath(path, folder)
            top = rel.split(os.sep)[0] if os.sep in rel else "(top)"
            yield path, top


SKIPPED = re.compile(r"skipped: (.*?)(?:;|\.$)", re.M)


def read_one(host, path, timeout):
    try:
        p = subprocess.run([host, "info", "--", path], capture_output=True, text=True, timeout=timeout,
                           stdin=subprocess.DEVNULL)
    except subprocess.TimeoutExpired:
        return False, "timed out", ""
    text = (p.stdout + p.stderr).strip()
    if p.returncode != 0:
        lines = [l for l in text.splitlines() if l.strip()]
        return False, lines[-1] if lines else "exit code %d" % p.returncode, ""
    m = SKIPPED.search(text)
    skipped = m.group(1) if m and m.group(1) != "none" else ""
    return True, "", skipped


def main():
    ap = argparse.ArgumentParser(description="DXF read rate per writer")
    ap.add_argument("folder")
    ap.add_argument("--host", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "build", "bin",
                                                  "kxhost"))
    ap.add_argument("--failures", action="store_true", help="list every refused file with its message")
    ap.add_argument("--timeout", type=float, default=60.0)
    args = ap.parse_args()
    if not os.path.isdir(args.folder):
        print("no such folder: " + args.folder, file=sys.stderr)
        return 2
    if not os.access(args.host, os.X_OK):
        print("the host is not built: " + args.host, file=sys.stderr)
        return 2
    total = collections.Counter()
    read = collections.Counter()
    with_skips = collections.Counter()
    failures = []
    skips = []
    for path, writer in files_of(args.folder):
        total[writer] += 1
        if not os.path.isfile(path):
            failures.append((writer, path, "missing"))
            continue
        ok, message, skipped = read_one(args.host, path, args.timeout)
        if ok:
            read[writer] += 1
            if skipped:
                with_skips[writer] += 1
                skips.append((writer, path, skipped))
        else:
            failures.append((writer, path, message))
    width = max([len(w) for w in total] + [6])
    print("%-*s  %5s  %5s  %7s  %7s" % (width, "writer", "files", "read", "rate", "skips"))
    for writer in sorted(total, key=lambda w: (-total[w], w)):
        rate = 100.0 * read[writer] / total[writer]
        print("%-*s  %5d  %5d  %6.1f%%  %7d" % (width, writer, total[writer], read[writer], rate, with_skips[writer]))
    n, r = sum(total.values()), sum(read.values())
    print("%-*s  %5d  %5d  %6.1f%%  %7d" % (width, "all", n, r, 100.0 * r / n if n else 0.0, sum(with_skips.values())))
    if args.failures:
        for writer, path, message in failures:
            print("refused [%s] %s: %s" % (writer, os.path.relpath(path, args.folder), message))
        for writer, path, skipped in skips:
            print("skipped [%s] %s: %s" % (writer, os.path.relpath(path, args.folder), skipped))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
