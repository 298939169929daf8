"""Opens a DXF file with ezdxf and runs its audit.

Usage: ezdxf_audit.py FILE [EXPECTED_CLASS_DXF_NAME ...]

Exit status 0 when the file loads, the audit reports no error and every
expected class is listed in the CLASSES section; 1 otherwise, with the
reasons on standard output.
"""
import sys

import ezdxf


def main(argv):
    if len(argv) < 2:
        print("usage: ezdxf_audit.py FILE [CLASS ...]")
        return 2
    path = argv[1]
    try:
        doc = ezdxf.readfile(path)
    except Exception as exc:  # any failure to load is a failure of the file
        print(f"load failed: {type(exc).__name__}: {exc}")
        return 1
    auditor = doc.audit()
    failed = False
    for error in auditor.errors:
        print(f"audit error {error.code}: {error.message}")
        failed = True
    classes = {cls.dxf.name for cls in doc.classes}
    for name in argv[2:]:
        if name not in classes:
            print(f"class {name} is not in CLASSES")
            failed = True
    print(f"version {doc.dxfversion}, {len(doc.modelspace())} model space entities, "
          f"{len(auditor.fixes)} fixes, {len(auditor.errors)} errors")
    for fix in auditor.fixes:
        print(f"fix {fix.code}: {fix.message}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
