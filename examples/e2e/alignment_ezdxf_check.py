"""Checks the DXF export of the default scenario's alignment drawing with
ezdxf: the file loads, the audit reports no error, and model space holds the
alignment (a class of the system's own) with its station texts.

Usage: alignment_ezdxf_check.py FILE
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
texts = sorted(e.dxf.text for e in msp.query("TEXT"))
if not any(t.startswith("НТ ") for t in texts) or not any(t.startswith("КТ ") for t in texts):
    problems.append("station texts missing: %s" % texts)
finish(problems)
