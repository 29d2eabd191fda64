"""The history as git log shows it: replace refs, messages in other encodings, and author lines that
libgit2 refuses but git reads."""

import os
import unittest

from engine_harness import EngineCase
from test_odd_repos import raw_commit

COMMITTER = b"committer Ada <ada@example.org> 1704110400 +0000\n"


class GitLogReads(EngineCase):
    def chain(self, repo, commits):
        """Raw commits, each the parent of the next, all with the current tree: (header lines, message)."""
        tree = repo.git("write-tree")
        parent = None
        for header, message in commits:
            body = f"tree {tree}\n".encode() + (f"parent {parent}\n".encode() if parent else b"")
            parent = raw_commit(repo, body + header + b"\n" + message)
        repo.git("update-ref", "refs/heads/main", parent)
        return parent

    def test_replace_refs_and_grafts_are_honoured_as_git_log_honours_them(self):
        def graft_file(repo, commit):
            os.makedirs(os.path.join(repo.path, ".git", "info"), exist_ok=True)
            with open(os.path.join(repo.path, ".git", "info", "grafts"), "w") as f:
                f.write(f"# made a root\n{commit}\n")

        def replace_ref(repo, commit):
            repo.git("replace", "--graft", commit)

        for make in (replace_ref, graft_file):  # each makes the second commit a root
            with self.subTest(how=make.__name__):
                repo = self.repo(make.__name__)
                for n in range(3):
                    repo.commit({"a.py": "".join(f"v{i} = {i}\n" for i in range(n + 1))}, f"c{n}",
                                f"2024-01-0{n + 1}T12:00:00Z")
                repo.git("commit-graph", "write", "--reachable")  # names the real parents: left aside
                second, head = repo.git("rev-parse", "--short", "HEAD~1"), repo.git("rev-parse", "--short", "HEAD")
                make(repo, repo.git("rev-parse", "HEAD~1"))
                self.assertEqual(repo.git("log", "--format=%h %s").splitlines(), [f"{head} c2", f"{second} c1"])
                doc, _ = self.measure(repo.path)
                self.assertEqual([(c["h"], c["s"]) for c in doc["commits"]], [(second, "c1"), (head, "c2")])
                self.assertEqual(doc["commits"][0]["changes"], [[0, 2, 0, 2]])  # against the empty tree
        repo.git("config", "core.useReplaceRefs", "false")  # git's switch for replace refs only
        os.remove(os.path.join(repo.path, ".git", "info", "grafts"))
        replace_ref(repo, repo.git("rev-parse", "HEAD~1"))
        doc, _ = self.measure(repo.path)
        self.assertEqual([c["s"] for c in doc["commits"]], ["c0", "c1", "c2"])

    def test_messages_are_re_encoded_from_their_declared_encoding(self):
        repo = self.repo()
        repo.write({"a.py": "a = 1\n"})
        repo.git("add", "-A")
        author = b"author Ada <ada@example.org> 1704110400 +0000\n" + COMMITTER
        self.chain(repo, [(author + b"encoding ISO-8859-1\n", b"Caf\xe9 cr\xe8me\n\nd\xe9j\xe0 vu\n"),
                          (author + b"encoding no-such-encoding\n", b"Caf\xe9\n")])
        self.assertEqual(repo.git("log", "--format=%s", binary=True).splitlines(),
                         [b"Caf\xe9", "Café crème".encode()])
        doc, _ = self.measure(repo.path)
        self.assertEqual([c["s"] for c in doc["commits"]], ["Café crème", "Caf\ufffd"])
        self.assertEqual(doc["commits"][0]["msg"], len("déjà vu"))

    def test_author_lines_libgit2_refuses_are_read_as_git_log_reads_them(self):
        repo = self.repo()
        repo.write({"a.py": "a = 1\n"})
        repo.git("add", "-A")
        cases = [  # author line, t; git log shows the same wall time, or none where it reads no date
            (b"Ada <ada@example.org> 1704110400 +0100", "2024-01-01T13:00:00+01:00"),
            (b"Ada 1704110400 +0100", "1970-01-01T00:00:00+00:00"),  # no e-mail: git shows no author, no date
            (b"Ada <ada@example.org> 1704110400 +0199", "2024-01-01T14:39:00+02:39"),  # git: 14:39:00 +0199
            (b"Ada <ada@example.org> 1704110400 -0130", "2024-01-01T10:30:00-01:30"),
            (b"Ada <ada@example.org> 1704110400 +9999", "2024-01-01T12:00:00+00:00"),  # no ISO form: at UTC
            (b"Ada <ada@example.org> 99999999999999999999 +0000", "1970-01-01T00:00:00+00:00"),  # git: the epoch
            (b"Ada <ada@example.org> 1704110400", "1970-01-01T00:00:00+00:00"),  # no zone: git shows the epoch
        ]
        self.chain(repo, [(b"author " + line + b"\n" + COMMITTER, f"c{n}\n".encode())
                          for n, (line, _) in enumerate(cases)])
        wall = repo.git("log", "--reverse", "--format=%ad", "--date=format:%Y-%m-%dT%H:%M:%S").splitlines()
        doc, _ = self.measure(repo.path)
        self.assertEqual([c["t"] for c in doc["commits"]], [t for _, t in cases])
        for n in (0, 2, 3, 5):
            self.assertEqual(wall[n], cases[n][1][:19])


if __name__ == "__main__":
    unittest.main()
