#!/usr/bin/python3
"""Runs the benchmark families that allocate large working blocks on every
call twice, with the C library's own heap policy (KX_MEMORY=system) and with
the one the host sets at start (rx/MemoryPolicy.h), and prints side by side
the time per call at each size and the step between the two largest sizes:
the time per element at the largest over that at the one below. A step near
1 is linear growth; pages given back and faulted in again show as more.

    tools/bench-memory.py [--build-dir build-rel] [--repetitions 5]

Build the benchmarks first in a Release folder, e.g.
    cmake -S . -B build-rel -DCMAKE_BUILD_TYPE=Release -DKX_BUILD_BENCH=ON -DKX_BUILD_TESTS=OFF
    cmake --build build-rel --target siteplan_polyline_bench siteplan_slope_bench \\
        roadway_envelope_bench network_filing_bench
"""
import argparse
import json
import os
import subprocess
import sys

FAMILIES = [
    ("siteplan_polyline_bench", "BM_RuleDrawing"),
    ("siteplan_slope_bench", "BM_SlopeStrokesGeometry"),
    ("roadway_envelope_bench", "BM_LinkEnvelopeTop"),
    ("network_filing_bench", "BM_NetRead"),
]
POLICIES = [("system", "system"), ("kept", "")]


def best_times(program, family, policy, repetitions):
    env = dict(os.environ)
    env.pop("KX_MEMORY", None)
    if policy:
        env["KX_MEMORY"] = policy
    run = subprocess.run([program, f"--benchmark_filter=^{family}/", "--benchmark_format=json",
                          f"--benchmark_repetitions={repetitions}"], env=env, capture_output=True, text=True)
    if run.returncode != 0:
        sys.exit(f"{program} failed: {run.stderr.strip()[-300:]}")
    best, unit = {}, ""
    for b in json.loads(run.stdout)["benchmarks"]:
        if b.get("run_type") != "iteration":
            continue
        n = int(b["name"].split("/")[1])
        best[n] = min(best.get(n, float("inf")), b["real_time"])
        unit = b["time_unit"]
    return best, unit


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build-dir", default="build-rel")
    parser.add_argument("--repetitions", type=int, default=5)
    args = parser.parse_args()
    worst = 0.0
    for program, family in FAMILIES:
        path = os.path.join(args.build_dir, "bin", program)
        for label, policy in POLICIES:
            best, unit = best_times(path, family, policy, args.repetitions)
            sizes = sorted(best)
            a, z = sizes[-2], sizes[-1]
            step = (best[z] / z) / (best[a] / a)
            if label == "kept":
                worst = max(worst, step)
            times = "  ".join(f"{n}: {best[n]:.4g} {unit}" for n in sizes)
            print(f"{family:26s} {label:6s} {times}   step {a}->{z}: {step:.2f}", flush=True)
    print(f"largest step with the host's policy: {worst:.2f}")


if __name__ == "__main__":
    main()
