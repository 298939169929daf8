"""Checks the DXF export of the default scenario's site-plan labels with
ezdxf: the file loads, the audit reports no error, and model space holds the
two entity labels, the note, the two-point label and the three schedules
(classes of the system's own).

Usage: siteplan_labels_ezdxf_check.py FILE
Exit status: 0 good, 1 a check failed, 77 ezdxf is not installed (skipped).
"""
import sys

from ezdxf_support import finish, read_audited

problems = []
doc = read_audited(sys.argv[1], problems)
counts = {}
for e in doc.modelspace():
    counts[e.dxftype()] = counts.get(e.dxftype(), 0) + 1
for name, n in (("KXDBGENERALLABELENTITY", 2), ("KXDBGENERALLABELNOTE", 1), ("KXDBGENERALLABELTWOPOINTS", 1),
                ("KXDBTABLEDATACOMMONENTITYPOINT", 1), ("KXDBTABLEDATACOMMONENTITYLINE", 1),
                ("KXDBTABLEDATACOMMONLAYERSUMMARY", 1)):
    if counts.get(name, 0) != n:
        problems.append("expected %d %s, found %d" % (n, name, counts.get(name, 0)))
finish(problems)
