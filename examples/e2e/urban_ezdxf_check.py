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

from ezdxf_support import finish, read_audited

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
    problems = []
    doc = read_audited(path, problems)
    kinds = Counter(e.dxftype() for e in doc.modelspace())
    if dict(kinds) != EXPECTED:
        problems.append(f"model space: {dict(kinds)}")
    positions = []
    for hatch in doc.modelspace().query("HATCH"):
        data = [(tag.code, tag.value) for tag in hatch.get_xdata("KXCV_PLOSCHADKA")]
        if [code for code, _ in data] != [1000, 1000, 1071, 1000]:
            problems.append(f"pavement data: {data}")
        else:
            positions.append(data[2][1])
    if sorted(positions) != [1, 1, 2]:
        problems.append(f"pavement positions: {positions}")
    for name in LAYERS:
        if name not in doc.layers:
            problems.append(f"layer {name} is missing")
    finish(problems)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        print(__doc__)
        sys.exit(2)
    main(sys.argv[1])
