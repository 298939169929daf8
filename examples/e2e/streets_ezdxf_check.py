"""Checks the DXF export of the default scenario's plan streets with ezdxf, a
reader that is not ours: the file loads, the audit reports no error, and
model space holds the three streets.

Usage: streets_ezdxf_check.py FILE
Exit status: 0 good, 1 a check failed (reasons on standard output), 77 ezdxf
is not installed (the test is skipped).
"""
import sys
from collections import Counter

from ezdxf_support import finish, read_audited


def main(path):
    problems = []
    doc = read_audited(path, problems)
    kinds = Counter(e.dxftype() for e in doc.modelspace())
    if dict(kinds) != {"KXDBSTREET": 3}:
        problems.append(f"model space: {dict(kinds)}")
    finish(problems)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        print(__doc__)
        sys.exit(2)
    main(sys.argv[1])
