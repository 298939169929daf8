#!/usr/bin/env python3
"""Fails on an include line that runs up the layers of the tree.

The layers, lowest first:
  * platform components, in the order platform/README.md lists them;
  * the system's modules, in the order of the module table of the root
    README.md (folders that do not exist yet are skipped); a folder of a
    module that holds a library of its own (a src/ or include/ folder of its
    own, as numerics/native) is a unit just below its module;
  * examples/ and bench/, which may include anything.
Inside a platform component or a module whose README.md lists areas
("- `name`: ..."), the files of src/<area>/, include/<area>/ and tests/<area>/
belong to that area. The areas form a graph: an area whose item says "may use
`a`, `b`" may include those areas and, in turn, every area they may include;
"may use every area" opens all other areas and "may use every area below" the
areas listed before it; an item without such a clause may include the areas
listed before it. A "may use" name that is no area of the unit, or areas that
reach themselves through their lists, are layout problems. Files of a unit that
lie in no area (test plug-ins, say) sit above all its areas. A unit without
such a list is one area.

A unit's test kit, tests/kit/, holds test helpers that its own tests and the
tests of higher units include (by name, like a public header); it sits above
all the unit's areas, and only files below some tests/ folder may include it.

A file may include a file of its own area, of an area its own may include, of
a lower unit of its layer, or of the platform when it is part of the system.
A test (a file below tests/<area>/) may include any area of its own unit: it
sits in the area of what it tests, and its fixtures may need the areas above
(a view to draw a profile in); no code includes a test: a file outside every tests/
folder (examples/ and bench/ excepted) that includes a file of some tests/ folder, a
test kit or another test helper, is reported.
Included names are resolved the way the build finds them: a quoted name next
to the including file first, then a file of the same unit, then a public
header (below some include/ folder) of another unit. Names found nowhere in
the tree (system and third-party headers) are not checked.

An area whose item says it "uses the platform only" includes no file of another
area or module ("uses the platform and the native library only": but the
module's own library folders); its tests are not bound by it.

A class of a unit with areas keeps its header and its code in one area: the
classes of a header X.h (in include/<area>/ or src/<area>/) are every class or
struct it defines (outside macros) and X itself; a class has its code in the
sources that define its members ("X::name(" at the start of a line, or a
run-time class macro naming X) and, for a source that defines no members, in
the source whose file name extends a header's name (X.cpp, XDraw.cpp; the
longest such header name wins). A class whose code lies in another area than
its header is reported, unless SPLIT_ALLOWED below names it with a reason (an
entry without a reason, or one for a class that is not split, is a layout
problem).

Usage: check-layers.py [ROOT]   (default: the repository holding this script)
Exit status: 0 clean, 1 offending includes or layout problems, 2 bad set-up.
"""
import argparse
import os
import re
import sys

# The system's modules, lowest first, are the rows of the module table in the
# root README.md ("| `folder` | `KxLibrary20` | ..."): the one place that holds
# the module order (CMake reads the same rows). Missing folders are ignored.
MODULE_ROW_RE = re.compile(r"^\|\s*`([a-z][a-z0-9_]*)`\s*\|\s*`Kx[A-Za-z0-9]*`\s*\|")


def module_order(root):
    """The module folders of the root README's module table, in its order."""
    readme = os.path.join(root, "README.md")
    if not os.path.isfile(readme):
        return []
    with open(readme, encoding="utf-8") as text:
        return [m.group(1) for m in map(MODULE_ROW_RE.match, text) if m]


# Folders above every module: they may include anything in the tree.
TOP_FOLDERS = ["examples", "bench"]

SOURCE_SUFFIXES = (".h", ".hpp", ".inc", ".c", ".cc", ".cpp")
SKIP_DIRS = {".git"}
# Folders of the root that hold build output, not sources.
SKIP_ROOT_PREFIXES = ("build", "out", ".")
# The folder of tests/ that holds a unit's test kit.
TEST_KIT = "kit"
# Folders of tests/ that hold no area: fixtures, test plug-ins and the test kit.
TEST_NON_AREAS = {"data", "plugins", TEST_KIT}

INCLUDE_RE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
LIST_ITEM_RE = re.compile(r"^\s*[-*]\s+`([A-Za-z0-9_.-]+)`")

LAYER_PLATFORM, LAYER_SYSTEM, LAYER_TOP = 0, 1, 2
LAYER_NAMES = {LAYER_PLATFORM: "platform", LAYER_SYSTEM: "system", LAYER_TOP: "top"}


def listed_items(readme):
    """(name, text) of the list items of a README that open with a backquoted
    name, in order; the text joins the item's indented continuation lines."""
    if not os.path.isfile(readme):
        return []
    items = []
    open_item = False
    with open(readme, encoding="utf-8") as text:
        for line in text:
            match = LIST_ITEM_RE.match(line)
            if match:
                items.append((match.group(1), line.strip()))
                open_item = True
            elif open_item and line.strip() and line[:1].isspace():
                name, joined = items[-1]
                items[-1] = (name, joined + " " + line.strip())
            else:
                open_item = False
    return items


def listed_names(readme):
    """The backquoted names that open the list items of a README, in order."""
    return [name for name, _ in listed_items(readme)]


# "may use `a`, `b` and `c`" / "may use every area" / "may use every area below".
MAY_USE_RE = re.compile(r"\bmay use\s+((?:`[A-Za-z0-9_.-]+`(?:\s*,\s*|\s+and\s+)?)+)")
MAY_USE_ALL_RE = re.compile(r"\bmay use every area(\s+below)?\b")
BACKQUOTED_RE = re.compile(r"`([A-Za-z0-9_.-]+)`")
# "uses the platform only" / "uses the platform and the native library only": the area's
# code includes no file of another area or module (but the module's own library folders).
PLATFORM_ONLY_RE = re.compile(r"\buses the platform( and the native library)? only\b")


def area_graph(path, items, problems):
    """The areas each area of a unit may include (its own excluded), from the
    "may use" clauses of its README's area items."""
    names = [name for name, _ in items]
    direct = {}
    for index, (name, text) in enumerate(items):
        every = MAY_USE_ALL_RE.search(text)
        listed = MAY_USE_RE.search(text)
        if every and not every.group(1):
            direct[name] = [n for n in names if n != name]
        elif listed:
            uses = BACKQUOTED_RE.findall(listed.group(1))
            for used in uses:
                if used not in names:
                    problems.append(f"{path}/README.md: area '{name}' may use '{used}', "
                                    "which is not an area listed there")
            direct[name] = [n for n in uses if n in names and n != name]
        else:
            direct[name] = names[:index]
    allowed = {}
    for name in names:
        reach, todo = set(), list(direct[name])
        while todo:
            used = todo.pop()
            if used not in reach:
                reach.add(used)
                todo.extend(direct[used])
        if name in reach:
            problems.append(f"{path}/README.md: area '{name}' reaches itself through the "
                            "areas it may use")
            reach.discard(name)
        allowed[name] = reach
    return allowed


class Unit:
    """A platform component, a module or a top folder."""

    def __init__(self, layer, rank, name, path, items=(), problems=None):
        self.layer = layer
        self.rank = rank
        self.name = name
        self.path = path      # relative to the root, "/" separated
        self.areas = [area for area, _ in items]   # area names (empty: one area)
        # The areas each area may include besides itself.
        self.allowed = area_graph(path, items, problems if problems is not None else [])
        # The areas whose item says they use the platform only: area -> whether the
        # module's own library folders (as numerics/native) are allowed too.
        self.platform_only = {}
        for area, text in items:
            match = PLATFORM_ONLY_RE.search(text)
            if match:
                self.platform_only[area] = bool(match.group(1))

    def area_of(self, rel):
        """(area rank, area name) of a file of this unit."""
        if not self.areas:
            return 0, ""
        parts = rel[len(self.path) + 1:].split("/")
        if len(parts) >= 3 and parts[0] in ("src", "include", "tests") and parts[1] in self.areas:
            return self.areas.index(parts[1]), parts[1]
        return len(self.areas), "(no area)"

    def label(self, rel):
        _, area = self.area_of(rel)
        return f"{self.name}/{area}" if area else self.name


def load_units(root, problems):
    units = []
    platform_dir = os.path.join(root, "platform")
    components = listed_names(os.path.join(platform_dir, "README.md"))
    if not components:
        print("check-layers: platform/README.md lists no components", file=sys.stderr)
        sys.exit(2)
    for rank, name in enumerate(components):
        path = f"platform/{name}"
        if not os.path.isdir(os.path.join(root, path)):
            problems.append(f"platform/README.md: component '{name}' has no folder")
            continue
        units.append(Unit(LAYER_PLATFORM, rank, name, path,
                          listed_items(os.path.join(root, path, "README.md")), problems))
    for entry in sorted(os.listdir(platform_dir)):
        full = os.path.join(platform_dir, entry)
        if os.path.isdir(full) and entry not in components and has_sources(full):
            problems.append(f"platform/{entry}: component not listed in platform/README.md")
    modules = module_order(root)
    if not modules:
        print("check-layers: README.md has no module table", file=sys.stderr)
        sys.exit(2)
    for rank, name in enumerate(modules):
        if os.path.isdir(os.path.join(root, name)):
            units.append(Unit(LAYER_SYSTEM, rank, name, name,
                              listed_items(os.path.join(root, name, "README.md")), problems))
            for sub in own_libraries(root, name):
                units.append(Unit(LAYER_SYSTEM, rank - 0.5, sub, sub,
                                  listed_items(os.path.join(root, sub, "README.md")), problems))
    for rank, name in enumerate(TOP_FOLDERS):
        if os.path.isdir(os.path.join(root, name)):
            units.append(Unit(LAYER_TOP, rank, name, name))
    for unit in units:
        check_area_folders(root, unit, problems)
    return units


def own_libraries(root, module):
    """The folders of a module, besides its src/, include/ and tests/, that
    hold a library of their own: they sit below the module's areas."""
    found = []
    for entry in sorted(os.listdir(os.path.join(root, module))):
        full = os.path.join(root, module, entry)
        if (entry not in ("src", "include", "tests") and os.path.isdir(full)
                and any(os.path.isdir(os.path.join(full, kind)) for kind in ("src", "include"))):
            found.append(f"{module}/{entry}")
    return found


def has_sources(folder):
    for _, _, files in os.walk(folder):
        if any(f.endswith(SOURCE_SUFFIXES) for f in files):
            return True
    return False


def check_area_folders(root, unit, problems):
    """Every folder directly below src/, include/ and tests/ of a unit with
    areas must be a listed area, so that no file escapes the check."""
    if not unit.areas:
        return
    for kind in ("src", "include", "tests"):
        base = os.path.join(root, unit.path, kind)
        if not os.path.isdir(base):
            continue
        for entry in sorted(os.listdir(base)):
            full = os.path.join(base, entry)
            if not os.path.isdir(full) or entry in unit.areas:
                continue
            if kind == "tests" and entry in TEST_NON_AREAS:
                continue
            problems.append(f"{unit.path}/{kind}/{entry}: folder is not an area listed in "
                            f"{unit.path}/README.md")
        if kind != "tests":
            for entry in sorted(os.listdir(base)):
                if entry.endswith(SOURCE_SUFFIXES):
                    problems.append(f"{unit.path}/{kind}/{entry}: file outside the area folders")


def collect_files(root):
    files = []
    for folder, dirs, names in os.walk(root):
        rel_folder = os.path.relpath(folder, root).replace(os.sep, "/")
        dirs[:] = sorted(d for d in dirs if d not in SKIP_DIRS and
                         not (rel_folder == "." and d.startswith(SKIP_ROOT_PREFIXES)))
        for name in sorted(names):
            if name.endswith(SOURCE_SUFFIXES):
                files.append(name if rel_folder == "." else f"{rel_folder}/{name}")
    return files


def unit_of(units, rel):
    best = None
    for unit in units:
        if rel.startswith(unit.path + "/") and (best is None or len(unit.path) > len(best.path)):
            best = unit
    return best


def is_public(unit, rel):
    """A file below some include/ folder of its unit."""
    return "/include/" in "/" + rel[len(unit.path) + 1:]


def is_test(unit, rel):
    """A file below some tests/ folder of its unit."""
    return "/tests/" in "/" + rel[len(unit.path) + 1:]


def is_kit(unit, rel):
    """A file of the unit's test kit (tests/kit/)."""
    return rel[len(unit.path) + 1:].startswith(f"tests/{TEST_KIT}/")


class Resolver:
    def __init__(self, files, units):
        self.exists = set(files)
        self.by_name = {}
        for rel in files:
            self.by_name.setdefault(rel.rsplit("/", 1)[-1], []).append(rel)
        self.units = units
        self.unit_cache = {rel: unit_of(units, rel) for rel in files}

    def resolve(self, includer, quoted, name):
        """The tree file an include names: (file, None), (None, None) when it
        is not in the tree, or (None, candidates) when it is ambiguous."""
        name = name.strip()
        if quoted:
            near = os.path.normpath(os.path.join(os.path.dirname(includer), name)).replace(os.sep, "/")
            if near in self.exists:
                return near, None
        tail = "/" + name.lstrip("./")
        candidates = [rel for rel in self.by_name.get(name.rsplit("/", 1)[-1], [])
                      if ("/" + rel).endswith(tail)]
        if not candidates:
            return None, None
        own = self.unit_cache.get(includer)
        same = [c for c in candidates if own is not None and self.unit_cache.get(c) is own]
        if same:
            return (same[0], None) if len(same) == 1 else (None, same)
        # Tests also find the test kits of other units by name.
        test = own is not None and is_test(own, includer)
        public = [c for c in candidates
                  if self.unit_cache.get(c) is not None and (is_public(self.unit_cache[c], c) or
                                                             (test and is_kit(self.unit_cache[c], c)))]
        if len(public) == 1:
            return public[0], None
        if len(public) > 1:
            return None, public
        # A test helper of another unit that code other than tests names: the build does
        # not find it there, but it is reported as the include of a test helper it is.
        helpers = [] if test else [c for c in candidates if self.unit_cache.get(c) is not None
                                   and is_test(self.unit_cache[c], c)]
        if helpers:
            return helpers[0], None
        return None, None


def platform_only_rule(from_unit, from_rel, to_unit, to_rel):
    """The rule an include breaks from an area whose README item says it uses
    the platform only, or None."""
    _, from_area = from_unit.area_of(from_rel)
    if from_area not in from_unit.platform_only or is_test(from_unit, from_rel):
        return None
    if to_unit.layer == LAYER_PLATFORM:
        return None
    if to_unit is from_unit and to_unit.area_of(to_rel)[1] == from_area:
        return None
    if from_unit.platform_only[from_area] and to_unit.path.startswith(from_unit.path + "/"):
        return None
    return (f"area {from_unit.label(from_rel)} uses the platform only (its README says) but "
            f"includes {to_unit.label(to_rel)}")


def rule_broken(units, from_rel, from_unit, to_rel, to_unit):
    """The rule an include from one tree file to another breaks, or None."""
    return (layer_rule(from_rel, from_unit, to_rel, to_unit)
            or platform_only_rule(from_unit, from_rel, to_unit, to_rel))


def layer_rule(from_rel, from_unit, to_rel, to_unit):
    """The rule of the layers and areas an include breaks, or None."""
    if is_test(to_unit, to_rel) and not is_test(from_unit, from_rel) and from_unit.layer != LAYER_TOP:
        what = "the test kit" if is_kit(to_unit, to_rel) else "a test helper"
        return f"{from_rel} is no test but includes {what} of {to_unit.name}"
    if from_unit is to_unit and is_kit(to_unit, to_rel):
        return None
    if from_unit is to_unit:
        from_rank, from_area = from_unit.area_of(from_rel)
        to_rank, to_area = to_unit.area_of(to_rel)
        if is_test(from_unit, from_rel):
            return None
        if (from_area == to_area or from_rank == len(from_unit.areas)
                or to_area in from_unit.allowed.get(from_area, ())):
            return None
        if to_rank > from_rank:
            return (f"area {from_unit.label(from_rel)} includes the higher area "
                    f"{to_unit.label(to_rel)}")
        return (f"area {from_unit.label(from_rel)} includes the area "
                f"{to_unit.label(to_rel)}, which it may not use")
    if from_unit.layer == LAYER_TOP:
        return None
    if to_unit.layer > from_unit.layer:
        return (f"{LAYER_NAMES[from_unit.layer]} {from_unit.name} includes "
                f"{LAYER_NAMES[to_unit.layer]} {to_unit.name}")
    if to_unit.layer == from_unit.layer and to_unit.rank > from_unit.rank:
        kind = "component" if from_unit.layer == LAYER_PLATFORM else "module"
        return f"{kind} {from_unit.name} includes the higher {kind} {to_unit.name}"
    return None


# Where a source defines members of a class: "Type X::name(" / "X::X(" at the
# start of a line (calls are indented or follow an "=" or "return"), or the
# run-time class macros that define a class's members. Every name of the
# qualifier counts ("ns::Outer::Inner::name(" names Outer and Inner).
MEMBER_DEF_RE = re.compile(r"^(?![\s#/])(?!return\b)[^=;\"{(]*?\b((?:[A-Za-z_]\w*::)+)~?(?:\w+|operator\b[^(]*)\s*\(")
RX_MACRO_RE = re.compile(r"^\s*ZCRX_\w*DEFINE\w*MEMBERS\s*\(\s*([A-Za-z_]\w*)")
HEADER_SUFFIXES = (".h", ".hpp")
CODE_SUFFIXES = (".c", ".cc", ".cpp", ".inc")

# Classes whose header and code may lie in different areas, by unit path, each
# with the reason the code cannot sit beside its header.
SPLIT_ALLOWED = {
    "alignment": {
        "KxAgLabelLinks": "a table of hooks declared beside the labels and filled at start-up "
                          "(KxAgLabelLinksInstall.cpp defines none of its members)",
        "KxAgTableLinks": "a table of hooks declared beside the tables and filled at start-up "
                          "(KxAgTableLinksInstall.cpp defines none of its members)",
        "KxDbAlignmentLabelSet": "the label set is embedded in the alignment (entity), while the drawing "
                                 "of its records needs the label area above the entity",
    },
    "crosscut": {
        "KxDbCrossSectionSource": "a new source's defaults come from the section settings, which sit in app",
        "KxDbGroupPlotStyle": "the group plot style measures and moves section views, which sit above "
                              "the styles it belongs with",
        "KxRsCrossSectionGenerator": "the generators' drawing reads sections and views, above the styles "
                                     "area where the generator records are filed",
        "KxScViewLineAccess": "a table of hooks declared beside the views and filled at start-up "
                              "(KxScViewLineAccess.cpp defines none of its members)",
    },
    "roadway": {
        "KxCrParam": "the parameter's text conversions use the drawing's corridor formats, "
                     "which sit in app",
        "KxDbCorridorAssemblyStyle": "the assembly title in a design section is placed at the section's "
                                     "anchor point, and design sections sit above the assemblies",
        "KxDbSettingsCorridor": "the settings' tooltips read subassemblies and design sections, "
                                "which sit above the settings",
    },
    "primitives": {
        "KxObObjectsApp": "the services below the entities read the application object's fields "
                          "(header in services), while its start-up registers every entity class",
    },
    "profile": {
        "KxDbProfile": "modelLabels turns the profile's labels into entities through the label "
                       "generators, which sit in annotation above the profile",
        "KxDbProfileLabelSet": "the profile embeds its label set (header beside the profile), while "
                               "the set's code files and sorts the label generators of annotation",
        "KxDbProfileStationDataSet": "the profile embeds its station data set (header beside the "
                                     "profile), while the set's code works on the station data "
                                     "records of annotation",
        "KxMtProfile": "the alignments held while drawing are read by the profile and its labels "
                       "(header in frame), while filling them and the plan lists read the profile "
                       "and the view",
    },
}


# The braces of a header: a class or struct definition (the keyword, export
# macros, the name, "final", a base list, then the opening brace; forward and
# friend declarations end otherwise), a namespace or extern "C" block, or any
# other brace.
HEADER_BRACE_RE = re.compile(r"\b(?P<enum>enum\s+)?(?:class|struct)\s+(?:[A-Z][A-Z0-9_]*\s+)*"
                             r"(?P<cls>[A-Za-z_]\w*)\s*(?:final\s*)?(?::[^;{}()]*)?\{"
                             r"|(?P<ns>\bnamespace\b[\w\s:]*\{|\bextern\s*\"\"\s*\{)|[{}]")
COMMENT_OR_TEXT_RE = re.compile(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', re.S)
DIRECTIVE_RE = re.compile(r"^\s*#(?:[^\n]*\\\n)*[^\n]*", re.M)


def classes_declared(path):
    """The classes and structs a header defines at namespace scope (a nested
    class goes with the class around it); comments, texts and preprocessor
    lines (macro bodies) are left out."""
    with open(path, encoding="utf-8", errors="replace") as text:
        code = text.read()
    code = COMMENT_OR_TEXT_RE.sub(lambda m: " " if m.group(0)[0] == "/" else '""', code)
    code = DIRECTIVE_RE.sub("", code)
    found, scopes = set(), []   # scopes: True for a namespace block
    for match in HEADER_BRACE_RE.finditer(code):
        if match.group("cls"):
            if not match.group("enum") and all(scopes):
                found.add(match.group("cls"))
            scopes.append(False)
        elif match.group("ns") or match.group(0) == "{":
            scopes.append(bool(match.group("ns")))
        elif scopes:
            scopes.pop()
    return found


def classes_defined(path):
    """The class names whose members a source file defines."""
    names = set()
    with open(path, encoding="utf-8", errors="replace") as text:
        for line in text:
            match = MEMBER_DEF_RE.match(line) or RX_MACRO_RE.match(line)
            if match:
                names.update(name for name in match.group(1).split("::") if name)
    return names


def split_classes(root, units, files, problems, allowances):
    """Lines naming each class whose header and code lie in different areas
    of a unit (the allowed ones excepted)."""
    by_unit = {}
    for rel in files:
        unit = unit_of(units, rel)
        if unit is None or not unit.areas:
            continue
        parts = rel[len(unit.path) + 1:].split("/")
        if len(parts) < 3 or parts[0] not in ("src", "include") or parts[1] not in unit.areas:
            continue
        by_unit.setdefault(unit.path, (unit, []))[1].append((rel, parts[0], parts[1], parts[-1]))
    lines = []
    for path, (unit, entries) in sorted(by_unit.items()):
        headers = {}   # class -> {area: [header files]}
        stems = set()  # the headers' names, for sources that define no members
        for rel, _, area, name in entries:
            if name.endswith(HEADER_SUFFIXES):
                stem = name.rsplit(".", 1)[0]
                stems.add(stem)
                for cls in {stem} | classes_declared(os.path.join(root, rel)):
                    headers.setdefault(cls, {}).setdefault(area, []).append(rel)
        code = {}      # class -> {area: [source files]}
        for rel, kind, area, name in entries:
            if kind != "src" or not name.endswith(CODE_SUFFIXES):
                continue
            owners = classes_defined(os.path.join(root, rel)) & headers.keys()
            if not owners:
                stem = name.rsplit(".", 1)[0]
                named = [c for c in stems if stem == c or
                         (stem.startswith(c) and stem[len(c)].isupper())]
                if named:
                    owners = {max(named, key=len)}
            for owner in owners:
                code.setdefault(owner, {}).setdefault(area, []).append(rel)
        allowed = allowances.get(path, {})
        split = set()
        for cls in sorted(headers):
            header_areas = set(headers[cls])
            code_areas = code.get(cls, {})
            apart = sorted(a for a in code_areas if a not in header_areas)
            if len(header_areas) < 2 and not apart:
                continue
            split.add(cls)
            if cls in allowed and allowed[cls]:
                continue
            where = "; ".join(f"header in {a} ({', '.join(f.rsplit('/', 1)[-1] for f in headers[cls][a])})"
                              for a in sorted(header_areas))
            there = "; ".join(f"code in {a} ({', '.join(f.rsplit('/', 1)[-1] for f in code_areas[a])})"
                              for a in apart)
            lines.append(f"{path}: class {cls} is split: {where}" + (f"; {there}" if there else ""))
        for cls, reason in sorted(allowed.items()):
            if not reason:
                problems.append(f"check-layers.py: split class {path}/{cls} is allowed without a reason")
            elif cls not in split:
                problems.append(f"check-layers.py: split class {path}/{cls} is allowed but not split")
    return lines


def main(argv):
    parser = argparse.ArgumentParser(prog="check-layers.py",
                                     description="Lists every include line that runs up the layers of the tree.")
    parser.add_argument("root", nargs="?", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."),
                        help="the repository to check (default: the one holding this script)")
    root = os.path.abspath(parser.parse_args(argv[1:]).root)
    problems = []
    units = load_units(root, problems)
    files = collect_files(root)
    resolver = Resolver(files, units)
    offences = []
    for rel in files:
        from_unit = resolver.unit_cache.get(rel)
        if from_unit is None:
            continue
        with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as text:
            for number, line in enumerate(text, 1):
                match = INCLUDE_RE.match(line)
                if not match:
                    continue
                target, ambiguous = resolver.resolve(rel, match.group(1) == '"', match.group(2))
                if ambiguous:
                    offences.append(f"{rel}:{number}: #include {match.group(2)} is ambiguous: "
                                    + ", ".join(ambiguous))
                    continue
                if target is None:
                    continue
                to_unit = resolver.unit_cache.get(target)
                if to_unit is None:
                    continue
                rule = rule_broken(units, rel, from_unit, target, to_unit)
                if rule:
                    offences.append(f"{rel}:{number}: #include {match.group(2)} ({target}): {rule}")
    splits = split_classes(root, units, files, problems, SPLIT_ALLOWED)
    for line in problems + offences + splits:
        print(line)
    sys.stdout.flush()
    if problems or offences or splits:
        print(f"check-layers: {len(offences)} offending include(s), {len(problems)} layout problem(s), "
              f"{len(splits)} split class(es)", file=sys.stderr)
        return 1
    print(f"check-layers: {len(files)} files, includes run one way")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
