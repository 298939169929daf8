"""Checks the DXF export of the default scenario's labelled, split and edged
alignment with ezdxf: the file loads, the audit reports no error, and model
space holds the four alignments (two pieces, two lane edges) and the two
standalone alignment labels.

Usage: alignment_edit_ezdxf_check.py FILE
Exit status: 0 good, 1 a check failed, 77 ezdxf is not installed (skipped).
"""
import sys

from ezdxf_support import finish, read_audited

problems = []
doc = read_audited(sys.argv[1], problems)
msp = doc.modelspace()
for name, want in (("KXDBALIGNMENT", 4), ("KXDBALIGNMENTLABEL", 2)):
    found = len([e for e in msp if e.dxftype() == name])
    if found != want:
        problems.append("expected %d %s, found %d" % (want, name, found))
finish(problems)
