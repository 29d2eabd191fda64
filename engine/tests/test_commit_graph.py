"""The commit-graph file that `git gc` writes names every commit's tree and parents, so the history walk
reads them from it instead of from the commits. Whether the file is whole, behind the branch, damaged or
split, the measurement is the same as without it: a damaged file is left aside."""

import filecmp
import hashlib
import os
import struct
import subprocess
import unittest

from engine_harness import EngineCase


def chunk_offsets(data):
    """Chunk name -> offset, from a commit-graph file's table of chunks."""
    count = data[6]
    return {data[8 + 12 * i:12 + 12 * i].decode("latin-1"): struct.unpack(">Q", data[12 + 12 * i:20 + 12 * i])[0]
            for i in range(count)}


class CommitGraph(EngineCase):
    def history(self, name):
        """A main line with a merge and an octopus merge (whose third parent the graph keeps in its
        extra edge list) between plain commits."""
        repo = self.repo(os.path.join(name, "repo"))  # the same folder name: the same document
        env = dict(repo.env, GIT_AUTHOR_DATE="2024-01-05T12:00:00Z", GIT_COMMITTER_DATE="2024-01-05T12:00:00Z")
        day = iter(range(1, 29))
        repo.commit({"src/a.py": "def a():\n    return 1\n"}, "start", f"2024-01-{next(day):02d}T10:00:00Z")
        for branch, files in (("one", {"src/b.py": "def b():\n    return 2\n"}),
                              ("two", {"src/c.rs": "fn c() -> i32 { 3 }\n"}),
                              ("three", {"lib/d.js": "function d(x) { return x && 4; }\n"})):
            repo.git("checkout", "-q", "-b", branch, "main")
            repo.commit(files, f"on {branch}", f"2024-01-{next(day):02d}T10:00:00Z")
        repo.git("checkout", "-q", "main")
        repo.commit({"src/a.py": "def a(x):\n    if x:\n        return 1\n    return 0\n"}, "main moves",
                    f"2024-01-{next(day):02d}T10:00:00Z")
        for branches in (["one", "two"], ["three"]):
            subprocess.run(["git", "merge", "-q", "--no-edit", *branches], cwd=repo.path, env=env, check=True,
                           capture_output=True)
        for n in range(4):
            repo.commit({"src/a.py": f"def a(x):\n    return x + {n}\n"}, f"after {n}", f"2024-01-{next(day):02d}T10:00:00Z")
        return repo

    def graph_file(self, repo):
        return os.path.join(repo.path, ".git", "objects", "info", "commit-graph")

    def write_graph(self, repo, *args, stdin=None):
        subprocess.run(["git", "commit-graph", "write", *args], cwd=repo.path, env=repo.env, input=stdin,
                       capture_output=True, check=True)

    def damage(self, repo, how):
        path = self.graph_file(repo)
        with open(path, "rb") as f:
            data = bytearray(f.read())
        if how == "truncated":
            data = data[:-7]
        elif how == "id":  # one bit of a commit's id, which the checksum alone shows
            data[chunk_offsets(data)["OIDL"] + 5] ^= 0x10
        else:  # a first parent that names no commit of the graph, under a checksum made to match
            first_parent = chunk_offsets(data)["CDAT"] + 20  # after the first commit's tree
            data[first_parent:first_parent + 4] = struct.pack(">I", 0x6FFFFFFF)
            data[-20:] = hashlib.sha1(data[:-20]).digest()
        os.chmod(path, 0o644)
        with open(path, "wb") as f:
            f.write(data)

    def test_the_graph_changes_nothing_in_any_state(self):
        plain = self.history("plain")
        self.assertEqual(plain.git("cat-file", "-p", "HEAD~4").count("parent "), 2)  # the merge of three
        self.assertEqual(plain.git("cat-file", "-p", "HEAD~5").count("parent "), 3)  # the octopus
        self.assertFalse(os.path.exists(self.graph_file(plain)))
        proc, expected = self.run_engine(plain.path)
        self.assertEqual(proc.returncode, 0, proc.stderr)
        cases = {
            "whole": lambda r: self.write_graph(r, "--reachable"),
            "behind the branch": lambda r: self.write_graph(r, "--stdin-commits",
                                                            stdin=r.git("rev-parse", "HEAD~3").encode()),
            "truncated": lambda r: (self.write_graph(r, "--reachable"), self.damage(r, "truncated")),
            "with a damaged commit id": lambda r: (self.write_graph(r, "--reachable"), self.damage(r, "id")),
            "naming a missing parent": lambda r: (self.write_graph(r, "--reachable"), self.damage(r, "parent")),
            "split": lambda r: self.write_graph(r, "--reachable", "--split"),
        }
        for name, make in cases.items():
            with self.subTest(graph=name):
                repo = self.history(name.replace(" ", "-"))
                make(repo)
                proc, work = self.run_engine(repo.path)
                self.assertEqual(proc.returncode, 0, proc.stderr)
                self.assertTrue(filecmp.cmp(os.path.join(expected, "measurement.json"),
                                            os.path.join(work, "measurement.json"), shallow=False))
                names = sorted(os.listdir(os.path.join(expected, "code")))
                self.assertEqual(names, sorted(os.listdir(os.path.join(work, "code"))))
                self.assertEqual(filecmp.cmpfiles(os.path.join(expected, "code"), os.path.join(work, "code"), names,
                                                  shallow=False)[1:], ([], []))

    def test_the_walk_reads_parents_from_the_graph(self):
        # The graph names a commit whose object is gone, and the walk goes on through it without reading
        # it (the window, the last two, does not need it); without the graph git log stops there, and so
        # does the engine, naming it.
        repo = self.history("walk")
        self.write_graph(repo, "--reachable")
        root = repo.git("rev-list", "--max-parents=0", "HEAD")
        os.remove(os.path.join(repo.path, ".git", "objects", root[:2], root[2:]))
        doc, _ = self.measure(repo.path, "--last", "2")
        self.assertEqual([c["s"] for c in doc["commits"]], ["after 2", "after 3"])
        self.assertIn("[1/5] history 11/11\n", self.stdout)
        os.remove(self.graph_file(repo))
        self.assertIn(f" names the parent {root}, which the repository does not hold",
                      self.failure(repo.path, "--last", "2"))


if __name__ == "__main__":
    unittest.main()
