"""Checks the DXF export of the default scenario's superelevation drawing with
ezdxf: the file loads, the audit reports no error, and model space holds the
alignment and the lane-grade diagram below it: the axis, one polyline per
side (red the left, blue the right) that bank to opposite sides on the curve,
and the caption.

Usage: superelevation_ezdxf_check.py FILE
Exit status: 0 good, 1 a check failed, 77 ezdxf is not installed (skipped).
"""
import sys

from ezdxf_support import finish, read_audited

problems = []
doc = read_audited(sys.argv[1], problems)
msp = doc.modelspace()
if len([e for e in msp if e.dxftype() == "KXDBALIGNMENT"]) != 1:
    problems.append("expected 1 KXDBALIGNMENT")
lines = {e.dxf.color: e for e in msp.query("LWPOLYLINE") if e.dxf.color in (1, 5)}
if sorted(lines) != [1, 5]:
    problems.append("expected the red and the blue grade lines, found colours %s" % sorted(lines))
else:
    axis = [e for e in msp.query("LINE") if e.dxf.color == 8]
    if len(axis) != 1:
        problems.append("expected one grey axis line, found %d" % len(axis))
    else:
        y0 = axis[0].dxf.start.y
        left = [p[1] - y0 for p in lines[1].get_points("xy")]
        right = [p[1] - y0 for p in lines[5].get_points("xy")]
        # Normal crown: both sides fall away from the axis (-2 %, 10 units).
        if abs(left[0] + 10) > 1e-6 or abs(right[0] + 10) > 1e-6:
            problems.append("the diagram does not start at the normal crown: %s %s" % (left[0], right[0]))
        # The curve turns left: the right side, outside the curve, rises above
        # the axis (+6 %, 30 units) and the left side falls to -6 %.
        if abs(max(right) - 30) > 1e-6 or abs(min(left) + 30) > 1e-6:
            problems.append("no full superelevation on the curve: right up to %s, left down to %s" % (max(right), min(left)))
        if len(left) != len(right) or len(left) < 50:
            problems.append("expected a point every 5 m on both sides, found %d and %d" % (len(left), len(right)))
texts = [e.dxf.text for e in msp.query("TEXT")]
if not any(t.startswith("Уклоны полос") for t in texts):
    problems.append("the diagram's caption is missing: %s" % texts)
finish(problems)
