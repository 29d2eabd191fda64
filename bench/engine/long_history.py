"""The long shape: a C project's history with long-lived branches merged back into main, so that the
window (parents before children, first parents first) switches between branches often. A few files of
thousands of lines are edited in a commit in fifty each, on every branch; most files are small.

Files are never changed in place: an edit makes a new file object (sharing the functions it leaves alone),
so a branch's files are a shallow copy of main's at the fork, and a merge tells by identity which side
changed a file, or a function of it, since then."""

import copy

from code_model import SourceFile, render

C_FOLDERS = ["src", "src/core", "src/net", "src/fs", "lib/util", "lib/io", "tests", "tools"]
HOT_FILES = 4
HOT_EDIT = 0.02  # chance per commit that each hot file is edited
MAX_OPEN = 10  # side branches open at once
OPEN_CHANCE = 0.03
LIFE = (3, 400)  # commits made on a side branch before it is merged back


class Branch:
    def __init__(self, ref, files, base=None, mark=None, life=0):
        self.ref, self.files, self.base, self.mark, self.life = ref, files, base, mark, life


def names(units):
    return [u.name for u in units if u.kind == "fn"]


def edited(world, src):
    """A new version of a source file with one to three small edits; functions it changes are copies."""
    rng = world.rng
    if isinstance(src, list):
        out = list(src)
        out.insert(rng.randrange(len(out) + 1), f"Paragraph {world.name()} text.")
        return out
    units = list(src.units)
    for _ in range(rng.randint(1, 3)):
        r = rng.random()
        fns = [i for i, u in enumerate(units) if u.kind == "fn"]
        if r < 0.12 or not fns:
            at = rng.randrange(len(units) + 1)
            units.insert(at, world.unit(names(units[:at])))
        elif r < 0.2 and len(units) > 1:
            del units[rng.randrange(len(units))]
        else:
            i = rng.choice(fns)
            units[i] = copy.deepcopy(units[i])
            world.edit_body(units[i], names(units))
    return SourceFile(src.ext, src.module, src.classy, units)


def merged_units(base, ours, theirs):
    """Three-way merge by function: the side that changed a function since the fork wins (ours when
    both did); functions one side added are kept, and those one side deleted and the other left go."""
    b = {u.name: u for u in base.units}
    t = {u.name: u for u in theirs.units}
    out = []
    for u in ours.units:
        if u.name in t:
            tu = t[u.name]
            out.append(tu if tu is not b.get(u.name) and u is b.get(u.name) else u)
        elif u.name not in b or u is not b[u.name]:
            out.append(u)
    present = {u.name for u in out}
    for i, u in enumerate(theirs.units):
        if u.name in b or u.name in present:
            continue
        before = next((theirs.units[j].name for j in range(i - 1, -1, -1) if theirs.units[j].name in present), None)
        at = 0 if before is None else 1 + next(k for k, v in enumerate(out) if v.name == before)
        out.insert(at, u)
        present.add(u.name)
    return SourceFile(ours.ext, ours.module, ours.classy, out)


def merged_file(base, ours, theirs):
    if theirs is base:
        return ours
    if ours is base:
        return theirs
    if ours is None or theirs is None or isinstance(ours, list) or base is None:
        return ours if theirs is None else theirs
    return merged_units(base, ours, theirs)


class History:
    def __init__(self, world, data):
        self.world, self.rng, self.data = world, world.rng, data
        self.main = Branch("refs/heads/main", {})
        self.sides, self.serial, self.mark, self.time = [], 0, 0, 1_500_000_000
        self.hot = []

    def text(self, src):
        return ("\n".join(src) + "\n").encode() if isinstance(src, list) else render(src).encode()

    def new_file(self, files, ext, folder, units=None):
        self.world.files = files
        return self.world.new_file(ext, folder, units)

    def commit(self, branch, ops, msg, merge=None):
        self.mark += 1
        self.time += self.rng.choice([60, 300, 900, 3600, 20000])
        out = [b"commit %s\n" % branch.ref.encode(), b"mark :%d\n" % self.mark,
               b"author Bench <bench@example.org> %d +0000\n" % self.time,
               b"committer Bench <bench@example.org> %d +0000\n" % self.time, self.data(msg.encode())]
        if branch.mark is None and branch.base is not None:
            out.append(b"from :%d\n" % branch.base_mark)
        if merge is not None:
            out.append(b"merge :%d\n" % merge)
        for path in ops:
            src = branch.files.get(path)
            if src is None:
                out.append(b"D %s\n" % path.encode())
            else:
                out += [b"M 100644 inline %s\n" % path.encode(), self.data(self.text(src))]
        branch.mark = self.mark
        return b"".join(out) + b"\n"

    def first(self):
        files = self.main.files
        ops = [self.new_file(files, "c", self.rng.choice(C_FOLDERS)) for _ in range(600)]
        ops += [self.new_file(files, "md", "docs") for _ in range(20)]
        self.hot = [self.new_file(files, "c", "src/core", self.rng.randint(250, 400)) for _ in range(HOT_FILES)]
        return self.commit(self.main, ops + self.hot, "Start the project")

    def work(self, branch, n):
        rng, files, ops = self.rng, branch.files, []
        for path in self.hot:
            if rng.random() < HOT_EDIT:
                files[path] = edited(self.world, files[path])
                ops.append(path)
        for _ in range(rng.choice([1, 1, 1, 2, 2, 3])):
            r = rng.random()
            paths = [p for p in files if p not in self.hot]
            if r < 0.04:
                doc = rng.random() < 0.1
                ops.append(self.new_file(files, "md" if doc else "c", "docs" if doc else rng.choice(C_FOLDERS)))
            elif r < 0.07 and len(paths) > 600:
                path = rng.choice(paths)
                del files[path]
                ops.append(path)
            else:
                path = rng.choice(paths)
                files[path] = edited(self.world, files[path])
                ops.append(path)
        fix = "fix " if rng.random() < 0.2 else ""
        return self.commit(branch, sorted(set(ops)), f"Change {n}: {fix}work on {len(set(ops))} files")

    def fork(self):
        self.serial += 1
        side = Branch(f"refs/heads/side{self.serial}", dict(self.main.files), dict(self.main.files),
                      life=self.rng.randint(*LIFE))
        side.base_mark = self.main.mark
        self.sides.append(side)

    def merge(self, side):
        self.sides.remove(side)
        main, ops = self.main, []
        for path in sorted(set(main.files) | set(side.files) | set(side.base)):
            o, t, b = main.files.get(path), side.files.get(path), side.base.get(path)
            r = merged_file(b, o, t)
            if r is not o:
                ops.append(path)
                if r is None:
                    del main.files[path]
                else:
                    main.files[path] = r
        return self.commit(main, ops, f"Merge branch {side.ref.rsplit('/', 1)[1]}", merge=side.mark)

    def stream(self, commits):
        yield self.first()
        for n in range(2, commits + 1):
            if len(self.sides) < MAX_OPEN and self.rng.random() < OPEN_CHANCE:
                self.fork()
            branch = self.main if not self.sides or self.rng.random() < 0.4 else self.rng.choice(self.sides)
            yield self.work(branch, n)
            if branch is not self.main:
                branch.life -= 1
                if branch.life <= 0:
                    yield self.merge(branch)
        while self.sides:
            yield self.merge(self.sides[0])


def stream(world, data, commits):
    """fast-import commands for `commits` non-merge commits and the merges that bring every side back."""
    return History(world, data).stream(commits)
