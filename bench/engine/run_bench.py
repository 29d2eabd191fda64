#!/usr/bin/env python3
"""Times the engine against `git log -p --no-merges` on the generated repositories: the plain and hot shapes
at their first 1,250, 2,500 and 5,000 commits, the long shape at its last 20,000 and all 60,000, on all
cores and on two, and reports the engine's processor time, peak memory and the bytes it wrote. Generated
repositories are kept in bench/out/ and reused.
usage: run_bench.py [--repo PATH | --shape plain|hot|long|both|all] [--keep] [--resources DIR] [--runs N]
                    [--cpus LIST]"""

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
OUT = os.path.join(ROOT, "bench", "out")
POINTS = [1250, 2500, 5000]
LONG_POINTS = [20000, 60000]  # the newest commits: --last N against git log -n N

# Runs a command and prints the processor time (user + system, seconds) and the peak resident memory
# (KiB) of its whole process tree.
MEASURE = ("import resource, subprocess, sys; subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL, check=True); "
           "u = resource.getrusage(resource.RUSAGE_CHILDREN); print(u.ru_utime + u.ru_stime, u.ru_maxrss)")


def timed(cmd, cpus):
    pin = ["taskset", "-c", cpus] if cpus != "all" else []
    start = time.perf_counter()
    out = subprocess.run([*pin, sys.executable, "-c", MEASURE, *cmd], capture_output=True, text=True,
                         check=True).stdout.split()
    return time.perf_counter() - start, float(out[-2]), int(out[-1])


def engine_command(resources, repo, work, window):
    """The engine as the program runs it: with the resource folder's own Python."""
    engine = os.path.join(resources, "engine", "driftwork.py")
    python = os.path.join(resources, "python", "bin", "python3")
    python = python if os.access(python, os.X_OK) else sys.executable
    return [python, "-I", "-B", "-u", "-X", "utf8", engine, repo, "--out", os.path.join(work, "measurement.html"),
            "--keep-json", "--no-open", "--code-dir", os.path.join(work, "code"), *window]


def written(folder):
    return sum(os.path.getsize(os.path.join(top, f)) for top, _, files in os.walk(folder) for f in files)


def run_point(repo, point, resources, scratch, runs, cpus):
    """Best and median seconds of git and of the engine over `runs` alternating runs, the engine's median
    processor time, its top peak and the bytes of its last output."""
    git_args, window, n = point
    git_times, engine_times, cpu, peaks = [], [], [], []
    for r in range(runs):
        git_times.append(timed(["git", "-C", repo, "log", "-p", "--no-merges", *git_args], cpus)[0])
        work = os.path.join(scratch, f"out-{n}-{r}")
        os.makedirs(work)
        seconds, processor, peak_kib = timed(engine_command(resources, repo, work, window), cpus)
        engine_times.append(seconds)
        cpu.append(processor)
        peaks.append(peak_kib)
        size = written(work)
        shutil.rmtree(work, ignore_errors=True)
    return ((min(git_times), statistics.median(git_times)), (min(engine_times), statistics.median(engine_times)),
            statistics.median(cpu), max(peaks), size)


def points(repo, long_shape):
    """(git log arguments, engine window, commits) of each point the repository has."""
    if long_shape:
        return [(["-n", str(n), "HEAD"], ["--last", str(n)], n) for n in LONG_POINTS]
    order = subprocess.run(["git", "-C", repo, "rev-list", "--reverse", "--topo-order", "HEAD"],
                           capture_output=True, text=True, check=True).stdout.split()
    return [([order[n - 1]], ["--first", str(n)], n) for n in POINTS if n <= len(order)]


def bench(repo, args, scratch, long_shape=False):
    commits = subprocess.run(["git", "-C", repo, "rev-list", "--count", "--no-merges", "HEAD"],
                             capture_output=True, text=True, check=True).stdout.strip()
    print(f"repository: {repo} ({commits} non-merge commits, .git {written(os.path.join(repo, '.git')) / 1e6:.0f} MB, "
          f"{os.cpu_count()} cores, {args.runs} runs a point)")
    for cpus in args.cpus:
        print(f"cores: {cpus}")
        print(f"{'commits':>8} {'git log -p best/median':>23} {'engine best/median':>19} {'ratio':>12} "
              f"{'processor':>10} {'peak':>9} {'written':>9}")
        best = {}
        for point in points(repo, long_shape):
            n = point[2]
            git, engine, cpu, peak_kib, size = run_point(repo, point, args.resources, scratch, args.runs, cpus)
            best[n] = engine[0]
            print(f"{n:>8} {git[0]:>10.2f}s /{git[1]:>6.2f}s {engine[0]:>9.2f}s /{engine[1]:>6.2f}s "
                  f"{engine[0] / git[0]:>5.2f}x/{engine[1] / git[1]:>4.2f}x {cpu:>9.1f}s {peak_kib / 1024:>5.0f} MiB "
                  f"{size / 1e6:>6.1f} MB", flush=True)
        if 2500 in best and 5000 in best:
            print(f"growth 2,500 -> 5,000 commits (best times): {best[5000] / best[2500]:.2f}x (target at most 2.2x)")


def generated(shape):
    """The shape's repository in bench/out/, generated the first time it is asked for."""
    repo = os.path.join(OUT, f"{shape}-seed1")
    if not os.path.isdir(repo):
        making = repo + ".making"
        shutil.rmtree(making, ignore_errors=True)
        subprocess.run([sys.executable, os.path.join(HERE, "generate_repo.py"), making, "--shape", shape], check=True)
        os.rename(making, repo)
    return repo


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--repo", help="an existing generated repository (default: generate them)")
    ap.add_argument("--shape", choices=["plain", "hot", "long", "both", "all"], default="both",
                    help="which generated histories to time: both is plain and hot, all adds long (default: both)")
    ap.add_argument("--long", action="store_true", help="with --repo: time it at the long shape's points")
    ap.add_argument("--keep", action="store_true", help="keep the scratch folder")
    ap.add_argument("--resources", default=os.path.join(ROOT, "build", "resources"),
                    help="the resource folder of the build to time (default: build/resources)")
    ap.add_argument("--runs", type=int, default=3, help="runs per point; best and median are shown (default: 3)")
    ap.add_argument("--cpus", action="append",
                    help="'all', or a taskset list such as 0,1; may be repeated (default: all, then 0,1)")
    args = ap.parse_args()
    args.cpus = args.cpus or ["all", "0,1"]
    scratch = tempfile.mkdtemp(prefix="dw-bench-")
    try:
        if args.repo:
            bench(args.repo, args, scratch, args.long)
            return
        shapes = {"both": ["plain", "hot"], "all": ["plain", "hot", "long"]}.get(args.shape, [args.shape])
        for shape in shapes:
            print(f"shape: {shape}")
            bench(generated(shape), args, scratch, shape == "long")
    finally:
        if args.keep:
            print(f"kept: {scratch}")
        else:
            shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    main()
