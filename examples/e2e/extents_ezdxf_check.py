"""Every drawing of the default scenario that draws something has extents,
and they are those of what it draws.

Each NAME.kxd of the output folder is converted by `kxhost convert` (with
the modules) to a DXF file; ezdxf decodes the proxy graphics of its objects
and measures what they draw (ezdxf.bbox). When that is something,
`kxhost info NAME.kxd` must give extents, not "none", that overlap it. For
the drawings named on the command line every object's extents are those of
its drawing (no object of theirs answers extents of its own), so there the
extents hold everything drawn but texts, and lie within everything drawn
with texts: ezdxf measures texts by a font model of its own, wider than
ours (a fixed advance of one text height, descenders below the base line),
so a text can reach further in its box than in ours, never less far.
Skipped (exit status 77) without ezdxf.

Usage: extents_ezdxf_check.py KXHOST MODULES OUTPUT_FOLDER WORK_FOLDER [NAME ...]
"""
import glob
import os
import re
import subprocess
import sys

from ezdxf_support import finish
import ezdxf
from ezdxf import bbox
from ezdxf.proxygraphic import ProxyGraphic

NUMBER = r"(-?[0-9.e+]+)"
EXTENTS = re.compile(r"^Extents: x %s to %s, y %s to %s, z %s to %s$" % ((NUMBER,) * 6), re.M)


def run(args):
    out = subprocess.run(args, capture_output=True, text=True)
    if out.returncode != 0:
        raise RuntimeError("%s: exit %d: %s" % (" ".join(args), out.returncode, out.stderr.strip()))
    return out.stdout


def info_box(kxhost, modules, path):
    """(xmin, ymin, xmax, ymax) of `kxhost info`, or None for "none"."""
    text = run([kxhost, "--modules", modules, "info", path])
    m = EXTENTS.search(text)
    if m is None:
        if "Extents: none" not in text:
            raise RuntimeError("%s: no extents line in %r" % (path, text))
        return None
    v = [float(g) for g in m.groups()]
    return (v[0], v[2], v[1], v[3])


def plane_box(shapes):
    box = bbox.extents(shapes)
    if not box.has_data:
        return None
    return (box.extmin.x, box.extmin.y, box.extmax.x, box.extmax.y)


def drawn_boxes(path):
    """What the model space of the DXF file draws as ezdxf decodes it
    (standard entities as they are, objects of the system by their proxy
    graphics): the box of all of it, and that of all but the texts."""
    doc = ezdxf.readfile(path)
    shapes = []
    for e in doc.modelspace():
        data = getattr(e, "proxy_graphic", None)
        if data:
            shapes += list(ProxyGraphic(data, doc).virtual_entities())
        elif not e.dxftype().startswith("KXDB") and e.dxftype() != "ACAD_PROXY_ENTITY":
            shapes.append(e)
    return plane_box(shapes), plane_box([e for e in shapes if e.dxftype() not in ("TEXT", "MTEXT", "ATTRIB")])


def within(inner, outer, slack):
    """Whether box inner lies in box outer, give or take slack (the info
    prints four decimals)."""
    return (outer[0] - slack <= inner[0] and outer[1] - slack <= inner[1] and
            inner[2] <= outer[2] + slack and inner[3] <= outer[3] + slack)


def main(kxhost, modules, folder, work, exact):
    os.makedirs(work, exist_ok=True)
    problems, checked = [], 0
    for kxd in sorted(glob.glob(os.path.join(folder, "*.kxd"))):
        name = os.path.splitext(os.path.basename(kxd))[0]
        dxf = os.path.join(work, name + ".dxf")
        run([kxhost, "--modules", modules, "convert", kxd, dxf])
        drawn, lines = drawn_boxes(dxf)
        got = info_box(kxhost, modules, kxd)
        if name in exact:
            exact.remove(name)
            if drawn is None:
                problems.append("%s: draws nothing" % name)
                continue
        if drawn is None:
            continue
        checked += 1
        if got is None:
            problems.append("%s: Extents: none, but it draws over %s" % (name, drawn))
            continue
        if got[0] > drawn[2] or drawn[0] > got[2] or got[1] > drawn[3] or drawn[1] > got[3]:
            problems.append("%s: extents %s, apart from what it draws, %s" % (name, got, drawn))
        if name in sys.argv[5:] and not (within(got, drawn, 1e-3) and (lines is None or within(lines, got, 1e-3))):
            problems.append("%s: extents %s, what it draws %s, without its texts %s" % (name, got, drawn, lines))
    for name in exact:
        problems.append("%s.kxd: not in %s" % (name, folder))
    print("%d drawings that draw something checked" % checked)
    finish(problems)


if __name__ == "__main__":
    if len(sys.argv) < 5:
        print(__doc__)
        sys.exit(2)
    main(sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4], set(sys.argv[5:]))
