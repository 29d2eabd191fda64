#!/usr/bin/env python3
"""Times the engine against `git log -p --no-merges` on the generated repository, at 1,250, 2,500 and
5,000 commits, and reports the engine's peak memory.
usage: run_bench.py [--repo PATH] [--keep] [--resources DIR] [--runs N]"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))
POINTS = [1250, 2500, 5000]

# Runs a command and prints the peak resident memory of its whole process tree, in KiB.
PEAK = ("import resource, subprocess, sys; subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL, check=True); "
        "print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)")


def timed(cmd):
    start = time.perf_counter()
    out = subprocess.run([sys.executable, "-c", PEAK, *cmd], capture_output=True, text=True, check=True).stdout
    return time.perf_counter() - start, int(out.split()[-1])


def engine_command(resources, repo, work, n):
    """The engine as the program runs it: with the resource folder's own Python."""
    engine = os.path.join(resources, "engine", "driftwork.py")
    python = os.path.join(resources, "python", "bin", "python3")
    python = python if os.access(python, os.X_OK) else sys.executable
    return [python, "-I", "-B", "-u", "-X", "utf8", engine, repo, "--out", os.path.join(work, "measurement.html"),
            "--keep-json", "--no-open", "--code-dir", os.path.join(work, "code"), "--first", str(n)]


def run_point(repo, order, resources, scratch, n, runs):
    """Best and median seconds of git and of the engine over `runs` alternating runs, and the engine's top peak."""
    git_times, engine_times, peaks = [], [], []
    for r in range(runs):
        git_times.append(timed(["git", "-C", repo, "log", "-p", "--no-merges", order[n - 1]])[0])
        work = os.path.join(scratch, f"out-{n}-{r}")
        os.makedirs(work)
        seconds, peak_kib = timed(engine_command(resources, repo, work, n))
        engine_times.append(seconds)
        peaks.append(peak_kib)
        if r:
            shutil.rmtree(work, ignore_errors=True)
    return ((min(git_times), statistics.median(git_times)), (min(engine_times), statistics.median(engine_times)),
            max(peaks))


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--repo", help="an existing generated repository (default: generate one)")
    ap.add_argument("--keep", action="store_true", help="keep the generated repository and outputs")
    ap.add_argument("--resources", default=os.path.join(ROOT, "build", "resources"),
                    help="the resource folder of the build to time (default: build/resources)")
    ap.add_argument("--runs", type=int, default=3, help="runs per point; best and median are shown (default: 3)")
    args = ap.parse_args()
    scratch = tempfile.mkdtemp(prefix="dw-bench-")
    try:
        repo = args.repo or os.path.join(scratch, "repo")
        if not args.repo:
            subprocess.run([sys.executable, os.path.join(HERE, "generate_repo.py"), repo], check=True)
        order = subprocess.run(["git", "-C", repo, "rev-list", "--reverse", "--topo-order", "HEAD"],
                               capture_output=True, text=True, check=True).stdout.split()
        print(f"repository: {repo} ({len(order)} commits, {os.cpu_count()} cores, {args.runs} runs a point)")
        print(f"{'commits':>8} {'git log -p best/median':>23} {'engine best/median':>19} {'ratio':>12} {'peak':>9}")
        best = {}
        for n in POINTS:
            git, engine, peak_kib = run_point(repo, order, args.resources, scratch, n, args.runs)
            best[n] = engine[0]
            print(f"{n:>8} {git[0]:>10.2f}s /{git[1]:>6.2f}s {engine[0]:>9.2f}s /{engine[1]:>6.2f}s "
                  f"{engine[0] / git[0]:>5.2f}x/{engine[1] / git[1]:>4.2f}x {peak_kib / 1024:>5.0f} MiB")
        print(f"growth 2,500 -> 5,000 commits (best times): {best[5000] / best[2500]:.2f}x (target at most 2.2x)")
    finally:
        if args.keep:
            print(f"kept: {scratch}")
        else:
            shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    main()
