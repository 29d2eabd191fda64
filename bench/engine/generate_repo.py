#!/usr/bin/env python3
"""Writes a large, realistic, deterministic git repository with git fast-import: by default 5,000 commits
over about 1,500 files in six languages, with small edits, large rewrites, deletions, renames and a few
binary files. With --shape long, 60,000 commits of a C project with long-lived branches merged back
(long_history.py). With --shape hot, a few large files (thousands of lines, in Rust, Python and JavaScript, and
a long configuration file) are edited in one commit in eight or more each, as real projects keep a few
central files. usage: generate_repo.py PATH [--commits N] [--seed S] [--shape plain|hot|long]"""

import argparse
import os
import random
import subprocess

from code_model import LANGUAGES, NOUNS, VERBS, WORDS, SourceFile, Statement, Unit, render, snake

FOLDERS = ["src", "src/core", "src/net", "lib/util", "crates/engine/src", "tests", "docs", "tools"]


class World:
    """The files at the current commit and the random edits that move them to the next one."""

    def __init__(self, rng):
        self.rng, self.files, self.serial = rng, {}, 0

    def name(self):
        self.serial += 1
        return snake(self.rng.choice(VERBS), self.rng.choice(NOUNS), self.serial)

    def sentence(self):
        return " ".join(self.rng.sample(WORDS, self.rng.randint(3, 7)))

    def simple(self, names, in_loop):
        r = self.rng.random()
        if r < 0.3 and in_loop:
            return Statement("step")
        if r < 0.5 and names:
            return Statement("call", callee=self.rng.choice(names))
        return Statement("set", value=self.rng.randint(1, 99))

    def statement(self, names):
        r, rng = self.rng.random(), self.rng
        if r < 0.25:
            alt = [self.simple(names, False)] if rng.random() < 0.4 else []
            return Statement("if", rng.randint(0, 99), body=self.block(names, False), alt=alt)
        if r < 0.45:
            return Statement("loop", rng.randint(1, 9), body=self.block(names, True))
        if r < 0.55:
            return Statement("note", text=self.sentence())
        return self.simple(names, False)

    def block(self, names, in_loop):
        return [self.simple(names, in_loop) for _ in range(self.rng.randint(1, 3))]

    def unit(self, names):
        if self.rng.random() < 0.2:
            return Unit("const", self.name(), value=self.rng.randint(0, 999))
        body = [self.statement(names) for _ in range(self.rng.randint(1, 5))]
        doc = self.sentence() if self.rng.random() < 0.4 else ""
        return Unit("fn", self.name(), body=body, doc=doc)

    def units(self, count, names):
        out = []
        for _ in range(count):
            out.append(u := self.unit(names))
            if u.kind == "fn":
                names = names + [u.name]
        return out

    def new_file(self, ext=None, folder=None, units=None):
        ext = ext or self.rng.choice(LANGUAGES)
        folder = folder or self.rng.choice(FOLDERS)
        module = self.name()
        if folder == "docs":
            path = f"{folder}/m{module}.md"
            self.files[path] = [f"Paragraph {self.name()} text." for _ in range(self.rng.randint(3, 30))]
        else:
            path = f"{folder}/{module}.{ext}"
            classy = self.rng.random() < 0.4
            self.files[path] = SourceFile(ext, module, classy, self.units(units or self.rng.randint(3, 20), []))
        return path

    def hot_files(self):
        """The large, often edited files of the hot shape: about 6,000 lines of Rust, 3,000 of Python and
        2,500 of JavaScript, and a 1,000-line configuration file."""
        paths = [self.new_file("rs", "src", 420), self.new_file("py", "src/core", 230),
                 self.new_file("js", "lib/util", 190)]
        self.files["config/settings.toml"] = [f"{self.name()} = {i}" for i in range(1000)]
        return paths + ["config/settings.toml"]

    def text_of(self, path):
        src = self.files[path]
        return ("\n".join(src) + "\n").encode() if isinstance(src, list) else render(src).encode()

    def edit(self, path, rewrites=True):
        src = self.files[path]
        if isinstance(src, list):
            at = self.rng.randrange(len(src) + 1)
            src[at:at] = [f"Paragraph {self.name()} text."]
            return
        rng, units = self.rng, src.units
        if rewrites and rng.random() < 0.05:  # a large rewrite
            keep = int(len(units) * 0.4)
            units[keep:] = self.units(rng.randint(4, 20), self.fn_names(units[:keep]))
            return
        for _ in range(rng.randint(1, 3)):
            self.small_edit(src)

    def fn_names(self, units):
        return [u.name for u in units if u.kind == "fn"]

    def small_edit(self, src):
        rng, units = self.rng, src.units
        r = rng.random()
        fns = [u for u in units if u.kind == "fn"]
        if r < 0.12 or not fns:  # a new function or constant
            at = rng.randrange(len(units) + 1)
            units.insert(at, self.unit(self.fn_names(units[:at])))
        elif r < 0.2 and len(units) > 1:  # a function or constant deleted
            del units[rng.randrange(len(units))]
        else:
            self.edit_body(rng.choice(fns), self.fn_names(units))

    def edit_body(self, fn, names):
        rng, body = self.rng, fn.body
        names = [n for n in names if n != fn.name]
        r = rng.random()
        if r < 0.4 or not body:
            body.insert(rng.randrange(len(body) + 1), self.statement(names))
        elif r < 0.6 and len(body) > 1:
            del body[rng.randrange(len(body))]
        elif r < 0.9:
            st = body[rng.randrange(len(body))]
            st.value = rng.randint(1, 99)
            if st.body and rng.random() < 0.5:
                st.body.insert(rng.randrange(len(st.body) + 1), self.simple(names, st.kind == "loop"))
            if st.kind == "note":
                st.text = self.sentence()
        else:
            fn.doc = "" if fn.doc and rng.random() < 0.3 else self.sentence()


def data(payload):
    return b"data %d\n" % len(payload) + payload + b"\n"


# In the hot shape, each hot file is edited in a commit with this chance (besides the usual edits).
HOT_EDIT = 0.12


def stream(commits, seed, shape="plain"):
    rng = random.Random(seed)
    world = World(rng)
    hot = []
    time = 1_600_000_000
    for n in range(1, commits + 1):
        ops = []

        def binary():
            return bytes(rng.randrange(256) for _ in range(2000))

        if n == 1:
            for _ in range(1000):
                ops.append(("M", p := world.new_file(), world.text_of(p)))
            for i in range(4):
                ops.append(("M", f"assets/image{i}.png", binary()))
            if shape == "hot":
                hot = world.hot_files()
                ops += [("M", p, world.text_of(p)) for p in hot]
        else:
            for path in hot:
                if rng.random() < HOT_EDIT:
                    world.edit(path, rewrites=False)  # they stay large
                    ops.append(("M", path, world.text_of(path)))
            for _ in range(rng.choice([1, 1, 1, 2, 2, 3, 5, 8])):
                r = rng.random()
                paths = sorted(p for p in world.files if p not in hot)
                if r < 0.05:
                    ops.append(("M", p := world.new_file(), world.text_of(p)))
                elif r < 0.08 and len(paths) > 1000:
                    path = rng.choice(paths)
                    del world.files[path]
                    ops.append(("D", path, b""))
                elif r < 0.10:
                    old = rng.choice(paths)
                    new = old.rsplit("/", 1)[0] + f"/renamed_{world.name()}." + old.rsplit(".", 1)[1]
                    world.files[new] = world.files.pop(old)
                    ops += [("D", old, b""), ("M", new, world.text_of(new))]
                elif r < 0.105:
                    ops.append(("M", f"assets/image{rng.randint(0, 5)}.png", binary()))
                else:
                    path = rng.choice(paths)
                    world.edit(path)
                    ops.append(("M", path, world.text_of(path)))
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
    ap.add_argument("--commits", type=int, help="non-merge commits (default: 5,000; 60,000 for the long shape)")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--shape", choices=["plain", "hot", "long"], default="plain")
    args = ap.parse_args()
    if args.shape == "long":
        import long_history
        chunks = long_history.stream(World(random.Random(args.seed)), data, args.commits or 60000)
    else:
        chunks = stream(args.commits or 5000, args.seed, args.shape)
    os.makedirs(args.path, exist_ok=True)
    subprocess.run(["git", "init", "-q", "-b", "main", args.path], check=True)
    proc = subprocess.Popen(["git", "fast-import", "--quiet"], cwd=args.path, stdin=subprocess.PIPE)
    for chunk in chunks:
        proc.stdin.write(chunk)
    proc.stdin.close()
    if proc.wait() != 0:
        raise SystemExit("git fast-import failed")
    sides = subprocess.run(["git", "-C", args.path, "for-each-ref", "--format=delete %(refname)", "refs/heads/side*"],
                           capture_output=True, check=True).stdout
    subprocess.run(["git", "-C", args.path, "update-ref", "--stdin"], input=sides, check=True)
    subprocess.run(["git", "-C", args.path, "gc", "--quiet"], check=True)


if __name__ == "__main__":
    main()
