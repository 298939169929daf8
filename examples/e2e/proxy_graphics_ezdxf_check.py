"""The drawing of every entity of the system in a DXF export, as another
reader sees it: the default scenario's DXF file is converted to a native
drawing and back by `kxhost convert` (the design line's label, whose module
the command does not load, travels as a proxy and goes out as
ACAD_PROXY_ENTITY). In both files each entity that carries proxy graphics
is drawn by ezdxf's decoder (at least one entity), and the second file holds
a proxy entity. Skipped (exit status 77) without ezdxf.

Usage: proxy_graphics_ezdxf_check.py KXHOST MODULES DEFAULT_DXF WORK_FOLDER
"""
import os
import subprocess
import sys

from ezdxf_support import read_audited, finish
from ezdxf.proxygraphic import ProxyGraphic


def undrawn(doc, name):
    """The entities with proxy graphics that ezdxf draws nothing of, and the
    number of ACAD_PROXY_ENTITY records."""
    problems, proxies = [], 0
    for e in doc.modelspace():
        proxies += e.dxftype() == "ACAD_PROXY_ENTITY"
        data = getattr(e, "proxy_graphic", None)
        if e.dxftype() == "ACAD_PROXY_ENTITY" and not data:
            problems.append("%s: proxy entity %s: no proxy graphics read" % (name, e.dxf.handle))
        elif data and not list(ProxyGraphic(data, doc).virtual_entities()):
            problems.append("%s: %s %s: its proxy graphics draw nothing" % (name, e.dxftype(), e.dxf.handle))
    return problems, proxies


def main(kxhost, modules, source, work):
    os.makedirs(work, exist_ok=True)
    native, back = os.path.join(work, "default.kxd"), os.path.join(work, "default-again.dxf")
    problems = []
    for a, b in ((source, native), (native, back)):
        out = subprocess.run([kxhost, "--modules", modules, "convert", a, b], capture_output=True, text=True)
        if out.returncode != 0:
            finish(["convert %s %s: exit %d: %s" % (a, b, out.returncode, out.stderr.strip())])
    found, _ = undrawn(read_audited(source, problems, name_file=True), os.path.basename(source))
    problems += found
    found, proxies = undrawn(read_audited(back, problems, name_file=True), os.path.basename(back))
    problems += found
    if proxies == 0:
        problems.append("%s: no ACAD_PROXY_ENTITY" % back)
    print("%d proxy entities drawn" % proxies)
    finish(problems)


if __name__ == "__main__":
    if len(sys.argv) != 5:
        print(__doc__)
        sys.exit(2)
    main(*sys.argv[1:])
