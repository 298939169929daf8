"""Checks the DXF export of the default scenario's site plan with ezdxf, a
reader that is not ours: the file loads, the audit reports no error, model
space holds the three pavement hatches with their pavement data, the three
site-plan schedules with their three tables and the street, and the layers
of the schedules exist.

Usage: urban_ezdxf_check.py FILE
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

EXPECTED = {
    "HATCH": 3,
    "ACAD_TABLE": 3,
    "KXDBTABLEDATACIVILCOMMONARCHITECTURAL": 1,
    "KXDBTABLEDATACIVILCOMMONLANDSCAPE": 1,
    "KXDBTABLEDATACIVILCOMMONPAVEMENT": 1,
    "KXDBSTREET": 1,
}
LAYERS = [
    "A_ГЕНПЛАН_ВЕДОМОСТИ_ТРОТУАРЫ_ДОРОЖКИ_И_ПЛОЩАДКИ",
    "A_ГЕНПЛАН_ВЕДОМОСТИ_МАЛЫЕ_АРХИТЕКТУРНЫЕ_ФОРМЫ",
    "A_ГЕНПЛАН_ВЕДОМОСТИ_ЭЛЕМЕНТЫ_ОЗЕЛЕНЕНИЯ",
]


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
    if dict(kinds) != EXPECTED:
        print(f"model space: {dict(kinds)}")
        failed = True
    positions = []
    for hatch in doc.modelspace().query("HATCH"):
        data = [(tag.code, tag.value) for tag in hatch.get_xdata("KXCV_PLOSCHADKA")]
        if [code for code, _ in data] != [1000, 1000, 1071, 1000]:
            print(f"pavement data: {data}")
            failed = True
        else:
            positions.append(data[2][1])
    if sorted(positions) != [1, 1, 2]:
        print(f"pavement positions: {positions}")
        failed = True
    for name in LAYERS:
        if name not in doc.layers:
            print(f"layer {name} is missing")
            failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    if len(sys.argv) != 2:
        print(__doc__)
        sys.exit(2)
    sys.exit(main(sys.argv[1]))
