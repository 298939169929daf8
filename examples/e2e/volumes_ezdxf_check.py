"""Checks the DXF export of the default scenario's volumes drawing with
ezdxf: the file loads, the audit reports no error, model space holds the
28 material sections, and the classes of the material section and the
compute-materials object are named in the CLASSES section.

Usage: volumes_ezdxf_check.py FILE
Exit status: 0 good, 1 a check failed, 77 ezdxf is not installed (skipped).
"""
import sys

from ezdxf_support import finish, read_audited

problems = []
doc = read_audited(sys.argv[1], problems)
msp = doc.modelspace()
found = len([e for e in msp if e.dxftype() == "KXDBMATERIALSECTION"])
if found != 28:
    problems.append("expected 28 KXDBMATERIALSECTION, found %d" % found)
for name in ("KXDBMATERIALSECTION", "KXDBCOMPUTEMATERIALS"):
    if not any(key[0] == name for key in doc.classes.classes):
        problems.append("no class %s in CLASSES" % name)
finish(problems)
