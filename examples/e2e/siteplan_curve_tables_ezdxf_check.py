"""Checks the DXF export of the default scenario's setting-out and quantity
tables with ezdxf: the file loads, the audit reports no error, model space
holds the table of points along the polyline, the table of its segments and
the two quantity tables (classes of the system's own) beside the three
topographic polylines. The export of the drawing whose older style trees
were repaired loads and audits clean too, and its objects hold the five
slope styles of the repaired topographic-plan tree.

Usage: siteplan_curve_tables_ezdxf_check.py TABLES_FILE OLDTREES_FILE
Exit status: 0 good, 1 a check failed, 77 ezdxf is not installed (skipped).
"""
import sys

from ezdxf_support import finish, read_audited

problems = []
doc = read_audited(sys.argv[1], problems)
counts = {}
for e in doc.modelspace():
    counts[e.dxftype()] = counts.get(e.dxftype(), 0) + 1
for name, n in (("KXDBTABLEDATACURVEENTITYPOINTON", 1), ("KXDBTABLEDATACURVEENTITYSEGMENT", 1),
                ("KXDBTABLEDATAQUANTITYDETAILED", 1), ("KXDBTABLEDATAQUANTITYSUMMARY", 1),
                ("KXDB3DPOLYLINEPARAM", 3)):
    if counts.get(name, 0) != n:
        problems.append("expected %d %s, found %d" % (n, name, counts.get(name, 0)))
repaired = read_audited(sys.argv[2], problems, name_file=True)
slopes = sum(1 for o in repaired.objects if o.dxftype() == "KXDBSLOPE2DSTYLE")
if slopes != 5:
    problems.append("expected 5 slope styles in the repaired trees, found %d" % slopes)
finish(problems)
