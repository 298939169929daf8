"""GDAL (ogrinfo), a reader that knows no proxy graphics, finds the objects
of the system in the plain DXF exports of the default scenario: every block
reference that stands for an object (an INSERT of an anonymous "*U" block)
gives features, so every family of objects (the layers they stand on) is
seen. Where the DXF export the plain one was made beside is there
(NAME.dxf beside NAME-plain.dxf), the plain file has one such reference for
each object of the system in it that carries a drawing. Skipped (exit
status 77) without ogrinfo.

Usage: plain_ogr_check.py FILE.dxf ...
"""
import collections
import os
import shutil
import subprocess
import sys

OGRINFO = shutil.which("ogrinfo")
if OGRINFO is None:
    print("ogrinfo (gdal-bin) is not installed")
    sys.exit(77)


def pairs_of(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        lines = [l.strip() for l in f.read().split("\n")]
    return list(zip(lines[0::2], lines[1::2]))


def entity_records(pairs):
    """The records of the ENTITIES section: (type, {code: first value})."""
    records = []
    section = None
    record = None
    for i, (code, value) in enumerate(pairs):
        if code == "0":
            if record is not None:
                records.append(record)
            record = (value, {}) if section == "ENTITIES" and value not in ("ENDSEC", "SEQEND") else None
            if value == "SECTION" and i + 1 < len(pairs):
                section = pairs[i + 1][1]
            continue
        if record is not None and code not in record[1]:
            record[1][code] = value
    return records


def object_inserts(path):
    """The handle and layer of every INSERT of a "*U" block in ENTITIES."""
    return [(g.get("5"), g.get("8")) for t, g in entity_records(pairs_of(path))
            if t == "INSERT" and g.get("2", "").upper().startswith("*U")]


def drawn_objects(path):
    """The entities of the system in ENTITIES (records of the classes of
    CLASSES that are not the host's, and proxies) that carry a drawing
    (its byte count above 0: group 160, or 92 in files before 2013)."""
    pairs = pairs_of(path)
    classes = set()
    for i, (code, value) in enumerate(pairs):
        # 1: the record name, 2: the class (the host's own begin with AcDb).
        if code == "0" and value == "CLASS" and i + 2 < len(pairs) and pairs[i + 1][0] == "1" and \
                pairs[i + 2][0] == "2" and not pairs[i + 2][1].startswith("AcDb"):
            classes.add(pairs[i + 1][1])
    return sum(1 for t, g in entity_records(pairs)
               if (t in classes or t == "ACAD_PROXY_ENTITY") and int(g.get("160", g.get("92", "0")) or 0) > 0)


def features_by_handle(path):
    """ogrinfo's features of a file: handle -> count, layer -> count."""
    out = subprocess.run([OGRINFO, "-ro", "-q", "-al", "-geom=NO", path], capture_output=True, text=True)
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
        # The export the plain one was made beside: its objects that draw.
        if path.endswith("-plain.dxf") and os.path.exists(path[:-len("-plain.dxf")] + ".dxf"):
            expected = drawn_objects(path[:-len("-plain.dxf")] + ".dxf")
            if expected != len(inserts):
                problems.append("%s: %d objects as plain entities, the DXF export has %d that draw" %
                                (path, len(inserts), expected))
        if not inserts:
            print("%s: no object that draws" % path)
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
