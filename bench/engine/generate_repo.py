#!/usr/bin/env python3
"""Writes a large, realistic, deterministic git repository with git fast-import: by default 5,000 commits
over about 1,500 files in six languages, with small edits, large rewrites, deletions, renames and a few
binary files. usage: generate_repo.py PATH [--commits N] [--seed S]"""

import argparse
import os
import random
import subprocess

LANGS = {
    "py": ("def {n}(a, b):\n    if a > b and b:\n        return a\n    for i in range(b):\n        a += i\n    return a\n",
           "x_{n} = {v}\n"),
    "js": ("function {n}(a, b) {{\n  if (a > b || !b) {{ return a; }}\n  for (let i = 0; i < b; i++) {{ a += i; }}\n"
           "  return a;\n}}\n", "const x{n} = {v};\n"),
    "go": ("func {n}(a, b int) int {{\n\tif a > b && b != 0 {{\n\t\treturn a\n\t}}\n\tfor i := 0; i < b; i++ {{\n"
           "\t\ta += i\n\t}}\n\treturn a\n}}\n", "var x{n} = {v}\n"),
    "rs": ("fn {n}(a: i64, b: i64) -> i64 {{\n    if a > b && b != 0 {{ return a; }}\n    let mut s = a;\n"
           "    for i in 0..b {{ s += i; }}\n    s\n}}\n", "const X{n}: i64 = {v};\n"),
    "c": ("int {n}(int a, int b) {{\n  if (a > b && b) return a;\n  for (int i = 0; i < b; i++) a += i;\n"
          "  return a;\n}}\n", "static int x{n} = {v};\n"),
    "java": ("  int {n}(int a, int b) {{\n    if (a > b || b == 0) {{ return a; }}\n    while (b-- > 0) {{ a++; }}\n"
             "    return a;\n  }}\n", "  int x{n} = {v};\n"),
}
FOLDERS = ["src", "src/core", "src/net", "lib/util", "crates/engine/src", "tests", "docs", "tools"]


class World:
    def __init__(self, rng):
        self.rng, self.files, self.serial = rng, {}, 0

    def name(self):
        self.serial += 1
        return f"f{self.serial}"

    def chunk(self, ext):
        fn, var = LANGS[ext]
        if self.rng.random() < 0.7:
            return fn.format(n=self.name()).splitlines()
        return var.format(n=self.name(), v=self.rng.randint(0, 999)).splitlines()

    def new_file(self):
        ext = self.rng.choice(list(LANGS))
        folder = self.rng.choice(FOLDERS)
        path = f"{folder}/m{self.name()}.{ext if folder != 'docs' else 'md'}"
        lines = []
        for _ in range(self.rng.randint(3, 30)):
            lines += self.chunk(ext) if not path.endswith(".md") else [f"Paragraph {self.name()} text."]
        self.files[path] = lines
        return path

    def edit(self, path):
        lines, rng = self.files[path], self.rng
        ext = path.rsplit(".", 1)[1]
        ext = ext if ext in LANGS else "py"
        if rng.random() < 0.05:  # a large rewrite
            keep = int(len(lines) * 0.4)
            lines[keep:] = [l for _ in range(rng.randint(5, 25)) for l in self.chunk(ext)]
            return
        for _ in range(rng.randint(1, 3)):
            at = rng.randrange(len(lines) + 1)
            r = rng.random()
            if r < 0.45:
                lines[at:at] = self.chunk(ext)
            elif r < 0.7 and lines:
                del lines[at:at + rng.randint(1, 6)]
            elif lines:
                i = min(at, len(lines) - 1)
                lines[i] = lines[i].rstrip() + (" // touched" if rng.random() < 0.5 else "  ")
        if not lines:
            lines += self.chunk(ext)


def data(payload):
    return b"data %d\n" % len(payload) + payload + b"\n"


def stream(commits, seed):
    rng = random.Random(seed)
    world = World(rng)
    time = 1_600_000_000
    for n in range(1, commits + 1):
        ops = []

        def text_of(path):
            return ("\n".join(world.files[path]) + "\n").encode()

        def binary():
            return bytes(rng.randrange(256) for _ in range(2000))

        if n == 1:
            for _ in range(1000):
                ops.append(("M", p := world.new_file(), text_of(p)))
            for i in range(4):
                ops.append(("M", f"assets/image{i}.png", binary()))
        else:
            for _ in range(rng.choice([1, 1, 1, 2, 2, 3, 5, 8])):
                r = rng.random()
                paths = sorted(world.files)
                if r < 0.05:
                    ops.append(("M", p := world.new_file(), text_of(p)))
                elif r < 0.08 and len(paths) > 1000:
                    path = rng.choice(paths)
                    del world.files[path]
                    ops.append(("D", path, b""))
                elif r < 0.10:
                    old = rng.choice(paths)
                    new = old.rsplit("/", 1)[0] + f"/renamed{world.name()}." + old.rsplit(".", 1)[1]
                    world.files[new] = world.files.pop(old)
                    ops += [("D", old, b""), ("M", new, text_of(new))]
                elif r < 0.105:
                    ops.append(("M", f"assets/image{rng.randint(0, 5)}.png", binary()))
                else:
                    path = rng.choice(paths)
                    world.edit(path)
                    ops.append(("M", path, text_of(path)))
        time += rng.choice([60, 300, 900, 3600, 20000, 86400])
        msg = f"Change {n}: {'fix ' if rng.random() < 0.2 else ''}work on {len(ops)} files".encode()
        out = [b"commit refs/heads/main\n", b"mark :%d\n" % n,
               b"author Bench <bench@example.org> %d +0000\n" % time,
               b"committer Bench <bench@example.org> %d +0000\n" % time, data(msg)]
        if n > 1:
            out.append(b"from :%d\n" % (n - 1))
        for op, path, payload in ops:
            if op == "D":
                out.append(b"D %s\n" % path.encode())
            else:
                out += [b"M 100644 inline %s\n" % path.encode(), data(payload)]
        yield b"".join(out) + b"\n"


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("path")
    ap.add_argument("--commits", type=int, default=5000)
    ap.add_argument("--seed", type=int, default=1)
    args = ap.parse_args()
    os.makedirs(args.path, exist_ok=True)
    subprocess.run(["git", "init", "-q", "-b", "main", args.path], check=True)
    proc = subprocess.Popen(["git", "fast-import", "--quiet"], cwd=args.path, stdin=subprocess.PIPE)
    for chunk in stream(args.commits, args.seed):
        proc.stdin.write(chunk)
    proc.stdin.close()
    if proc.wait() != 0:
        raise SystemExit("git fast-import failed")
    subprocess.run(["git", "-C", args.path, "gc", "--quiet"], check=True)


if __name__ == "__main__":
    main()
