"""What the DXF checks of the default scenario share: ezdxf imported (without
it a check is skipped, exit status 77), a file read and audited, and the
problems found reported with the exit status.
"""
import sys

try:
    import ezdxf
except ImportError:
    print("ezdxf is not installed")
    sys.exit(77)


def read_audited(path, problems, name_file=False):
    """Reads the DXF file at PATH; each audit error becomes a problem."""
    doc = ezdxf.readfile(path)
    auditor = doc.audit()
    if auditor.has_errors:
        where = "%s: " % path if name_file else ""
        problems.append("%saudit errors: %s" % (where, [str(e.message) for e in auditor.errors]))
    return doc


def finish(problems):
    """Prints the problems and exits: 0 when there are none, 1 otherwise."""
    for p in problems:
        print(p)
    sys.exit(1 if problems else 0)
