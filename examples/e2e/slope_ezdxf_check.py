"""Checks the DXF export of the default scenario's slopes with ezdxf: the
file loads, the audit reports no error, model space holds the three slopes,
and the drawing's objects hold the slope style (a class of the system's own).

Usage: slope_ezdxf_check.py FILE
Exit status: 0 good, 1 a check failed, 77 ezdxf is not installed (skipped).
"""
import sys

from ezdxf_support import finish, read_audited

problems = []
doc = read_audited(sys.argv[1], problems)
msp = doc.modelspace()
slopes = [e for e in msp if e.dxftype() == "KXDBSLOPE2D"]
if len(slopes) != 3:
    problems.append("expected 3 KXDBSLOPE2D, found %d" % len(slopes))
if "KXDBSLOPE2DSTYLE" not in {o.dxftype() for o in doc.objects}:
    problems.append("no KXDBSLOPE2DSTYLE among the objects")
finish(problems)
