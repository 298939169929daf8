"""Checks the DXF export of the default scenario's cross sections with ezdxf:
the file loads, the audit reports no error, and model space holds the
sections container, the 14 sample lines and their 28 cross sections, each
class named in the CLASSES section.

Usage: sections_ezdxf_check.py FILE
Exit status: 0 good, 1 a check failed, 77 ezdxf is not installed (skipped).
"""
import sys

from ezdxf_support import finish, read_audited

problems = []
doc = read_audited(sys.argv[1], problems)
msp = doc.modelspace()
for name, expected in (("KXDBSECTIONS", 1), ("KXDBSAMPLELINE", 14), ("KXDBCROSSSECTION", 28)):
    found = len([e for e in msp if e.dxftype() == name])
    if found != expected:
        problems.append("expected %d %s, found %d" % (expected, name, found))
    if not any(key[0] == name for key in doc.classes.classes):
        problems.append("no class %s in CLASSES" % name)
finish(problems)
