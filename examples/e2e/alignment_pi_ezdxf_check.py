"""Checks the DXF export of the default scenario's alignment designed by its
PIs with ezdxf: the file loads, the audit reports no error, model space holds
the alignment, and the drawing's objects hold its object style and its error
style (classes of the system's own).

Usage: alignment_pi_ezdxf_check.py FILE
Exit status: 0 good, 1 a check failed, 77 ezdxf is not installed (skipped).
"""
import sys

from ezdxf_support import finish, read_audited

problems = []
doc = read_audited(sys.argv[1], problems)
msp = doc.modelspace()
alignments = [e for e in msp if e.dxftype() == "KXDBALIGNMENT"]
if len(alignments) != 1:
    problems.append("expected 1 KXDBALIGNMENT, found %d" % len(alignments))
kinds = {o.dxftype() for o in doc.objects}
for name in ("KXDBALIGNMENTSTYLE", "KXDBALIGNMENTERRORSTYLE"):
    if name not in kinds:
        problems.append("no %s among the objects" % name)
finish(problems)
