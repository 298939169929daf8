"""Checks the DXF export of the default scenario's plan streets with ezdxf, a
reader that is not ours: the file loads, the audit reports no error, and
model space holds the three streets.

Usage: streets_ezdxf_check.py FILE
Exit status: 0 good, 1 a check failed (reasons on standard output), 77 ezdxf
is not installed (the test is skipped).
"""
import sys
from collections import Counter

try:
    import ezdxf
except ImportError:
    print("ezdxf is not installed")
    sys.exit(77)


def main(path):
    try:
        doc = ezdxf.readfile(path)
    except Exception as exc:  # any failure to load is a failure of the file
        print(f"load failed: {type(exc).__name__}: {exc}")
        return 1
    failed = False
    for error in doc.audit().errors:
        print(f"audit error {error.code}: {error.message}")
        failed = True
    kinds = Counter(e.dxftype() for e in doc.modelspace())
    if dict(kinds) != {"KXDBSTREET": 3}:
        print(f"model space: {dict(kinds)}")
        failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    if len(sys.argv) != 2:
        print(__doc__)
        sys.exit(2)
    sys.exit(main(sys.argv[1]))
