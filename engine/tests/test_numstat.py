"""On a generated history of small edits, rewrites, white-space changes, line-end changes, deletions and
renames, every commit's add, del and cos agree with git's own numstat, with and without -w."""

import random
import re
import unittest

from engine_harness import EngineCase

EMPTY_TREE = "4b825dc642cb6eb9a060e54bf8d69288fbee4904"
WORDS = ["alpha", "beta", "gamma", "delta", "x", "y", "count", "total", "value", "item", "+", "-", "(", ")"]


def line(rng):
    body = " ".join(rng.choice(WORDS) for _ in range(rng.randint(1, 6)))
    return " " * rng.choice([0, 2, 4, 8]) + body


def mutate(rng, lines):
    lines = list(lines)
    for _ in range(rng.randint(1, 4)):
        op = rng.random()
        at = rng.randrange(len(lines) + 1)
        if op < 0.3 or not lines:
            lines[at:at] = [line(rng) for _ in range(rng.randint(1, 5))]
        elif op < 0.5:
            del lines[at:at + rng.randint(1, 4)]
        elif op < 0.7:
            i = min(at, len(lines) - 1)
            lines[i] = "  " + lines[i] if rng.random() < 0.5 else lines[i].strip()  # white space only
        elif op < 0.85:
            i = min(at, len(lines) - 1)
            lines[i] = line(rng)
        else:
            lines.append("")
    return lines


def render(rng, lines):
    end = "\r\n" if rng.random() < 0.1 else "\n"
    text = end.join(lines)
    return text + end if rng.random() < 0.9 else text


class NumstatAgreement(EngineCase):
    def test_every_commit_agrees_with_git(self):
        rng = random.Random(7)
        repo = self.repo()
        files = {f"src/mod{i}.py": [line(rng) for _ in range(rng.randint(3, 30))] for i in range(8)}
        files.update({f"tests/test_{i}.py": [line(rng) for _ in range(10)] for i in range(3)})
        files["src/big.py"] = [line(rng) for _ in range(1500)]  # long enough that the diff leaves out its ends
        repo.commit({p: render(rng, ls) for p, ls in files.items()}, "Start", "2024-01-01T09:00:00+01:00")
        for n in range(1, 45):
            change = {}
            for path in rng.sample(sorted(files), rng.randint(1, 3)):
                if rng.random() < 0.06 and len(files) > 4:
                    del files[path]
                    change[path] = None
                elif rng.random() < 0.05:
                    new = path.replace(".py", f"_r{n}.py")
                    files[new] = files.pop(path)
                    change[path], change[new] = None, render(rng, files[new])
                else:
                    files[path] = mutate(rng, files[path]) or [line(rng)]
                    change[path] = render(rng, files[path])
            repo.commit(change, f"Change {n}", f"2024-01-{1 + n // 2:02d}T{8 + n % 12:02d}:00:00+01:00")

        doc, code = self.measure(repo.path)
        hashes = repo.git("log", "--reverse", "--format=%H").split()
        self.assertEqual([c["h"] for c in doc["commits"]], [h[:7] for h in hashes])
        ids = [u["id"] for u in doc["units"]]
        whitespace_commits = 0
        for i, (commit, h) in enumerate(zip(doc["commits"], hashes)):
            parent = hashes[i - 1] if i else EMPTY_TREE
            plain = self.numstat(repo, parent, h)
            ignoring = self.numstat(repo, parent, h, "-w")
            for unit, add, dele, _ in commit["changes"]:
                self.assertEqual((add, dele), plain[ids[unit]], f"commit {i} {ids[unit]}")
            self.assertEqual(set(plain), {ids[c[0]] for c in commit["changes"]})
            cos = sum(a + d - sum(ignoring.get(p, (0, 0))) for p, (a, d) in plain.items())
            self.assertEqual(commit["cos"], cos, f"commit {i}")
            whitespace_commits += cos > 0
        self.assertGreater(whitespace_commits, 5)  # the history exercised the white-space path
        self.check_placement(repo, doc, code, hashes)

    def check_placement(self, repo, doc, code, hashes):
        """The snapshots' added lines and removed blocks stand where `git diff -U0` puts them."""
        edits = 0
        for unit, u in enumerate(doc["units"]):
            for snap in self.code_file(code, unit)["snaps"]:
                if "edit" not in snap:
                    continue
                k = snap["k"]
                out = repo.git("diff", "-U0", "--no-renames", hashes[k - 1], hashes[k], "--", u["id"])
                added, removed = [], {}
                for m in re.finditer(r"^@@ -\d+(?:,(\d+))? \+(\d+)(?:,(\d+))? @@", out, re.M):
                    old, start, new = int(m.group(1) or 1), int(m.group(2)), int(m.group(3) or 1)
                    added += range(start, start + new)
                    if old:
                        removed[start if new == 0 else start - 1] = old
                self.assertEqual(snap["added"], added, f"commit {k} {u['id']}")
                self.assertEqual({r["after"]: len(r["lines"]) for r in snap["removed"]}, removed, f"commit {k} {u['id']}")
                edits += 1
        self.assertGreater(edits, 40)

    def numstat(self, repo, a, b, *flags):
        out = repo.git("diff", "--numstat", "--no-renames", *flags, a, b)
        stats = {}
        for row in out.splitlines():
            add, dele, path = row.split("\t")
            stats[path] = (int(add), int(dele))
        return stats


if __name__ == "__main__":
    unittest.main()
