"""Checks the DXF export of the default scenario's profile of the demo
alignment with ezdxf: the file loads, the audit reports no error, model
space holds the profile, and the drawing's objects hold the profile style
of the module's style tree (classes of the system's own).

Usage: profile_pvi_ezdxf_check.py FILE
Exit status: 0 good, 1 a check failed, 77 ezdxf is not installed (skipped).
"""
import sys

try:
    import ezdxf
except ImportError:
    print("ezdxf is not installed")
    sys.exit(77)

doc = ezdxf.readfile(sys.argv[1])
auditor = doc.audit()
problems = []
if auditor.has_errors:
    problems.append("audit errors: %s" % [str(e.message) for e in auditor.errors])
profiles = [e for e in doc.modelspace() if e.dxftype() == "KXDBPROFILE"]
if len(profiles) != 1:
    problems.append("expected 1 KXDBPROFILE, found %d" % len(profiles))
kinds = {o.dxftype() for o in doc.objects}
for name in ("KXDBPROFILESTYLE", "KXDBSETTINGSPROFILE"):
    if name not in kinds:
        problems.append("no %s among the objects" % name)
for p in problems:
    print(p)
sys.exit(1 if problems else 0)
