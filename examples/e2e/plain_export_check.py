"""The one-file export of every native drawing of the default scenario, as a
user converts it: `kxhost convert X.kxd Y.dxf` and `... --plain`. Each
conversion succeeds and ezdxf opens (and audits) both files; the plain file
holds every schedule table (ACAD_TABLE) of the normal export, and every line
type that the normal export draws with (its entities' own, and those the
proxy graphics of the system's objects name, decoded by ezdxf) is the line
type of some entity of the plain file; each table's block holds its TEXTs
and LINEs once, as many entities of each type as in the normal export.
Where GDAL's ogrinfo is installed, plain_ogr_check.py then reads the plain
files beside the normal ones (each object of the system gives features).
Skipped (exit status 77) without ezdxf.

Usage: plain_export_check.py KXHOST MODULES SCENARIO_OUT WORK_FOLDER
"""
import concurrent.futures
import os
import shutil
import subprocess
import sys

from ezdxf_support import ezdxf, read_audited, finish
from ezdxf.proxygraphic import ProxyGraphic

# Line types that draw no pattern of their own.
UNPATTERNED = {"BYLAYER", "BYBLOCK", "CONTINUOUS", ""}


def convert(kxhost, modules, source, target, plain):
    args = [kxhost, "--modules", modules, "convert", source, target] + (["--plain"] if plain else [])
    out = subprocess.run(args, capture_output=True, text=True)
    if out.returncode != 0:
        return "%s%s: exit %d: %s" % (source, " --plain" if plain else "", out.returncode, out.stderr.strip())
    return None


def all_entities(doc):
    """Every entity of the model and paper spaces and of every block."""
    for block in doc.blocks:
        yield from block


def tables(doc):
    return sum(1 for layout in doc.layouts for e in layout if e.dxftype() == "ACAD_TABLE")


def piece_key(e):
    """What tells one TEXT or LINE of a table block from another."""
    if e.dxftype() == "TEXT":
        return ("TEXT", e.dxf.text, tuple(round(c, 6) for c in e.dxf.insert))
    return ("LINE", tuple(round(c, 6) for c in e.dxf.start), tuple(round(c, 6) for c in e.dxf.end))


def table_contents(doc):
    """For each schedule table (by handle): the number of entities of each
    type its block holds, and the TEXTs and LINEs that block holds twice."""
    contents = {}
    for layout in doc.layouts:
        for e in layout:
            if e.dxftype() != "ACAD_TABLE":
                continue
            name = e.xtags.get_subclass("AcDbBlockReference").get_first_value(2, None)
            block = doc.blocks.get(name) if name else None
            counts, seen, twice = {}, set(), 0
            for piece in block or []:
                counts[piece.dxftype()] = counts.get(piece.dxftype(), 0) + 1
                if piece.dxftype() in ("TEXT", "LINE"):
                    key = piece_key(piece)
                    twice += key in seen
                    seen.add(key)
            contents[e.dxf.handle] = (name, counts, twice)
    return contents


def own_linetype(e):
    return e.dxf.get("linetype", "BYLAYER").upper() if e.dxf.hasattr("linetype") else "BYLAYER"


def drawn_linetypes(doc):
    """The patterned line types the drawing's entities draw with: their own,
    and, for the system's objects, those named in their proxy graphics."""
    names = set()
    for e in all_entities(doc):
        names.add(own_linetype(e))
        data = getattr(e, "proxy_graphic", None)
        if data:
            for v in ProxyGraphic(data, doc).virtual_entities():
                names.add(own_linetype(v))
    return names - UNPATTERNED


def check(kxhost, modules, source, work):
    """The problems of one drawing, and its count of tables."""
    stem = os.path.splitext(os.path.basename(source))[0]
    normal_path = os.path.join(work, stem + ".dxf")
    plain_path = os.path.join(work, stem + "-plain.dxf")
    problems = [p for p in (convert(kxhost, modules, source, normal_path, False),
                            convert(kxhost, modules, source, plain_path, True)) if p]
    if problems:
        return problems, 0
    normal = read_audited(normal_path, problems, name_file=True)
    plain = read_audited(plain_path, problems, name_file=True)
    expected_tables, plain_tables = tables(normal), tables(plain)
    if plain_tables != expected_tables:
        problems.append("%s: %d schedule tables in the plain export, %d in the normal one" %
                        (stem, plain_tables, expected_tables))
    # Each table's block holds its content once, as in the normal export.
    normal_contents = table_contents(normal)
    for handle, (name, counts, twice) in sorted(table_contents(plain).items()):
        if twice:
            problems.append("%s: table %s (block %s) holds %d TEXTs and LINEs twice in the plain export" %
                            (stem, handle, name, twice))
        expected = normal_contents.get(handle)
        if expected is not None and counts != expected[1]:
            problems.append("%s: table %s (block %s) holds %s in the plain export, %s in the normal one" %
                            (stem, handle, name, counts, expected[1]))
    missing = drawn_linetypes(normal) - {own_linetype(e) for e in all_entities(plain)}
    if missing:
        problems.append("%s: line types drawn but not in the plain export: %s" % (stem, sorted(missing)))
    return problems, expected_tables


def main(kxhost, modules, scenario_out, work):
    os.makedirs(work, exist_ok=True)
    sources = sorted(os.path.join(scenario_out, n) for n in os.listdir(scenario_out) if n.endswith(".kxd"))
    problems = []
    if not sources:
        problems.append("no native drawing in %s" % scenario_out)
    total_tables = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=2) as pool:
        for found, count in pool.map(lambda s: check(kxhost, modules, s, work), sources):
            problems += found
            total_tables += count
    # The scenario makes schedules: a check that met none checked nothing.
    if sources and total_tables == 0:
        problems.append("no schedule table in any drawing of %s" % scenario_out)
    print("%d drawings, %d schedule tables" % (len(sources), total_tables))
    plain_files = sorted(os.path.join(work, n) for n in os.listdir(work) if n.endswith("-plain.dxf"))
    if shutil.which("ogrinfo") is not None and plain_files:
        ogr = subprocess.run([sys.executable, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                           "plain_ogr_check.py")] + plain_files,
                             capture_output=True, text=True)
        if ogr.returncode != 0:
            problems.append("GDAL: " + (ogr.stdout + ogr.stderr).strip())
    finish(problems)


if __name__ == "__main__":
    if len(sys.argv) != 5:
        print(__doc__)
        sys.exit(2)
    main(*sys.argv[1:])
