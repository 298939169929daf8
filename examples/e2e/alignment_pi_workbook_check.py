"""Checks the workbook of the default scenario's PI table with openpyxl: the
file loads, its sheet "Углы поворота" has the header "Обозначение точки"
and, under it, one row per point from the start "НТ" through the PIs "ВУ1",
"ВУ2"... to the end "КТ", numbered from 1 in the column "№"; the two
coordinate columns hold numbers.

Usage: alignment_pi_workbook_check.py FILE
Exit status: 0 good, 1 a check failed, 77 openpyxl is not installed (skipped).
"""
import re
import sys

try:
    import openpyxl
except ImportError:
    print("openpyxl is not installed")
    sys.exit(77)

problems = []
book = openpyxl.load_workbook(sys.argv[1])
if "Углы поворота" not in book.sheetnames:
    print("no sheet \"Углы поворота\" among %s" % book.sheetnames)
    sys.exit(1)
sheet = book["Углы поворота"]
cells = {(c.row, c.column): c.value for row in sheet.iter_rows() for c in row if c.value is not None}
where = [key for key, value in cells.items() if value == "Обозначение точки"]
if len(where) != 1:
    print("expected one header \"Обозначение точки\", found %d" % len(where))
    sys.exit(1)
header_row, name_column = where[0]
number_column = name_column - 1
if cells.get((header_row, number_column)) != "№":
    problems.append("no header \"№\" beside \"Обозначение точки\"")
# The point rows: those with a designation below the header (the headers
# take two rows, the shifted distances fall between the points).
names = []
point_rows = []
last = max(r for r, _ in cells)
for row in range(header_row + 1, last + 1):
    if (row, name_column) in cells:
        names.append((cells.get((row, number_column)), cells[(row, name_column)]))
        point_rows.append(row)
if len(names) < 3:
    problems.append("expected at least 3 rows, found %d" % len(names))
else:
    if names[0][1] != "НТ":
        problems.append("first point %r, expected НТ" % names[0][1])
    if names[-1][1] != "КТ":
        problems.append("last point %r, expected КТ" % names[-1][1])
    for number, name in names[1:-1]:
        if not re.fullmatch(r"ВУ\d+(-\d+)?", str(name)):
            problems.append("inner point %r is no PI" % name)
    for i, (number, _) in enumerate(names):
        if str(number).strip() != str(i + 1):
            problems.append("row %d numbered %r" % (i + 1, number))
    for r in point_rows:
        for c in (name_column + 1, name_column + 2):
            try:
                float(str(cells.get((r, c))).replace(",", "."))
            except ValueError:
                problems.append("coordinate %r in row %d is no number" % (cells.get((r, c)), r))
for p in problems:
    print(p)
sys.exit(1 if problems else 0)
