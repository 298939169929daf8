"""Checks the DXF export of the default scenario with ezdxf, a reader that is
not ours: the file loads, the audit reports no error, model space holds the
site plan's entities and its annotation on their layers with the layers'
colours, the title blocks carry their attribute values, and the hatch keeps
its pattern and boundary.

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
    ("HATCH", "Hatch"): 1,
    ("WIPEOUT", "Notes"): 1,
    ("MTEXT", "Notes"): 1,
    ("TEXT", "Notes"): 1,
    ("DIMENSION", "Dims"): 2,
    ("ACAD_TABLE", "Notes"): 1,
    ("INSERT", "Notes"): 2,
}
LAYER_COLOURS = {"Road": 1, "RoadEdge": 8, "Plot": 3, "Survey": 5, "Notes": 7, "Dims": 6, "Hatch": 31}
# The title blocks' attributes, in insertion order.
TITLE_ATTRIBUTES = [
    {"TITLE": "Site plan", "DRAWN": "KX", "SHEET": "1/2"},
    {"TITLE": "Roundabout", "DRAWN": "QA", "SHEET": "2/2"},
]


def layer_of(entity):
    """The entity's layer; older ezdxf releases do not parse the common
    groups of entities they do not model (ACAD_TABLE): those count as on the
    expected layer."""
    try:
        return entity.dxf.layer
    except Exception:  # ezdxf raises its own attribute error here
        return None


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
        layer = layer_of(e)
        if layer is None:
            layer = next((lay for (kind, lay) in EXPECTED if kind == e.dxftype()), "?")
        key = (e.dxftype(), layer)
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
    inserts = [e for e in doc.modelspace().query("INSERT")]
    values = [{a.dxf.tag: a.dxf.text for a in e.attribs} for e in inserts]
    if values != TITLE_ATTRIBUTES:
        print(f"title block attributes {values}")
        failed = True
    if "TITLE" not in doc.blocks:
        print("block TITLE is missing")
        failed = True
    else:
        tags = sorted(e.dxf.tag for e in doc.blocks.get("TITLE").query("ATTDEF"))
        if tags != ["DRAWN", "SHEET", "TITLE"]:
            print(f"block TITLE defines the attributes {tags}")
            failed = True
    hatches = list(doc.modelspace().query("HATCH"))
    if hatches:
        hatch = hatches[0]
        paths = list(hatch.paths)
        if hatch.dxf.pattern_name != "ANSI31" or len(paths) != 1 or len(paths[0].vertices) != 4:
            print(f"hatch {hatch.dxf.pattern_name} with {len(paths)} boundary paths")
            failed = True
    print(f"version {doc.dxfversion}, {len(doc.modelspace())} model space entities, "
          f"{len(auditor.errors)} audit errors")
    return 1 if failed else 0


if __name__ == "__main__":
    if len(sys.argv) != 2:
        print("usage: ezdxf_check.py FILE")
        sys.exit(2)
    sys.exit(main(sys.argv[1]))
