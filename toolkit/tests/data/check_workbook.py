# Outside check of a workbook written by the toolkit: prints what a
# spreadsheet program sees, one fact a line, for the test to compare.
import sys

import openpyxl

book = openpyxl.load_workbook(sys.argv[1])
out = []
out.append("sheets=" + "|".join(book.sheetnames))
for ws in book.worksheets:
    for row in ws.iter_rows():
        for cell in row:
            if cell.value is None:
                continue
            out.append("cell %s!%s=%r fmt=%s bold=%s size=%s h=%s" % (
                ws.title, cell.coordinate, cell.value, cell.number_format, bool(cell.font.b),
                int(cell.font.sz) if cell.font.sz else 0, cell.alignment.horizontal))
    for merged in ws.merged_cells.ranges:
        out.append("merged %s!%s" % (ws.title, merged.coord))
with open(sys.argv[2], "w", encoding="utf-8") as f:
    f.write("\n".join(out) + "\n")
