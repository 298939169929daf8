"""GDAL (ogrinfo), a reader that knows no proxy graphics, finds the objects
of the system in the plain DXF exports of the default scenario: every block
reference that stands for an object (an INSERT of an anonymous "*U" block)
gives features, so every family of objects (the layers they stand on) is
seen. Skipped (exit status 77) without ogrinfo.

Usage: plain_ogr_check.py FILE.dxf ...
"""
import collections
import shutil
import subprocess
import sys

OGRINFO = shutil.which("ogrinfo")
if OGRINFO is None:
    print("ogrinfo (gdal-bin) is not installed")
    sys.exit(77)


def object_inserts(path):
    """The handle and layer of every INSERT of a "*U" block in ENTITIES."""
    with open(path, encoding="utf-8", errors="replace") as f:
        lines = [l.strip() for l in f.read().split("\n")]
    pairs = list(zip(lines[0::2], lines[1::2]))
    inserts = []
    section = None
    record = None
    for i, (code, value) in enumerate(pairs):
        if code == "0":
            if record is not None and record.get("2", "").upper().startswith("*U"):
                inserts.append((record.get("5"), record.get("8")))
            record = {} if value == "INSERT" and section == "ENTITIES" else None
            if value == "SECTION" and i + 1 < len(pairs):
                section = pairs[i + 1][1]
            continue
        if record is not None and code in ("2", "5", "8") and code not in record:
            record[code] = value
    return inserts


def features_by_handle(path):
    """ogrinfo's features of a file: handle -> count, layer -> count."""
    out = subprocess.run([OGRINFO, "-ro", "-q", "-al", "-geom=NO", path], capture_output=True, text=True,
                         timeout=300)
    if out.returncode != 0:
        raise RuntimeError("ogrinfo failed on %s: %s" % (path, out.stderr.strip()))
    handles = collections.Counter()
    layers = collections.Counter()
    for line in out.stdout.splitlines():
        line = line.strip()
        if line.startswith("EntityHandle (String) = "):
            handles[line.split(" = ", 1)[1]] += 1
        elif line.startswith("Layer (String) = "):
            layers[line.split(" = ", 1)[1]] += 1
    return handles, layers


def main(files):
    problems = []
    for path in files:
        inserts = object_inserts(path)
        if not inserts:
            problems.append("%s: no object written as plain entities" % path)
            continue
        handles, layers = features_by_handle(path)
        families = collections.Counter(layer for _, layer in inserts)
        missing = [(h, l) for h, l in inserts if handles[h] == 0]
        if missing:
            problems.append("%s: %d of %d objects give no feature, e.g. handle %s on layer %s" %
                            (path, len(missing), len(inserts), missing[0][0], missing[0][1]))
        for family in families:
            if layers[family] == 0:
                problems.append("%s: no feature on layer %s" % (path, family))
        print("%s: %d objects on %d layers, %d features" % (path, len(inserts), len(families),
                                                            sum(handles.values())))
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
