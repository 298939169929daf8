"""Checks the DXF export of the default scenario with ezdxf, a reader that is
not ours: the file loads, the audit reports no error, model space holds the
site plan's entities and its annotation on their layers with the layers'
colours, the title blocks carry their attribute values, the hatch keeps
its pattern and boundary, the jig's polyline keeps its tangent arc, and the
3D polyline with arcs (a class of the system's own, unknown to ezdxf) shows
through its proxy graphics as a 3D polyline whose elevation rises along it.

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
    # The jig's polyline and the boundary traced around the roundabout.
    ("LWPOLYLINE", "Design"): 2,
    ("KXDB3DPOLYLINE", "Design"): 1,
    # The piece of railway plan.
    ("KXDBLINE", "Design"): 1,
    ("KXDBARC", "Design"): 1,
    ("KXDBSPIRAL", "Design"): 1,
    ("KXDBBREAK", "Design"): 1,
    ("KXDBSWITCH", "Design"): 1,
    ("KXDBPOINT", "Design"): 1,
    ("KXDBLEADER", "Design"): 1,
    # The stationing of the design line: a tick and a station text every 20
    # and at the end, and the line's dragged label (a class of the example
    # module, drawn by its proxy graphics elsewhere).
    ("LINE", "Design"): 7,
    ("TEXT", "Design"): 7,
    ("KXEXDESIGNLABEL", "Design"): 1,
}
LAYER_COLOURS = {"Road": 1, "RoadEdge": 8, "Plot": 3, "Survey": 5, "Notes": 7, "Dims": 6, "Hatch": 31,
                 "Design": 1}
# The title blocks' attributes, in insertion order.
TITLE_ATTRIBUTES = [
    {"TITLE": "Site plan", "DRAWN": "KX", "SHEET": "1/2"},
    {"TITLE": "Roundabout", "DRAWN": "QA", "SHEET": "2/2"},
]


def layer_of(entity):
    """The entity's layer. ezdxf does not parse the common groups of entities
    it does not model (a class of our own; ACAD_TABLE in older releases):
    their layer is read from the raw AcDbEntity groups when ezdxf kept them,
    else they count as on the expected layer."""
    try:
        return entity.dxf.layer
    except Exception:  # ezdxf raises its own attribute error here
        pass
    xtags = getattr(entity, "xtags", None)
    if xtags is not None:
        for subclass in xtags.subclasses[1:]:
            if subclass and subclass[0].value == "AcDbEntity":
                for tag in subclass:
                    if tag.code == 8:
                        return tag.value
    return None


def check_polyline_3d(doc):
    """The 3D polyline's proxy graphics: one 3D polyline from the first
    vertex (0,-55,100) to the last (80,-105,103.25), its arcs approximated by
    more points than the five vertices, its elevation never falling. Returns
    the reasons it fails."""
    try:
        from ezdxf.proxygraphic import ProxyGraphic
    except ImportError:
        return []  # this ezdxf cannot decode proxy graphics
    entities = [e for e in doc.modelspace() if e.dxftype() == "KXDB3DPOLYLINE"]
    if len(entities) != 1:
        return [f"{len(entities)} 3D polylines"]
    data = getattr(entities[0], "proxy_graphic", None)
    if not data:
        return ["the 3D polyline carries no proxy graphics"]
    drawn = list(ProxyGraphic(data, doc).virtual_entities())
    if [v.dxftype() for v in drawn] != ["POLYLINE"]:
        return [f"the 3D polyline's proxy graphics draw {[v.dxftype() for v in drawn]}"]
    points = [tuple(v.dxf.location) for v in drawn[0].vertices]
    reasons = []
    if len(points) <= 5:
        reasons.append(f"the 3D polyline is drawn with {len(points)} points")

    def near(a, b):
        return all(abs(x - y) < 1e-6 for x, y in zip(a, b))
    if not points or not near(points[0], (0, -55, 100)) or not near(points[-1], (80, -105, 103.25)):
        reasons.append(f"the 3D polyline runs from {points[:1]} to {points[-1:]}")
    if any(b[2] < a[2] - 1e-9 for a, b in zip(points, points[1:])):
        reasons.append("the 3D polyline's elevation falls somewhere")
    return reasons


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
    # The jig's polyline: a line along +X, then a tangent arc turning
    # clockwise by 90 degrees to (160,-80), then a line down.
    designs = [e for e in doc.modelspace().query("LWPOLYLINE") if e.dxf.layer == "Design"]
    if designs:
        bulges = [round(b, 6) for (_x, _y, _s, _e, b) in designs[0].get_points()]
        if bulges != [0.0, -0.414214, 0.0, 0.0]:
            print(f"jig polyline bulges {bulges}")
            failed = True
    for reason in check_polyline_3d(doc):
        print(reason)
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
