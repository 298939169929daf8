"""Every drawing of the default scenario that draws something has extents,
and they are those of what it draws.

Each NAME.kxd of the output folder is converted by `kxhost convert` (with
the modules) to a DXF file; ezdxf decodes the proxy graphics of its objects
and measures what they draw (ezdxf.bbox). When that is something,
`kxhost info NAME.kxd` must give extents, not "none", that overlap it. For
the drawings named on the command line every object's extents are those of
its drawing (no object of theirs answers extents of its own), so there the
two boxes must agree within the slack of text measurement (ezdxf measures
texts by its own font model). Skipped (exit status 77) without ezdxf.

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


def drawn_box(path):
    """What the model space of the DXF file draws as ezdxf decodes it:
    standard entities as they are, objects of the system by their proxy
    graphics."""
    doc = ezdxf.readfile(path)
    shapes = []
    for e in doc.modelspace():
        data = getattr(e, "proxy_graphic", None)
        if data:
            shapes += list(ProxyGraphic(data, doc).virtual_entities())
        elif not e.dxftype().startswith("KXDB") and e.dxftype() != "ACAD_PROXY_ENTITY":
            shapes.append(e)
    box = bbox.extents(shapes)
    if not box.has_data:
        return None
    return (box.extmin.x, box.extmin.y, box.extmax.x, box.extmax.y)


def main(kxhost, modules, folder, work, exact):
    os.makedirs(work, exist_ok=True)
    problems, checked = [], 0
    for kxd in sorted(glob.glob(os.path.join(folder, "*.kxd"))):
        name = os.path.splitext(os.path.basename(kxd))[0]
        dxf = os.path.join(work, name + ".dxf")
        run([kxhost, "--modules", modules, "convert", kxd, dxf])
        drawn = drawn_box(dxf)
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
        if name in sys.argv[5:]:
            slack = 0.01 * max(drawn[2] - drawn[0], drawn[3] - drawn[1])
            if any(abs(a - b) > slack for a, b in zip(got, drawn)):
                problems.append("%s: extents %s, what it draws %s" % (name, got, drawn))
    for name in exact:
        problems.append("%s.kxd: not in %s" % (name, folder))
    print("%d drawings that draw something checked" % checked)
    finish(problems)


if __name__ == "__main__":
    if len(sys.argv) < 5:
        print(__doc__)
        sys.exit(2)
    main(sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4], set(sys.argv[5:]))
