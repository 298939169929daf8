"""Checks the DXF export of the default scenario's road profile with ezdxf, a
reader that is not ours: the file loads, the audit reports no error, and
model space holds the profile as five polylines on layer Profile (colour 3)
that run on towards increasing stations and join end to end, the curves
drawn with more than two points.

Usage: ezdxf_profile_check.py FILE
Exit status: 0 good, 1 a check failed (reasons on standard output), 77 ezdxf
is not installed (the test is skipped).
"""
import sys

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
    auditor = doc.audit()
    failed = False
    for error in auditor.errors:
        print(f"audit error {error.code}: {error.message}")
        failed = True
    kinds = sorted((e.dxftype(), e.dxf.layer) for e in doc.modelspace())
    if kinds != [("LWPOLYLINE", "Profile")] * 5:
        print(f"model space: {kinds}")
        return 1
    if "Profile" not in doc.layers or doc.layers.get("Profile").dxf.color != 3:
        print("layer Profile is missing or not green")
        failed = True
    pieces = [[(x, y) for (x, y, *_rest) in e.get_points()] for e in doc.modelspace()]
    for a, b in zip(pieces, pieces[1:]):
        if abs(a[-1][0] - b[0][0]) > 1e-6 or abs(a[-1][1] - b[0][1]) > 1e-6:
            print(f"a gap between {a[-1]} and {b[0]}")
            failed = True
    for piece in pieces:
        if any(q[0] <= p[0] for p, q in zip(piece, piece[1:])):
            print("a polyline runs backwards")
            failed = True
    if [len(p) > 2 for p in pieces] != [False, True, False, True, True]:
        print(f"vertex counts {[len(p) for p in pieces]}")
        failed = True
    print(f"version {doc.dxfversion}, {len(pieces)} polylines, {len(auditor.errors)} audit errors")
    return 1 if failed else 0


if __name__ == "__main__":
    if len(sys.argv) != 2:
        print("usage: ezdxf_profile_check.py FILE")
        sys.exit(2)
    sys.exit(main(sys.argv[1]))
