"""kxhost started without modules reads the objects of the system in our
DXF exports as proxies that draw their proxy graphics: the extents it gives
a drawing are those of the plain export of the same drawing (the objects as
standard entities), and the drawing shows its objects.

The same holds for native drawings, which keep the drawing of each object
too: with --native, NAME.kxd read without the modules gives the extents and
the picture that NAME.dxf gives.

Usage: proxy_extents_check.py [--native] KXHOST EMPTY_FOLDER OUTPUT_FOLDER NAME ...
(NAME.dxf and NAME-plain.dxf, or NAME.kxd and NAME.dxf, in OUTPUT_FOLDER).
"""
import os
import subprocess
import sys


def info(kxhost, modules, path):
    out = subprocess.run([kxhost, "--modules", modules, "info", path], capture_output=True, text=True)
    if out.returncode != 0:
        raise RuntimeError("kxhost info %s failed: %s" % (path, out.stderr.strip()))
    return out.stdout


def extents_line(text):
    for line in text.splitlines():
        if line.startswith("Extents:"):
            return line
    return None


def picture(kxhost, modules, path, png):
    out = subprocess.run([kxhost, "--modules", modules, "convert", path, png], capture_output=True, text=True)
    if out.returncode != 0:
        raise RuntimeError("kxhost convert %s failed: %s" % (path, out.stderr.strip()))
    with open(png, "rb") as f:
        return f.read()


def main_native(kxhost, modules, folder, names):
    problems = []
    for name in names:
        native = os.path.join(folder, name + ".kxd")
        dxf = os.path.join(folder, name + ".dxf")
        proxies = info(kxhost, modules, native)
        got = extents_line(proxies)
        expected = extents_line(info(kxhost, modules, dxf))
        if "(proxy)" not in proxies:
            problems.append("%s.kxd: no proxy read without the modules" % name)
        if got is None or got.startswith("Extents: none") or got != expected:
            problems.append("%s.kxd: %s, the DXF export: %s" % (name, got, expected))
        if picture(kxhost, modules, native, os.path.join(modules, name + "-kxd.png")) != \
                picture(kxhost, modules, dxf, os.path.join(modules, name + "-dxf.png")):
            problems.append("%s.kxd: the picture differs from that of the DXF export" % name)
        print("%s: %s" % (name, got))
    for p in problems:
        print(p)
    return 1 if problems else 0


def main(kxhost, modules, folder, names):
    problems = []
    for name in names:
        plain = os.path.join(folder, name + "-plain.dxf")
        proxies = info(kxhost, modules, os.path.join(folder, name + ".dxf"))
        expected = extents_line(info(kxhost, modules, plain))
        got = extents_line(proxies)
        if "(proxy)" not in proxies:
            problems.append("%s.dxf: no proxy read without the modules" % name)
        if got is None or got.startswith("Extents: none") or got != expected:
            problems.append("%s.dxf: %s, the plain export: %s" % (name, got, expected))
        print("%s: %s" % (name, got))
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    if len(sys.argv) > 1 and sys.argv[1] == "--native":
        sys.exit(main_native(sys.argv[2], sys.argv[3], sys.argv[4], sys.argv[5:]))
    sys.exit(main(sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]))
