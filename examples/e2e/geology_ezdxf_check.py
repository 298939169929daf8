"""Checks the DXF export of the default scenario's geology drawing with
ezdxf: the file loads, the audit reports no error, model space holds the
three geology elements, and the classes of the site, elements, element
styles, ground classes, geoindexes, aquifers and settings are named in the
CLASSES section.

Usage: geology_ezdxf_check.py FILE
Exit status: 0 good, 1 a check failed, 77 ezdxf is not installed (skipped).
"""
import sys

from ezdxf_support import finish, read_audited

problems = []
doc = read_audited(sys.argv[1], problems)
msp = doc.modelspace()
found = len([e for e in msp if e.dxftype() == "KXDBGEOLOGYELEMENT"])
if found != 3:
    problems.append("expected 3 KXDBGEOLOGYELEMENT, found %d" % found)
for name in ("KXDBGEOLOGYSITE", "KXDBGEOLOGYELEMENT", "KXDBGEOLOGYELEMENTSTYLE", "KXDBGEOLOGYCLASSGROUND",
             "KXDBGEOLOGYCLASSGEOINDEX", "KXDBGEOLOGYWATERLAYER", "KXDBSETTINGSGEOLOGY"):
    if not any(key[0] == name for key in doc.classes.classes):
        problems.append("no class %s in CLASSES" % name)
finish(problems)
