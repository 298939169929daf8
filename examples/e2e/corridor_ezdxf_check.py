"""Checks the DXF export of the default scenario's corridor drawing with
ezdxf: the file loads, the audit reports no error, model space holds the
alignment and one coded corridor, and the objects section holds the
corridor's code styles (the standard string and surface styles, the styles
of the axis, the lane edges, the carriageway, the shoulders and the
embankments) and the standard code style set.

Usage: corridor_ezdxf_check.py FILE
Exit status: 0 good, 1 a check failed, 77 ezdxf is not installed (skipped).
"""
import sys

from ezdxf_support import finish, read_audited

problems = []
doc = read_audited(sys.argv[1], problems)
msp = doc.modelspace()
for name in ("KXDBALIGNMENT", "KXDBCORRIDOR"):
    found = len([e for e in msp if e.dxftype() == name])
    if found != 1:
        problems.append("expected 1 %s in model space, found %d" % (name, found))
counts = {}
for obj in doc.objects:
    counts[obj.dxftype()] = counts.get(obj.dxftype(), 0) + 1
for name, least in (("KXDBCORRIDORSTYLEPOLYLINE", 3), ("KXDBCORRIDORSTYLESURFACE", 4), ("KXDBCORRIDORSTYLESET", 1)):
    if counts.get(name, 0) < least:
        problems.append("expected at least %d %s, found %d" % (least, name, counts.get(name, 0)))
classes = {c.dxf.name for c in doc.classes}
for name in ("KXDBCORRIDOR", "KXDBCORRIDORSTYLESET", "KXDBCORRIDORSTYLEPOLYLINE", "KXDBCORRIDORSTYLESURFACE"):
    if name not in classes:
        problems.append("class %s is not declared" % name)
finish(problems)
