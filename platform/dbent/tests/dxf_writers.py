"""DXF files in the habits of other writers, and ezdxf's view of DXF files.

Usage:
  dxf_writers.py make DIR        writes the corpus into DIR, one file a case,
                                 and prints the file names
  dxf_writers.py check SOURCE COPY...
                                 prints "count TYPE N" lines: the entities and
                                 objects ezdxf reads from SOURCE (table
                                 records, BLOCK, ENDBLK and SEQEND left out);
                                 then compares every entity and object of
                                 SOURCE with the one of the same handle in
                                 each COPY (type, DXF attributes and the data
                                 beside them), the counts, and ezdxf's audit
                                 (errors SOURCE does not have); exit status 1
                                 with the differences printed
  dxf_writers.py open FILE...    opens every FILE with ezdxf; exit status 1
                                 with the files it cannot open printed
  dxf_writers.py binary SOURCE TEXT BIN
                                 saves the drawing of SOURCE (a file, or a
                                 version name for a new drawing with a LINE
                                 from (1,2) to (3,4) and a TEXT "binary" on
                                 layer BIN) as text DXF and as binary DXF,
                                 with fixed dates, so both hold the same groups

The corpus reproduces what other programs write: files of every version
ezdxf writes, from R12 (no subclass markers) to R2018, with the entities and
objects that a CAD program keeps (multilines, images, multileaders, meshes,
traces, shapes, groups, gradients, transparency, materials, styles), the
dimension kinds, and the habits of two other writers: a dimension style with
names where handles belong, a zero Z scale, an array of inserts marked as a
plain block reference and a line type with a shape element; common groups after the class
marker or before the entity marker, MTEXT "73 0" and layer names with "?".
"""
import math
import os
import sys

import ezdxf
from ezdxf.entities import DXFGraphic
from ezdxf.math import Vec2, Vec3

VERSIONS = ["R12", "R2000", "R2004", "R2007", "R2010", "R2013", "R2018"]
SKIPPED = {"BLOCK", "ENDBLK", "SEQEND", "TABLE", "CLASS", "BLOCK_RECORD", "LAYER", "LTYPE", "STYLE", "VIEW",
           "UCS", "APPID", "DIMSTYLE", "VPORT"}


# --- the corpus ---------------------------------------------------------

def add_block_with_attributes(doc):
    blk = doc.blocks.new("VALVE", base_point=(1, 2))
    blk.add_circle((0, 0), 1.0)
    blk.add_attdef("TAG1", (0, -2), dxfattribs={"height": 0.5, "prompt": "Number"})
    blk.add_attdef("TAG2", (0, -3), dxfattribs={"height": 0.25})
    return blk


def add_common_entities(doc, msp):
    """Entities every version has."""
    msp.add_line((0, 0), (10, 5), dxfattribs={"layer": "PIPES", "color": 3, "linetype": "DASHED"})
    msp.add_circle((5, 5), 2.5)
    msp.add_arc((0, 0), 4.0, 30.0, 120.0, dxfattribs={"layer": "PIPES"})
    msp.add_text("Hello", dxfattribs={"insert": (1, 1), "height": 0.7, "rotation": 15.0})
    msp.add_point((3, 3, 1))
    msp.add_solid([(0, 0), (1, 0), (0, 1), (1, 1)])
    msp.add_trace([(0, 0), (2, 0), (0, 0.5), (2, 0.5)])
    msp.add_3dface([(0, 0, 0), (1, 0, 0), (1, 1, 1), (0, 1, 1)])
    msp.add_shape("ARROW", (4, 4), 1.5, dxfattribs={"rotation": 30.0})
    msp.add_polyline2d([(0, 0), (3, 0), (3, 3)], dxfattribs={"closed": True})
    msp.add_polyline3d([(0, 0, 0), (1, 1, 1), (2, 0, 2)])
    pf = msp.add_polyface()
    pf.append_face([(0, 0, 0), (1, 0, 0), (1, 1, 0)])
    pf.append_face([(1, 0, 0), (2, 0, 0), (2, 1, 0), (1, 1, 0)])
    mesh = msp.add_polymesh((3, 3))
    for m in range(3):
        for n in range(3):
            mesh.set_mesh_vertex((m, n), (m, n, (m * n) % 2))
    ref = msp.add_blockref("VALVE", (20, 20), dxfattribs={"xscale": 2.0, "yscale": 2.0, "rotation": 10.0})
    ref.add_auto_attribs({"TAG1": "V-101", "TAG2": "DN 200"})
    dim = msp.add_linear_dim(base=(0, 8), p1=(0, 0), p2=(10, 0))
    dim.render()
    dim = msp.add_aligned_dim(p1=(0, 0), p2=(6, 8), distance=2)
    dim.render()


def add_newer_entities(doc, msp, version):
    """Entities of R2000 and later (gradients from R2004)."""
    msp.add_ellipse((0, 0), major_axis=(4, 1), ratio=0.5, start_param=0.2, end_param=5.0)
    msp.add_spline([(0, 0), (2, 3), (5, 1), (8, 4)])
    msp.add_lwpolyline([(0, 0, 0, 0, 0.5), (5, 0), (5, 5)], format="xyseb", dxfattribs={"closed": True})
    msp.add_mtext("Line one\\PLine two", dxfattribs={"insert": (2, 9), "char_height": 0.5, "width": 6.0})
    msp.add_xline((0, 0), (1, 1))
    msp.add_ray((0, 0), (1, -1))
    # transparency, true colour
    msp.add_line((0, 0), (3, 9), dxfattribs={"transparency": 0x02000080, "true_color": 0x12A0F0})
    msp.add_circle((1, 1), 0.5, dxfattribs={"transparency": 0x01000000})
    # a pattern hatch and a gradient
    hatch = msp.add_hatch(color=2)
    hatch.set_pattern_fill("ANSI31", scale=0.5)
    hatch.paths.add_polyline_path([(0, 0), (10, 0), (10, 10), (0, 10)], is_closed=True)
    if version >= "R2004":
        grad = msp.add_hatch()
        grad.set_gradient((255, 0, 0), (0, 0, 255), rotation=30.0, name="CYLINDER")
        grad.paths.add_polyline_path([(20, 0), (30, 0), (30, 10)], is_closed=True)
    # dimension kinds
    for dim in (
        msp.add_radius_dim(center=(50, 0), radius=3, angle=45),
        msp.add_diameter_dim(center=(60, 0), radius=3, angle=30),
        msp.add_angular_dim_2l(base=(75, 5), line1=((70, 0), (80, 0)), line2=((70, 0), (80, 10))),
        msp.add_angular_dim_3p(base=(95, 5), center=(90, 0), p1=(100, 0), p2=(95, 8)),
        msp.add_ordinate_x_dim(feature_location=(103, 4), offset=(1, 2), origin=(100, 0)),
        msp.add_ordinate_y_dim(feature_location=(103, 4), offset=(2, 1), origin=(100, 0)),
    ):
        dim.render()
    msp.add_leader([(0, 0), (2, 2), (4, 2)])
    # entities this platform keeps without modelling them
    mline = msp.add_mline([(0, 20), (10, 20), (10, 30)])
    mline.dxf.scale_factor = 2.0
    image_def = doc.add_image_def("survey.png", size_in_pixel=(640, 480))
    msp.add_image(image_def, insert=(40, 40), size_in_units=(6.4, 4.8), rotation=10.0)
    ml = msp.add_multileader_mtext("Standard")
    ml.set_content("Valve V-101", char_height=0.5)
    ml.add_leader_line(ezdxf.render.mleader.ConnectionSide.left, [Vec2(-5, -3)])
    ml.build(insert=Vec2(50, 50))
    mesh = msp.add_mesh()
    with mesh.edit_data() as data:
        data.vertices = [(0, 0, 0), (1, 0, 0), (1, 1, 0), (0, 1, 1)]
        data.faces = [(0, 1, 2), (0, 2, 3)]
    msp.add_wipeout([(60, 60), (65, 60), (65, 64)])
    line = msp.add_line((7, 7), (8, 8))
    xdict = line.new_extension_dict()
    xdict.add_xrecord("KX_NOTE").reset([(1, "a note"), (40, 2.5)])
    group = doc.groups.new("PUMPS", description="the pump group")
    group.extend([line, mline])


def make_version(version, path):
    doc = ezdxf.new(version, setup=True)
    doc.layers.add("PIPES", color=5)
    add_block_with_attributes(doc)
    msp = doc.modelspace()
    add_common_entities(doc, msp)
    if version != "R12":
        add_newer_entities(doc, msp, version)
    doc.saveas(path)


# --- tag-level rewriting for the habits of other writers -----------------

def read_tags(path):
    with open(path, encoding="utf-8", errors="surrogateescape") as f:
        lines = f.read().split("\n")
    return [(lines[i].strip(), lines[i + 1]) for i in range(0, len(lines) - 1, 2)]


def write_tags(tags, path):
    with open(path, "w", encoding="utf-8", errors="surrogateescape") as f:
        for code, value in tags:
            f.write(f"{code:>3}\n{value}\n")


def records(tags):
    """Splits the tags into records: lists that start with a group 0."""
    out, cur = [], []
    for t in tags:
        if t[0] == "0" and cur:
            out.append(cur)
            cur = []
        cur.append(t)
    if cur:
        out.append(cur)
    return out


def join(recs):
    return [t for r in recs for t in r]


def writer_a(path):
    """A dimension style that names its text style where the handle belongs
    and leaves the leader block empty; an insert with Z scale 0; an array of
    inserts marked as a plain block reference; a line type with a shape
    element on the shape-file style of empty name."""
    base = path + ".base.dxf"
    doc = ezdxf.new("R2010", setup=True)
    add_block_with_attributes(doc)
    doc.styles.add_shx("ltypeshp.shx")
    doc.linetypes.add("KX_SHAPED", pattern="A,.5,-.25,[132,ltypeshp.shx,x=-.1,s=.1,r=30],-.25",
                      description="dash, shape, dash", length=1.0)
    msp = doc.modelspace()
    msp.add_blockref("VALVE", (5, 5), dxfattribs={"xscale": 1.5, "yscale": 1.5, "zscale": 0.0})
    holes = msp.add_blockref("VALVE", (30, 0), dxfattribs={"linetype": "KX_SHAPED"})
    holes.dxf.column_count, holes.dxf.row_count = 4, 3
    holes.dxf.column_spacing, holes.dxf.row_spacing = 2.0, 1.5
    dim = msp.add_linear_dim(base=(0, 8), p1=(0, 0), p2=(10, 0))
    dim.render()
    doc.saveas(base)
    recs = records(read_tags(base))
    os.remove(base)
    for r in recs:
        if r[0] == ("0", "DIMSTYLE"):
            for i, (code, value) in enumerate(r):
                if code == "340":
                    r[i] = ("340", "Standard")
            r.append(("341", ""))
        if r[0] == ("0", "INSERT"):
            r[:] = [("100", "AcDbBlockReference") if t == ("100", "AcDbMInsertBlock") else t for t in r]
    write_tags(join(recs), path)


def writer_b(path):
    """Common groups after the class marker (8, 62, 6 after AcDbLine), a
    hatch with its common groups before the entity marker, MTEXT "73 0" and
    layer names with "?"."""
    base = path + ".base.dxf"
    doc = ezdxf.new("R2013", setup=True)
    doc.layers.add("WALLS_NEW", color=4)
    msp = doc.modelspace()
    msp.add_line((0, 0), (5, 5), dxfattribs={"layer": "WALLS_NEW", "color": 1, "linetype": "DASHED"})
    msp.add_line((1, 0), (6, 5), dxfattribs={"layer": "WALLS_NEW"})
    hatch = msp.add_hatch(color=6, dxfattribs={"layer": "WALLS_NEW"})
    hatch.set_pattern_fill("ANSI31", scale=0.5)
    hatch.paths.add_polyline_path([(0, 0), (4, 0), (4, 4)], is_closed=True)
    msp.add_mtext("spacing style 0", dxfattribs={"insert": (1, 1), "char_height": 0.5})
    doc.saveas(base)
    recs = records(read_tags(base))
    os.remove(base)
    common = {"8", "62", "6", "370", "48", "60", "420", "440"}
    for n, r in enumerate(recs):
        kind = r[0][1]
        if kind not in ("LINE", "HATCH", "MTEXT"):
            continue
        ent = r.index(("100", "AcDbEntity"))
        end = next(i for i in range(ent + 1, len(r)) if r[i][0] == "100")
        moved = [t for t in r[ent + 1:end] if t[0] in common] if kind != "MTEXT" else []
        rest = [t for t in r if t not in moved]
        if kind == "LINE":
            at = rest.index(("100", "AcDbLine")) + 1
            rest[at:at] = moved
        elif kind == "HATCH":
            at = rest.index(("100", "AcDbEntity"))
            rest[at:at] = moved
        else:
            rest = [("73", "0") if t[0] == "73" else t for t in rest]
            if not any(t[0] == "73" for t in rest):
                at = rest.index(("100", "AcDbMText")) + 1
                rest[at:at] = [("73", "0")]
        recs[n] = rest
    # ezdxf refuses such names when it makes a layer: they are renamed here
    tags = [(c, v.replace("WALLS_NEW", "WALLS?NEW")) for c, v in join(recs)]
    write_tags(tags, path)


def make(folder):
    os.makedirs(folder, exist_ok=True)
    names = []
    for v in VERSIONS:
        name = f"ezdxf_{v.lower()}.dxf"
        make_version(v, os.path.join(folder, name))
        names.append(name)
    writer_a(os.path.join(folder, "writer_a.dxf"))
    writer_b(os.path.join(folder, "writer_b.dxf"))
    names += ["writer_a.dxf", "writer_b.dxf"]
    for n in names:
        print(n)
    return 0


# --- ezdxf's view ---------------------------------------------------------

def counted(doc):
    # ezdxf makes the objects of an R12 drawing in memory: only the entities
    # are the file's
    r12 = doc.dxfversion <= "AC1009"
    for e in doc.entitydb.values():
        if e.dxftype() in SKIPPED or not e.is_alive:
            continue
        if r12 and not isinstance(e, DXFGraphic):
            continue
        yield e


# Attributes that name table records: DXF compares names without case.
NAMES = {"layer", "linetype", "style", "dimstyle", "name", "text_style"}


def same(a, b):
    if a is None or b is None:
        return a is b
    if isinstance(a, (int, float)) and isinstance(b, (int, float)):
        return math.isclose(a, b, rel_tol=1e-9, abs_tol=1e-9)
    if isinstance(a, (tuple, list, Vec3)) and isinstance(b, (tuple, list, Vec3)):
        return len(a) == len(b) and all(same(x, y) for x, y in zip(a, b))
    return a == b


def normalized(e):
    """The DXF attributes of an entity, with the forms that say the same
    thing brought to one: an MTEXT's direction as its angle, arc angles in
    [0, 360), a spline's planarity bit (derived), the alignment point of a
    text left on its base line (not used). A true colour given without an
    index may gain the index that approximates it."""
    d = e.dxfattribs()
    t = e.dxftype()
    if t == "MTEXT":
        d.pop("text_direction", None)
        d["rotation"] = e.get_rotation() % 360.0
    if t == "ARC":
        for key in ("start_angle", "end_angle"):
            d[key] = e.dxf.get(key) % 360.0
    if "true_color" in d and "color" not in d:
        d["color"] = None
    if t == "SPLINE":
        d["flags"] = d.get("flags", 0) & ~8
    # left on the base line a text does not use its alignment point
    if t in ("TEXT", "ATTRIB", "ATTDEF") and not d.get("halign", 0) and not d.get("valign", 0):
        d.pop("align_point", None)
    return d


def repaired(e, key, value):
    """A value as ezdxf's own audit repairs it (MTEXT "73 0" is "73 1")."""
    attr = e.DXFATTRIBS.get(key)
    if attr is None or value is None or attr.validator is None or attr.validator(value):
        return value
    return attr.fixer(value) if callable(attr.fixer) else value


def extras(e):
    """The data of an entity beside its DXF attributes."""
    t = e.dxftype()
    out = {}
    try:
        if t == "LWPOLYLINE":
            out["points"] = [tuple(p) for p in e.get_points()]
        elif t == "POLYLINE":
            out["vertices"] = [(tuple(v.dxf.location), v.dxf.flags) for v in e.vertices]
        elif t in ("INSERT",):
            out["attribs"] = [(a.dxf.tag, a.dxf.text, tuple(a.dxf.insert)) for a in e.attribs]
        elif t == "HATCH":
            out["paths"] = len(e.paths)
            g = e.gradient
            out["gradient"] = None if g is None else (g.color1, g.color2, g.rotation, g.name, g.centered)
            out["pattern"] = None if e.pattern is None else len(e.pattern.lines)
        elif t == "MESH":
            out["vertices"] = [tuple(v) for v in e.vertices]
            out["faces"] = [tuple(f) for f in e.faces]
        elif t in ("IMAGE", "WIPEOUT"):
            out["boundary"] = [tuple(p) for p in e.boundary_path]
        elif t == "MLINE":
            out["vertices"] = [tuple(v.location) for v in e.vertices]
        elif t in ("SPLINE",):
            out["control"] = [tuple(p) for p in e.control_points]
            out["knots"] = list(e.knots)
        elif t == "LEADER":
            out["vertices"] = [tuple(v) for v in e.vertices]
        elif t == "GROUP":
            out["members"] = sorted(x.dxf.handle for x in e)
        elif t == "DICTIONARY":
            out["keys"] = sorted(e.keys())
        elif t == "XRECORD":
            out["tags"] = [tuple(x) for x in e.tags]
        elif t == "MULTILEADER":
            out["text"] = e.context.mtext.default_content if e.context.mtext else None
            out["leaders"] = len(e.context.leaders)
    except AttributeError as exc:
        out["error"] = str(exc)
    return out


def differences(a, b):
    """What of the records of document a document b does not have alike."""
    r12 = a.dxfversion <= "AC1009"
    problems = []
    for ea in counted(a):
        h = ea.dxf.handle
        eb = b.entitydb.get(h)
        if eb is None:
            problems.append(f"{ea.dxftype()} {h}: missing")
            continue
        if eb.dxftype() != ea.dxftype():
            problems.append(f"{ea.dxftype()} {h}: became {eb.dxftype()}")
            continue
        da, db = normalized(ea), normalized(eb)
        for key in sorted(set(da) | set(db)):
            # R12 has no block records: ezdxf makes up the owners
            if key == "owner" and r12:
                continue
            va = repaired(ea, key, da.get(key, ea.dxf.get_default(key)))
            vb = db.get(key, eb.dxf.get_default(key))
            # what the source leaves out the copy may add (a measurement)
            if va is None:
                continue
            if key in NAMES and isinstance(va, str) and isinstance(vb, str):
                va, vb = va.upper(), vb.upper()
            if not same(va, vb):
                problems.append(f"{ea.dxftype()} {h}: {key} {va!r} -> {vb!r}")
        xa, xb = extras(ea), extras(eb)
        for key in sorted(set(xa) | set(xb)):
            # data the copy adds (a spline's control points beside its fit
            # points) is no loss
            if xa.get(key) in (None, []):
                continue
            if not same(xa.get(key), xb.get(key)):
                problems.append(f"{ea.dxftype()} {h}: {key} {xa.get(key)!r} -> {xb.get(key)!r}")
    return problems


def pattern(linetype):
    """The elements of a line type: length and, for a text or shape, its
    flags, shape number, style (a handle), scale, rotation, offsets, text."""
    elements = []
    for code, value in linetype.pattern_tags.tags if linetype.pattern_tags else []:
        if code == 49:
            elements.append({49: value, 74: 0})
        elif elements and code in (74, 75, 340, 46, 50, 44, 45, 9):
            elements[-1][code] = value
    return elements


def table_differences(a, b):
    """Line types whose elements differ, and shape-file styles (empty name)
    that are lost."""
    problems = []
    for lt in a.linetypes:
        name = lt.dxf.name
        if not b.linetypes.has_entry(name):
            problems.append(f"LTYPE {name}: missing")
            continue
        pa, pb = pattern(lt), pattern(b.linetypes.get(name))
        if len(pa) != len(pb) or not all(x.keys() == y.keys() and all(same(x[k], y[k]) for k in x)
                                         for x, y in zip(pa, pb)):
            problems.append(f"LTYPE {name}: pattern {pa!r} -> {pb!r}")

    def shapes(doc):
        return sorted((s.dxf.handle, s.dxf.font, s.dxf.flags) for s in doc.styles if s.dxf.name == "")

    if shapes(a) != shapes(b):
        problems.append(f"shape-file styles {shapes(a)!r} -> {shapes(b)!r}")
    return problems


def counts(doc):
    n = {}
    for e in counted(doc):
        n[e.dxftype()] = n.get(e.dxftype(), 0) + 1
    return n


def audit_errors(doc):
    return {(e.code, e.message) for e in doc.audit().errors}


def check(source, copies):
    """Prints the counts of the source ("count TYPE N" lines), then what each
    copy lost: records and their data, counts of the source's types, and
    audit errors the source does not have."""
    a = ezdxf.readfile(source)
    n = counts(a)
    for t in sorted(n):
        print("count", t, n[t])
    problems = []
    docs = []
    for path in copies:
        b = ezdxf.readfile(path)
        name = os.path.basename(path)
        problems += [f"{name}: {p}" for p in differences(a, b) + table_differences(a, b)]
        nb = counts(b)
        problems += [f"{name}: {t} {n[t]} -> {nb.get(t, 0)}" for t in sorted(n) if nb.get(t, 0) != n[t]]
        docs.append((name, b))
    # the audits come last: they repair what they find
    known = audit_errors(a)
    for name, b in docs:
        problems += [f"{name}: audit error {code}: {message}" for code, message in sorted(audit_errors(b) - known)]
    for p in problems:
        print(p)
    return 1 if problems else 0


def open_all(paths):
    failed = 0
    for path in paths:
        try:
            ezdxf.readfile(path)
        except Exception as exc:  # any failure to load is a failure of the file
            print(f"{os.path.basename(path)}: {type(exc).__name__}: {exc}")
            failed += 1
    return 1 if failed else 0


def binary_pair(source, text, binary):
    ezdxf.options.write_fixed_meta_data_for_testing = True
    if source in VERSIONS:
        doc = ezdxf.new(source)
        doc.layers.add("BIN")
        msp = doc.modelspace()
        msp.add_line((1, 2), (3, 4), dxfattribs={"layer": "BIN"})
        msp.add_text("binary", dxfattribs={"layer": "BIN", "insert": (5, 6)})
    else:
        doc = ezdxf.readfile(source)
    doc.saveas(text)
    doc.saveas(binary, fmt="bin")
    return 0


def main(argv):
    if len(argv) >= 3 and argv[1] == "open":
        return open_all(argv[2:])
    if len(argv) == 3 and argv[1] == "make":
        return make(argv[2])
    if len(argv) == 5 and argv[1] == "binary":
        return binary_pair(argv[2], argv[3], argv[4])
    if len(argv) >= 3 and argv[1] == "check":
        return check(argv[2], argv[3:])
    print(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
