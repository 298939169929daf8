"""kxhost started without modules reads the objects of the system in our
DXF exports as proxies that draw their proxy graphics: the extents it gives
a drawing are those of the plain export of the same drawing (the objects as
standard entities), and the drawing shows its objects.

Usage: proxy_extents_check.py KXHOST EMPTY_FOLDER OUTPUT_FOLDER NAME ...
(NAME.dxf and NAME-plain.dxf in OUTPUT_FOLDER).
"""
import os
import subprocess
import sys


def info(kxhost, modules, path):
    out = subprocess.run([kxhost, "--modules", modules, "info", path], capture_output=True, text=True, timeout=120)
    if out.returncode != 0:
        raise RuntimeError("kxhost info %s failed: %s" % (path, out.stderr.strip()))
    return out.stdout


def extents_line(text):
    for line in text.splitlines():
        if line.startswith("Extents:"):
            return line
    return None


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
    sys.exit(main(sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]))
