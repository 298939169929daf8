"""Checks the DXF export of the default scenario with ezdxf, a reader that is
not ours: the file loads, the audit reports no error, and model space holds
the site plan's entities on their layers with the layers' colours.

Usage: ezdxf_check.py FILE
Exit status: 0 good, 1 a check failed (reasons on standard output), 77 ezdxf
is not installed (the test is skipped).
"""
import sys

try:
    import ezdxf
except ImportError:
    print("ezdxf is not installed")
    sys.exit(77)

# The default scenario's model space: (type, layer) counted.
EXPECTED = {
    ("LWPOLYLINE", "Road"): 1,
    ("CIRCLE", "Road"): 1,
    ("LINE", "RoadEdge"): 2,
    ("ARC", "RoadEdge"): 2,
    ("LWPOLYLINE", "Plot"): 1,
    ("POINT", "Survey"): 1,
    ("LINE", "Survey"): 1,
}
LAYER_COLOURS = {"Road": 1, "RoadEdge": 8, "Plot": 3, "Survey": 5}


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
    found = {}
    for e in doc.modelspace():
        key = (e.dxftype(), e.dxf.layer)
        found[key] = found.get(key, 0) + 1
    if found != EXPECTED:
        print(f"model space: {sorted(found.items())}, expected {sorted(EXPECTED.items())}")
        failed = True
    for name, colour in LAYER_COLOURS.items():
        if name not in doc.layers:
            print(f"layer {name} is missing")
            failed = True
        elif doc.layers.get(name).dxf.color != colour:
            print(f"layer {name} has colour {doc.layers.get(name).dxf.color}, expected {colour}")
            failed = True
    # The road centre line keeps its curves: two bulged vertices of 90 degrees.
    roads = [e for e in doc.modelspace().query("LWPOLYLINE") if e.dxf.layer == "Road"]
    if roads:
        bulges = [round(b, 6) for (_x, _y, _s, _e, b) in roads[0].get_points()]
        if bulges != [0.0, 0.414214, 0.0, -0.414214, 0.0, 0.0]:
            print(f"road centre line bulges {bulges}")
            failed = True
    print(f"version {doc.dxfversion}, {len(doc.modelspace())} model space entities, "
          f"{len(auditor.errors)} audit errors")
    return 1 if failed else 0


if __name__ == "__main__":
    if len(sys.argv) != 2:
        print("usage: ezdxf_check.py FILE")
        sys.exit(2)
    sys.exit(main(sys.argv[1]))
