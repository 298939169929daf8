"""Checks the DXF exports of the default scenario's topographic polylines
with ezdxf: each file loads and audits clean; the first holds the three
topographic polylines in model space, the second the converted one in model
space, the converted one of its block and no legacy polyline.

Usage: topolines_ezdxf_check.py LINES_FILE LEGACY_FILE
Exit status: 0 good, 1 a check failed, 77 ezdxf is not installed (skipped).
"""
import sys

from ezdxf_support import finish, read_audited

problems = []
for path, in_model, in_block in ((sys.argv[1], 3, 0), (sys.argv[2], 1, 1)):
    doc = read_audited(path, problems, name_file=True)
    msp = doc.modelspace()
    found = len([e for e in msp if e.dxftype() == "KXDB3DPOLYLINEPARAM"])
    if found != in_model:
        problems.append("%s: expected %d KXDB3DPOLYLINEPARAM in model space, found %d" % (path, in_model, found))
    blocks = 0
    legacy = 0
    for block in doc.blocks:
        blocks += len([e for e in block if e.dxftype() == "KXDB3DPOLYLINEPARAM" and not block.is_any_layout])
        legacy += len([e for e in block if e.dxftype() == "KXDBPOLYLINEPARAM"])
    if blocks != in_block or legacy != 0:
        problems.append("%s: %d converted polylines in blocks, %d legacy ones" % (path, blocks, legacy))
finish(problems)
