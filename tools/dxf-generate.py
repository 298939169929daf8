#!/usr/bin/python3
"""Writes DXF files with the open writers installed on this machine, for
measuring how many files of other programs the DXF reader reads.

    tools/dxf-generate.py OUTDIR

Writers used when present: ezdxf (python3-ezdxf: one file per entity kind
and DXF version, R12 to R2018), GDAL (ogr2ogr, gdal-bin), gnuplot
(set terminal dxf), pstoedit (-f dxf, -f dxf_s) and potrace (-b dxf).
OUTDIR gets the files and a manifest.tsv (file, writer, version, source)
that tools/dxf-read-rate.py reads. Writers that are missing are skipped with
a note.
"""
import argparse
import math
import os
import shutil
import subprocess
import sys


def rows_writer(out):
    rows = []

    def add(name, writer, version, source):
        rows.append((name, writer, version, source))

    return rows, add


def ezdxf_files(out, add):
    try:
        import ezdxf
        from ezdxf.math import Vec2, Vec3
    except ImportError:
        print("ezdxf is not installed: skipped", file=sys.stderr)
        return
    versions = ["R12", "R2000", "R2004", "R2007", "R2010", "R2013", "R2018"]

    def square(msp):
        return [(0, 0), (4, 0), (4, 3), (0, 3)]

    def block(doc):
        if "B1" not in doc.blocks:
            b = doc.blocks.new("B1")
            b.add_line((0, 0), (1, 1))
            b.add_circle((0.5, 0.5), 0.25)
            b.add_attdef("TAG", (0, 0), dxfattribs={"height": 0.2})
        return "B1"

    def hatch(msp):
        h = msp.add_hatch(color=2)
        h.paths.add_polyline_path(square(msp), is_closed=True)
        ep = h.paths.add_edge_path()
        ep.add_line((10, 0), (12, 0))
        ep.add_arc((12, 1), 1, -90, 90)
        ep.add_line((12, 2), (10, 2))
        ep.add_ellipse((10, 1), (0, 1), 0.5, 90, 270)
        h2 = msp.add_hatch()
        h2.set_pattern_fill("ANSI31", scale=0.5)
        h2.paths.add_polyline_path([(20, 0), (24, 0), (24, 3)], is_closed=True)
        return h

    def spline(msp):
        pts = [(0, 0), (2, 3), (4, -1), (6, 2), (8, 0)]
        msp.add_spline(pts)
        msp.add_open_spline([(0, 0, 0), (1, 2, 0), (3, 2, 0), (4, 0, 0)], degree=3)
        msp.add_rational_spline([(0, 0), (1, 2), (3, 2), (4, 0)], weights=[1, 0.5, 2, 1], degree=3)
        msp.add_cad_spline_control_frame(pts)

    def mtext(msp):
        msp.add_mtext("Line one\\PLine two", dxfattribs={"char_height": 0.5}).set_location((0, 5))

    def mtext_columns(msp):
        msp.add_mtext_static_columns(["first column", "second column"], width=5, gutter_width=1, height=10)
        msp.add_mtext_dynamic_manual_height_columns("some text " * 20, width=5, gutter_width=1,
                                                     heights=[3, 3, 3], dxfattribs={"char_height": 0.5})

    def dims(msp):
        msp.add_linear_dim(base=(3, 2), p1=(0, 0), p2=(3, 0)).render()
        msp.add_aligned_dim(p1=(0, 0), p2=(3, 3), distance=1).render()
        msp.add_radius_dim(center=(10, 0), radius=2, angle=45).render()
        msp.add_diameter_dim(center=(10, 0), radius=2, angle=135).render()
        msp.add_angular_dim_3p(base=(5, 5), center=(0, 0), p1=(3, 0), p2=(0, 3)).render()
        msp.add_ordinate_x_dim(feature_location=(4, 4), offset=(1, 2)).render()

    def arc_dim(msp):
        msp.add_arc_dim_3p(base=(5, 5), center=(0, 0), p1=(3, 0), p2=(0, 3)).render()

    def image(msp, doc):
        idef = doc.add_image_def(filename="picture.png", size_in_pixel=(64, 48))
        msp.add_image(idef, insert=(0, 0), size_in_units=(6.4, 4.8))

    def underlay(msp, doc):
        udef = doc.add_underlay_def(filename="sheet.pdf", fmt="pdf", name="1")
        msp.add_underlay(udef, insert=(0, 0), scale=1)

    def insert(msp, doc):
        name = block(doc)
        ref = msp.add_blockref(name, (5, 5))
        ref.add_auto_attribs({"TAG": "value"})

    def minsert(msp, doc):
        name = block(doc)
        msp.add_blockref(name, (0, 0)).grid(size=(2, 3), spacing=(2, 2))

    def leader(msp):
        msp.add_leader([(0, 0), (2, 2), (4, 2)])

    def mleader(msp):
        ml = msp.add_multileader_mtext("Standard")
        ml.set_content("note")
        from ezdxf.render import mleader as mleader_render
        ml.add_leader_line(mleader_render.ConnectionSide.left, [Vec2(0, 0)])
        ml.build(insert=Vec2(3, 3))

    def viewport(doc):
        psp = doc.layout("Layout1")
        psp.add_viewport(center=(100, 100), size=(100, 80), view_center_point=(0, 0), view_height=20)

    def mesh(msp):
        m = msp.add_mesh()
        with m.edit_data() as d:
            d.vertices = [(0, 0, 0), (1, 0, 0), (1, 1, 0), (0, 1, 0), (0.5, 0.5, 1)]
            d.faces = [(0, 1, 4), (1, 2, 4), (2, 3, 4), (3, 0, 4), (0, 1, 2, 3)]

    def polyface(msp):
        pf = msp.add_polyface()
        pf.append_face([(0, 0, 0), (1, 0, 0), (1, 1, 0), (0, 1, 0)])
        pf.append_face([(0, 0, 0), (1, 0, 0), (0.5, 0.5, 1)])

    def polymesh(msp):
        pm = msp.add_polymesh((3, 4))
        for m in range(3):
            for n in range(4):
                pm.set_mesh_vertex((m, n), (m, n, math.sin(m + n)))

    def wipeout(msp):
        msp.add_wipeout([(0, 0), (4, 0), (4, 3)])

    def acis(msp, kind):
        getattr(msp, "add_" + kind)()

    makers = {
        "point": lambda msp, doc: msp.add_point((1, 2, 3)),
        "line": lambda msp, doc: msp.add_line((0, 0), (4, 3), dxfattribs={"lineweight": 13}),
        "circle": lambda msp, doc: msp.add_circle((0, 0), 2),
        "arc": lambda msp, doc: msp.add_arc((0, 0), 2, 30, 240),
        "ellipse": lambda msp, doc: msp.add_ellipse((0, 0), (3, 1, 0), 0.5, 0, 4),
        "text": lambda msp, doc: msp.add_text("Hello", dxfattribs={"height": 0.5, "insert": (1, 1)}),
        "mtext": lambda msp, doc: mtext(msp),
        "mtext_columns": lambda msp, doc: mtext_columns(msp),
        "lwpolyline": lambda msp, doc: msp.add_lwpolyline([(0, 0, 0, 0, 0.5), (4, 0), (4, 3)], format="xyseb"),
        "polyline2d": lambda msp, doc: msp.add_polyline2d([(0, 0), (4, 0), (4, 3)], close=True),
        "polyline3d": lambda msp, doc: msp.add_polyline3d([(0, 0, 0), (4, 0, 1), (4, 3, 2)]),
        "polyface": lambda msp, doc: polyface(msp),
        "polymesh": lambda msp, doc: polymesh(msp),
        "solid": lambda msp, doc: msp.add_solid([(0, 0), (4, 0), (0, 3), (4, 3)]),
        "trace": lambda msp, doc: msp.add_trace([(0, 0), (4, 0), (0, 1), (4, 1)]),
        "3dface": lambda msp, doc: msp.add_3dface([(0, 0, 0), (4, 0, 0), (4, 3, 1), (0, 3, 1)]),
        "spline": lambda msp, doc: spline(msp),
        "hatch": lambda msp, doc: hatch(msp),
        "insert": insert,
        "minsert": minsert,
        "attdef": lambda msp, doc: msp.add_attdef("TAG", (0, 0), dxfattribs={"height": 0.3}),
        "xline": lambda msp, doc: msp.add_xline((0, 0), (1, 1)),
        "ray": lambda msp, doc: msp.add_ray((0, 0), (1, 1)),
        "leader": lambda msp, doc: leader(msp),
        "mleader": lambda msp, doc: mleader(msp),
        "dimensions": lambda msp, doc: dims(msp),
        "arc_dimension": lambda msp, doc: arc_dim(msp),
        "mline": lambda msp, doc: msp.add_mline([(0, 0), (4, 0), (4, 3)]),
        "mesh": lambda msp, doc: mesh(msp),
        "image": lambda msp, doc: image(msp, doc),
        "underlay": lambda msp, doc: underlay(msp, doc),
        "wipeout": lambda msp, doc: wipeout(msp),
        "helix": lambda msp, doc: msp.add_helix(radius=2, pitch=1, turns=3),
        "region": lambda msp, doc: acis(msp, "region"),
        "3dsolid": lambda msp, doc: acis(msp, "3dsolid"),
        "body": lambda msp, doc: acis(msp, "body"),
        "surface": lambda msp, doc: acis(msp, "surface"),
        "shape": lambda msp, doc: msp.add_shape("box", (0, 0), size=1),
        "viewport": lambda msp, doc: viewport(doc),
    }
    for version in versions:
        for kind, make in makers.items():
            try:
                doc = ezdxf.new(version, setup=True)
                make(doc.modelspace(), doc)
                name = "ezdxf-%s-%s.dxf" % (version, kind)
                doc.saveas(os.path.join(out, name))
            except Exception as exc:  # not written in this version
                print("ezdxf %s %s: %s" % (version, kind, type(exc).__name__), file=sys.stderr)
                continue
            add(name, "ezdxf", doc.dxfversion, "generated: ezdxf %s" % ezdxf.__version__)


def run(argv, **kw):
    return subprocess.run(argv, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, **kw)


def gdal_files(out, add):
    if shutil.which("ogr2ogr") is None:
        print("ogr2ogr is not installed: skipped", file=sys.stderr)
        return
    src = os.path.join(out, "gdal-source.geojson")
    with open(src, "w") as f:
        f.write("""{"type": "FeatureCollection", "features": [
 {"type": "Feature", "properties": {"name": "a"}, "geometry": {"type": "Point", "coordinates": [1, 2]}},
 {"type": "Feature", "properties": {"name": "b"}, "geometry": {"type": "LineString", "coordinates": [[0, 0], [4, 0], [4, 3]]}},
 {"type": "Feature", "properties": {"name": "c"}, "geometry": {"type": "Polygon", "coordinates": [[[0, 0], [5, 0], [5, 5], [0, 5], [0, 0]], [[1, 1], [2, 1], [2, 2], [1, 1]]]}},
 {"type": "Feature", "properties": {"name": "d"}, "geometry": {"type": "MultiLineString", "coordinates": [[[0, 0], [1, 1]], [[2, 2], [3, 3, 1]]]}},
 {"type": "Feature", "properties": {"OGR_STYLE": "LABEL(f:\\"Arial\\",t:\\"Label\\",s:2g)"}, "geometry": {"type": "Point", "coordinates": [7, 7]}},
 {"type": "Feature", "properties": {"OGR_STYLE": "BRUSH(fc:#ff0000)"}, "geometry": {"type": "Polygon", "coordinates": [[[10, 0], [14, 0], [14, 3], [10, 0]]]}}
]}
""")
    for opts, tag in (([], "plain"), (["-dsco", "HEADER=/usr/share/gdal/header.dxf"], "header")):
        name = "gdal-%s.dxf" % tag
        try:
            run(["ogr2ogr", "-skipfailures", "-f", "DXF", os.path.join(out, name), src] + opts)
        except subprocess.CalledProcessError:
            continue
        add(name, "GDAL", "", "generated: ogr2ogr -f DXF")
    os.remove(src)


def gnuplot_files(out, add):
    if shutil.which("gnuplot") is None:
        print("gnuplot is not installed: skipped", file=sys.stderr)
        return
    plots = {
        "lines": "plot sin(x), cos(x) with points",
        "surface": "set isosamples 12; splot x*y",
        "labels": "set label 'label' at 0,0; set title 'title'; plot [0:5] x**2 with linespoints",
    }
    for tag, script in plots.items():
        name = "gnuplot-%s.dxf" % tag
        run(["gnuplot", "-e", "set terminal dxf; set output '%s'; %s" % (os.path.join(out, name), script)])
        add(name, "gnuplot", "", "generated: gnuplot set terminal dxf")


PS_PAGE = """%!PS
newpath 100 100 moveto 300 100 lineto 300 250 lineto closepath stroke
newpath 200 400 50 0 360 arc fill
newpath 100 500 moveto 150 600 250 600 300 500 curveto stroke
/Helvetica findfont 20 scalefont setfont 100 700 moveto (Text) show
showpage
"""


def pstoedit_files(out, add):
    if shutil.which("pstoedit") is None:
        print("pstoedit is not installed: skipped", file=sys.stderr)
        return
    src = os.path.join(out, "page.ps")
    with open(src, "w") as f:
        f.write(PS_PAGE)
    for fmt in ("dxf", "dxf_s", "dxf14"):
        name = "pstoedit-%s.dxf" % fmt
        try:
            run(["pstoedit", "-f", fmt, src, os.path.join(out, name)])
        except subprocess.CalledProcessError:
            continue
        add(name, "pstoedit", "", "generated: pstoedit -f " + fmt)
    os.remove(src)


def potrace_files(out, add):
    if shutil.which("potrace") is None:
        print("potrace is not installed: skipped", file=sys.stderr)
        return
    src = os.path.join(out, "shape.pbm")
    w, h = 32, 24
    rows = []
    for y in range(h):
        row = ""
        for x in range(w):
            inside = (x - 10) ** 2 + (y - 12) ** 2 < 49 or (18 <= x <= 28 and 4 <= y <= 18 and not (21 <= x <= 25 and 8 <= y <= 14))
            row += "1 " if inside else "0 "
        rows.append(row)
    with open(src, "w") as f:
        f.write("P1\n%d %d\n%s\n" % (w, h, "\n".join(rows)))
    name = "potrace.dxf"
    run(["potrace", "-b", "dxf", "-o", os.path.join(out, name), src])
    add(name, "potrace", "", "generated: potrace -b dxf")
    os.remove(src)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("outdir", help="folder that gets the files and manifest.tsv (made when missing)")
    out = ap.parse_args().outdir
    os.makedirs(out, exist_ok=True)
    rows, add = rows_writer(out)
    for make in (ezdxf_files, gdal_files, gnuplot_files, pstoedit_files, potrace_files):
        make(out, add)
    with open(os.path.join(out, "manifest.tsv"), "w") as f:
        f.write("file\twriter\tacadver\tsource\n")
        for r in rows:
            f.write("\t".join(r) + "\n")
    print("%d files in %s" % (len(rows), out))
    return 0


if __name__ == "__main__":
    sys.exit(main())
