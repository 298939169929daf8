"""Checks the DXF export of the default scenario's assembly drawing with
ezdxf: the file loads, the audit reports no error, model space holds the
assembly and its seven subassemblies, and the classes of the assembly, the
subassembly and the assembly and point styles are named in the CLASSES
section.

Usage: assembly_ezdxf_check.py FILE
Exit status: 0 good, 1 a check failed, 77 ezdxf is not installed (skipped).
"""
import sys

from ezdxf_support import finish, read_audited

problems = []
doc = read_audited(sys.argv[1], problems)
msp = doc.modelspace()
for name, expected in (("KXDBASSEMBLY", 1), ("KXDBSUBASSEMBLY", 7)):
    found = len([e for e in msp if e.dxftype() == name])
    if found != expected:
        problems.append("expected %d %s, found %d" % (expected, name, found))
for name in ("KXDBASSEMBLY", "KXDBSUBASSEMBLY", "KXDBCORRIDORASSEMBLYSTYLE", "KXDBCORRIDORPOINTSTYLE"):
    if not any(key[0] == name for key in doc.classes.classes):
        problems.append("no class %s in CLASSES" % name)
finish(problems)
