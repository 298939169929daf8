#!/usr/bin/python3
"""Writes with ezdxf a new drawing of the layers and lines of a DXF file, for
comparing how fast a reader takes another writer's file of the same drawing.

    tools/dxf-ezdxf-lines.py IN.dxf OUT.dxf

The layers (by name) and the LINE entities of model space (layer, start and
end points) of IN are read by a plain scan of its groups, then made anew in
an ezdxf drawing of DXF R2013 (the version our writer writes) and saved as
OUT. Other records of IN are not copied. Exits 1 when ezdxf is
missing or IN holds no line.
"""
import argparse
import sys


def groups(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        while True:
            code = f.readline()
            if not code:
                return
            value = f.readline()
            yield int(code), value.rstrip("\r\n")


def scan(path):
    """The layer names and the lines (layer, start, end) of a DXF file."""
    layers, lines = [], []
    section = None
    record = None
    fields = {}

    def finish():
        if record == "LAYER" and section == "TABLES" and 2 in fields:
            layers.append(fields[2])
        elif record == "LINE" and section == "ENTITIES" and fields.get(67) != "1":
            start = tuple(float(fields.get(c, "0")) for c in (10, 20, 30))
            end = tuple(float(fields.get(c, "0")) for c in (11, 21, 31))
            lines.append((fields.get(8, "0"), start, end))

    for code, value in groups(path):
        if code == 0:
            finish()
            record, fields = value.strip(), {}
            continue
        if code == 2 and record == "SECTION":
            section = value.strip()
        fields.setdefault(code, value)
    finish()
    return layers, lines


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("input", metavar="IN.dxf", help="the DXF file whose layers and lines are copied")
    parser.add_argument("output", metavar="OUT.dxf", help="the DXF file ezdxf writes")
    args = parser.parse_args()
    try:
        import ezdxf
    except ImportError:
        print("ezdxf is not installed", file=sys.stderr)
        return 1
    layers, lines = scan(args.input)
    if not lines:
        print("no line in %s" % args.input, file=sys.stderr)
        return 1
    doc = ezdxf.new("R2013")
    for name in layers:
        if name not in doc.layers:
            doc.layers.add(name)
    msp = doc.modelspace()
    for layer, start, end in lines:
        msp.add_line(start, end, dxfattribs={"layer": layer})
    doc.saveas(args.output)
    return 0


if __name__ == "__main__":
    sys.exit(main())
