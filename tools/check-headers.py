#!/usr/bin/env python3
"""Fails on a header that does not compile alone.

Every header of a library folder (include/ and src/ of a platform component, a
module or a module's own library folder) is compiled on its own, syntax only,
as the one include of an otherwise empty file, with the include paths and
definitions of its library: a header that leans on something its includer
happened to include before it is reported with the compiler's first errors.

The build writes one file per library into its headers/ folder (CMake,
cmake/Kx.cmake): the folder, then its include paths and its definitions, each
a ";"-separated line. A header that compiled is remembered with the files it
read (a ".d" list beside a stamp in the same folder): it is compiled again only
when one of them, or the compile line, changed.

Usage: check-headers.py BUILD_HEADERS_DIR [--compiler CXX] [--jobs N] [--std 20]
Exit status: 0 every header compiles alone, 1 some do not, 2 bad set-up.
"""
import argparse
import concurrent.futures
import hashlib
import os
import shlex
import subprocess
import sys

HEADER_SUFFIXES = (".h", ".hpp")


def read_libraries(folder):
    """(name, source folder, include paths, definitions) of every library file."""
    libraries = []
    for name in sorted(os.listdir(folder)):
        if not name.endswith(".txt"):
            continue
        with open(os.path.join(folder, name), encoding="utf-8") as text:
            lines = text.read().split("\n")
        if len(lines) < 3:
            continue
        paths = [p for p in lines[1].split(";") if p]
        defines = [d for d in lines[2].split(";") if d]
        libraries.append((name[:-4], lines[0], paths, defines))
    return libraries


def library_headers(source):
    """The headers below include/ and src/ of a library folder."""
    found = []
    for kind in ("include", "src"):
        base = os.path.join(source, kind)
        for folder, dirs, names in os.walk(base):
            dirs.sort()
            found.extend(os.path.join(folder, n) for n in sorted(names) if n.endswith(HEADER_SUFFIXES))
    return found


def up_to_date(stamp, deps, line):
    """Whether a header compiled with this line and none of the files it read changed since."""
    if not (os.path.isfile(stamp) and os.path.isfile(deps)):
        return False
    with open(stamp, encoding="utf-8") as text:
        if text.read() != line:
            return False
    made = os.path.getmtime(stamp)
    with open(deps, encoding="utf-8") as text:
        files = text.read().replace("\\\n", " ").split(":", 1)[-1].split()
    try:
        return all(os.path.getmtime(f) <= made for f in files)
    except OSError:
        return False


def compile_alone(compiler, std, header, paths, defines, cache):
    """None when the header compiles alone, else the compiler's first lines."""
    flags = [f"-std=c++{std}", "-fsyntax-only", "-w", "-x", "c++"]
    flags += [f"-I{p}" for p in paths] + [f"-D{d}" for d in defines]
    key = hashlib.sha1(header.encode("utf-8")).hexdigest()[:16]
    stamp = os.path.join(cache, key + ".ok")
    deps = os.path.join(cache, key + ".d")
    line = shlex.join([compiler] + flags + [header])
    if up_to_date(stamp, deps, line):
        return None
    if os.path.exists(stamp):
        os.remove(stamp)
    done = subprocess.run([compiler] + flags + ["-MD", "-MF", deps, "-MT", "h", "-"],
                          input=f'#include "{header}"\n', capture_output=True, text=True)
    if done.returncode != 0:
        return "\n".join(done.stderr.strip().splitlines()[:6])
    with open(stamp, "w", encoding="utf-8") as out:
        out.write(line)
    return None


def main(argv):
    parser = argparse.ArgumentParser(prog="check-headers.py", description="Compiles every header alone.")
    parser.add_argument("folder", help="the build's headers/ folder (one file per library)")
    parser.add_argument("--compiler", default="c++")
    parser.add_argument("--std", default="20")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 1)
    args = parser.parse_args(argv[1:])
    if not os.path.isdir(args.folder):
        print(f"check-headers: no folder {args.folder}", file=sys.stderr)
        return 2
    cache = os.path.join(args.folder, "stamps")
    os.makedirs(cache, exist_ok=True)
    work = []
    for _, source, paths, defines in read_libraries(args.folder):
        work.extend((header, paths, defines) for header in library_headers(source))
    if not work:
        print("check-headers: no library lists a header", file=sys.stderr)
        return 2
    failed = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        runs = {pool.submit(compile_alone, args.compiler, args.std, h, p, d, cache): h for h, p, d in work}
        for run in concurrent.futures.as_completed(runs):
            error = run.result()
            if error is not None:
                failed.append((runs[run], error))
    for header, error in sorted(failed):
        print(f"{header}: does not compile alone\n{error}\n")
    if failed:
        print(f"check-headers: {len(failed)} of {len(work)} header(s) do not compile alone", file=sys.stderr)
        return 1
    print(f"check-headers: {len(work)} headers compile alone")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
