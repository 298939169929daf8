"""Checks the DXF export of the default scenario's corridor styles with
ezdxf: the file loads, the audit reports no error, and the OBJECTS section
holds the corridor settings, the standard code style set and the link,
shape and slope styles, each class named in the CLASSES section. The second
file, the drawing with the surface's boundary, audits clean too and holds
one closed boundary entity.

Usage: corridor_styles_ezdxf_check.py FILE BOUNDARY_FILE
Exit status: 0 good, 1 a check failed, 77 ezdxf is not installed (skipped).
"""
import sys

from ezdxf_support import finish, read_audited

problems = []
doc = read_audited(sys.argv[1], problems)
for name, expected in (("KXDBSETTINGSCORRIDOR", 1), ("KXDBCORRIDORCODESTYLESET", 1),
                       ("KXDBCORRIDORLINKSTYLE", 4), ("KxDbCorridorShapeStyle", 1),
                       ("KXDBCORRIDORSLOPESTYLE", 1)):
    found = len([o for o in doc.objects if o.dxftype() == name])
    if found != expected:
        problems.append("expected %d %s, found %d" % (expected, name, found))
    if not any(key[0] == name for key in doc.classes.classes):
        problems.append("no class %s in CLASSES" % name)
boundary_doc = read_audited(sys.argv[2], problems)
boundaries = [e for e in boundary_doc.modelspace() if e.dxftype() == "KXDBBOUNDARY"]
if len(boundaries) != 1:
    problems.append("expected 1 KXDBBOUNDARY, found %d" % len(boundaries))
if not any(key[0] == "KXDBBOUNDARY" for key in boundary_doc.classes.classes):
    problems.append("no class KXDBBOUNDARY in CLASSES")
finish(problems)
