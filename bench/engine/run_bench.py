#!/usr/bin/env python3
"""Times the engine against `git log -p --no-merges` on the generated repository, at 1,250, 2,500 and
5,000 commits, and reports the engine's peak memory. usage: run_bench.py [--repo PATH] [--keep]"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))
ENGINE = os.path.join(ROOT, "build", "resources", "engine", "driftwork.py")
POINTS = [1250, 2500, 5000]

# Runs a command and prints the peak resident memory of its whole process tree, in KiB.
PEAK = ("import resource, subprocess, sys; subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL, check=True); "
        "print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)")


def timed(cmd):
    start = time.perf_counter()
    out = subprocess.run([sys.executable, "-c", PEAK, *cmd], capture_output=True, text=True, check=True).stdout
    return time.perf_counter() - start, int(out.split()[-1])


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--repo", help="an existing generated repository (default: generate one)")
    ap.add_argument("--keep", action="store_true", help="keep the generated repository and outputs")
    args = ap.parse_args()
    scratch = tempfile.mkdtemp(prefix="dw-bench-")
    try:
        repo = args.repo or os.path.join(scratch, "repo")
        if not args.repo:
            subprocess.run([sys.executable, os.path.join(HERE, "generate_repo.py"), repo], check=True)
        order = subprocess.run(["git", "-C", repo, "rev-list", "--reverse", "--topo-order", "HEAD"],
                               capture_output=True, text=True, check=True).stdout.split()
        print(f"repository: {repo} ({len(order)} commits, {os.cpu_count()} cores)")
        print(f"{'commits':>8} {'git log -p':>11} {'engine':>9} {'ratio':>6} {'engine peak':>12}")
        results = {}
        for n in POINTS:
            git_s, _ = timed(["git", "-C", repo, "log", "-p", "--no-merges", order[n - 1]])
            work = os.path.join(scratch, f"out-{n}")
            os.makedirs(work)
            engine_s, peak_kib = timed([sys.executable, "-I", "-B", "-u", "-X", "utf8", ENGINE, repo, "--out",
                                        os.path.join(work, "measurement.html"), "--keep-json", "--no-open",
                                        "--code-dir", os.path.join(work, "code"), "--first", str(n)])
            results[n] = engine_s
            print(f"{n:>8} {git_s:>10.2f}s {engine_s:>8.2f}s {engine_s / git_s:>5.2f}x {peak_kib / 1024:>9.0f} MiB")
        print(f"growth 2,500 -> 5,000 commits: {results[5000] / results[2500]:.2f}x (target at most 2.2x)")
    finally:
        if args.keep:
            print(f"kept: {scratch}")
        else:
            shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    main()
