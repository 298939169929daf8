"""Checks the DXF export of the default scenario's profile of the demo
alignment with ezdxf: the file loads, the audit reports no error, model
space holds the profile, and the drawing's objects hold the profile style
of the module's style tree (classes of the system's own).

Usage: profile_pvi_ezdxf_check.py FILE
Exit status: 0 good, 1 a check failed, 77 ezdxf is not installed (skipped).
"""
import sys

from ezdxf_support import finish, read_audited

problems = []
doc = read_audited(sys.argv[1], problems)
profiles = [e for e in doc.modelspace() if e.dxftype() == "KXDBPROFILE"]
if len(profiles) != 1:
    problems.append("expected 1 KXDBPROFILE, found %d" % len(profiles))
kinds = {o.dxftype() for o in doc.objects}
for name in ("KXDBPROFILESTYLE", "KXDBSETTINGSPROFILE"):
    if name not in kinds:
        problems.append("no %s among the objects" % name)
finish(problems)
