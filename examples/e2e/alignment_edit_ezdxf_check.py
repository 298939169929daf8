"""Checks the DXF export of the default scenario's labelled, split and edged
alignment with ezdxf: the file loads, the audit reports no error, and model
space holds the four alignments (two pieces, two lane edges) and the two
standalone alignment labels.

Usage: alignment_edit_ezdxf_check.py FILE
Exit status: 0 good, 1 a check failed, 77 ezdxf is not installed (skipped).
"""
import sys

try:
    import ezdxf
except ImportError:
    print("ezdxf is not installed")
    sys.exit(77)

doc = ezdxf.readfile(sys.argv[1])
auditor = doc.audit()
problems = []
if auditor.has_errors:
    problems.append("audit errors: %s" % [str(e.message) for e in auditor.errors])
msp = doc.modelspace()
for name, want in (("KXDBALIGNMENT", 4), ("KXDBALIGNMENTLABEL", 2)):
    found = len([e for e in msp if e.dxftype() == name])
    if found != want:
        problems.append("expected %d %s, found %d" % (want, name, found))
for p in problems:
    print(p)
sys.exit(1 if problems else 0)
