#!/usr/bin/env python3
"""Parses a sample of a repository's source files at several commits with the tree-sitter grammars the
build compiled, and prints the share of files without ERROR or MISSING nodes, per language.
usage: syntax_check.py REPO [--build DIR] [--sample N] [--points K]"""

import argparse
import collections
import os
import random
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))
GRAMMARS = ["python", "javascript", "go", "rust", "c", "java"]
EXTENSIONS = (".py", ".js", ".go", ".rs", ".c", ".java")


def compile_checker(build, out):
    libs = os.path.join(build, "engine")
    missing = [g for g in GRAMMARS + ["runtime"] if not os.path.exists(os.path.join(libs, f"libts_{lib(g)}.a"))]
    if missing:
        raise SystemExit(f"{libs} lacks the tree-sitter libraries for {', '.join(missing)}: build it first")
    include = os.path.join(ROOT, "node_modules", "tree-sitter", "vendor", "tree-sitter", "lib", "include")
    tools = os.path.join(ROOT, "engine", "profile")
    subprocess.run(["cc", "-O1", "-std=c11", "-I", include, "-I", tools, os.path.join(HERE, "syntax_check.c"),
                    *[os.path.join(libs, f"libts_{lib(g)}.a") for g in GRAMMARS + ["runtime"]], "-o", out],
                   check=True)


def lib(grammar):
    return "runtime" if grammar == "runtime" else f"grammar_{grammar}"


def git(repo, *args, data=None):
    return subprocess.run(["git", "-C", repo, *args], input=data, capture_output=True, check=True).stdout


def sample_files(repo, commit, sample, rng, folder):
    """Writes up to `sample` source files of each language at `commit` into `folder`; returns their paths."""
    listing = git(repo, "ls-tree", "-r", commit).decode().splitlines()
    by_ext = collections.defaultdict(list)
    for line in listing:
        meta, path = line.split("\t", 1)
        ext = os.path.splitext(path)[1]
        if ext in EXTENSIONS:
            by_ext[ext].append((meta.split()[2], path))
    written = []
    for ext, files in sorted(by_ext.items()):
        for i, (blob, path) in enumerate(rng.sample(files, min(sample, len(files)))):
            target = os.path.join(folder, f"{commit[:8]}-{i}{ext}")
            with open(target, "wb") as f:
                f.write(git(repo, "cat-file", "blob", blob))
            written.append(target)
    return written


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("repo")
    ap.add_argument("--build", default=os.path.join(ROOT, "build"), help="the build folder (default: build)")
    ap.add_argument("--sample", type=int, default=40, help="files per language and commit (default: 40)")
    ap.add_argument("--points", type=int, default=5, help="commits, spread over the history (default: 5)")
    args = ap.parse_args()
    order = git(args.repo, "rev-list", "--reverse", "HEAD").decode().split()
    commits = [order[min(len(order) - 1, i * (len(order) - 1) // max(1, args.points - 1))] for i in range(args.points)]
    rng = random.Random(7)
    clean, total = collections.Counter(), collections.Counter()
    with tempfile.TemporaryDirectory(prefix="dw-syntax-") as scratch:
        checker = os.path.join(scratch, "syntax_check")
        compile_checker(args.build, checker)
        files = []
        for commit in commits:
            files += sample_files(args.repo, commit, args.sample, rng, scratch)
        report = subprocess.run([checker, *files], capture_output=True, text=True, check=True).stdout
    for line in report.splitlines():
        errors, path = line.split("\t")
        ext = os.path.splitext(path)[1]
        total[ext] += 1
        clean[ext] += errors == "0"
    if not total:
        raise SystemExit("no source files found")
    for ext in sorted(total):
        print(f"{ext:>6} {clean[ext]:>5}/{total[ext]:<5} {100 * clean[ext] / total[ext]:6.1f} % without errors")
    all_clean, all_total = sum(clean.values()), sum(total.values())
    print(f"{'all':>6} {all_clean:>5}/{all_total:<5} {100 * all_clean / all_total:6.1f} % without errors "
          f"({len(commits)} commits)")
    sys.exit(0)


if __name__ == "__main__":
    main()
