"""The code snapshots decode to the file exactly as git holds it after every commit, on a history whose
window switches between branches: side branches merged back, a file deleted and made again, lines ending
in CR LF, a last line without a line end and bytes that are not UTF-8. After the first snapshot of a file
(and after a gone or skipped one) every snapshot is an edit of the one before."""

import os
import subprocess
import unittest

from engine_harness import EngineCase


def lines_of(blob):
    """The file's lines as the snapshots hold them: without "\\n" or "\\r\\n", bytes decoded as the engine does."""
    text = blob.decode("utf-8", "replace")
    lines = text.split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    return [l[:-1] if l.endswith("\r") else l for l in lines]


def decoded(snaps):
    """Each snapshot's k with its lines (None for gone and skipped), as the page's decoder rebuilds them."""
    out, lines = [], None
    for s in snaps:
        if "lines" in s:
            lines = list(s["lines"])
        elif "edit" in s:
            for start, end, new in reversed(s["edit"]):
                lines[start:end] = new
        else:
            lines = None
        out.append((s["k"], None if lines is None else list(lines)))
    return out


def numbered(n, stem):
    return "".join(f"int {stem}_{i} = {i};\n" for i in range(n))


class SnapshotText(EngineCase):
    def merge(self, repo, branch, date):
        env = dict(repo.env, GIT_AUTHOR_DATE=date, GIT_COMMITTER_DATE=date)
        subprocess.run(["git", "merge", "-q", "--no-edit", branch], cwd=repo.path, env=env, check=True,
                       capture_output=True)

    def history(self):
        repo = self.repo()
        a = numbered(60, "a")
        repo.commit({"a.c": a, "b.c": numbered(20, "b"), "crlf.c": "int x;\r\nint y;\r\n"}, "base", "2024-01-01T00:00:00Z")
        repo.git("checkout", "-q", "-b", "one")
        a1 = "/* one */\n" + a.replace("a_3 = 3", "a_3 = 33")
        repo.commit({"a.c": a1}, "one: top", "2024-01-02T00:00:00Z")
        repo.commit({"a.c": a1.replace("a_10 = 10", "a_10 = 1010"), "crlf.c": "int x;\r\nint z;\r\nint y;"},
                    "one: again", "2024-01-03T00:00:00Z")
        repo.git("checkout", "-q", "main")
        a2 = a.replace("a_50 = 50", "a_50 = 5050") + "int tail;"
        repo.commit({"a.c": a2}, "main: bottom", "2024-01-04T00:00:00Z")
        repo.git("checkout", "-q", "-b", "two")
        repo.commit({"a.c": a2.replace("a_30 = 30", "a_30 = 3030\nint mid;"), "b.c": None}, "two: middle",
                    "2024-01-05T00:00:00Z")
        repo.commit({"b.c": b"int b_again = 1; /* caf\xe9 */\n"}, "two: b again", "2024-01-06T00:00:00Z")
        repo.git("checkout", "-q", "main")
        repo.commit({"a.c": a2.replace("a_40 = 40", "a_40 = 4040")}, "main: forty", "2024-01-07T00:00:00Z")
        self.merge(repo, "one", "2024-01-08T00:00:00Z")
        repo.commit({"a.c": "/* main */\n" + repo.git("show", "HEAD:a.c") + "\n"}, "main: after one",
                    "2024-01-09T00:00:00Z")
        self.merge(repo, "two", "2024-01-10T00:00:00Z")
        repo.commit({"a.c": repo.git("show", "HEAD:a.c").replace("a_20 = 20", "a_20 = 2020") + "\n"},
                    "main: after two", "2024-01-11T00:00:00Z")
        return repo

    def test_every_snapshot_reads_as_git_show_and_branch_switches_are_edits(self):
        repo = self.history()
        doc, code = self.measure(repo.path)
        self.assertEqual(len(doc["commits"]), 9)
        hashes = [repo.git("rev-parse", c["h"]) for c in doc["commits"]]
        edits_across = 0
        for u, unit in enumerate(doc["units"]):
            snaps = self.code_file(code, u)["snaps"]
            previous = None
            for s, (k, lines) in zip(snaps, decoded(snaps)):
                blob = subprocess.run(["git", "show", f"{hashes[k]}:{unit['id']}"], cwd=repo.path, env=repo.env,
                                      capture_output=True)
                if lines is None:
                    self.assertTrue(blob.returncode != 0 or blob.stdout == b"", f"{unit['id']} at {k}")
                else:
                    self.assertEqual(lines, lines_of(blob.stdout), f"{unit['id']} at {k}")
                if previous is not None and "gone" not in s and "skipped" not in s:
                    self.assertIn("edit", s, f"{unit['id']} at {k} edits the snapshot before")
                    parent = repo.git("rev-parse", f"{hashes[k]}^")
                    edits_across += parent != hashes[previous]
                previous = None if lines is None else k
        # The window visits main, then each side branch: a's and b's snapshots cross branches.
        self.assertGreaterEqual(edits_across, 3)
        # The snapshots' text waits in a file of its own while the origins are followed: nothing of it stays.
        self.assertEqual(sorted(os.listdir(code)), sorted(f"{u}.json.gz" for u in range(len(doc["units"]))))

    def test_branch_switch_where_a_long_history_is_read_in_parts(self):
        """A file's versions are read, and its snapshots written, 128 at a time: the 129th change here
        starts a part and comes from a side branch forked at the sixth, 123 versions back. It still edits
        the snapshot before it, and the lines it keeps from the fork carry the commits that wrote them."""
        repo = self.repo()
        text = numbered(10, "a")
        for i in range(128):
            text += f"int main_{i} = {i};\n"
            repo.commit({"f.c": text}, f"main {i}", f"2024-01-01T00:{i // 60:02d}:{i % 60:02d}Z")
            if i == 5:
                fork, forked = repo.git("rev-parse", "HEAD"), text
        repo.git("checkout", "-q", "-b", "side", fork)
        repo.commit({"f.c": forked.replace("a_3 = 3", "a_3 = 33")}, "side", "2024-01-02T00:00:00Z")
        repo.git("checkout", "-q", "main")
        self.merge(repo, "side", "2024-01-03T00:00:00Z")
        doc, code = self.measure(repo.path)
        self.assertEqual([c["s"] for c in doc["commits"]][127:], ["main 127", "side"])
        snaps = self.code_file(code, 0)["snaps"]
        side = snaps[128]
        self.assertIn("edit", side)
        self.assertEqual(decoded(snaps)[128][1], lines_of(forked.replace("a_3 = 3", "a_3 = 33").encode()))
        origins = [k for k, n in side["origin"] for _ in range(n)]
        self.assertEqual(origins, [0] * 3 + [128] + [0] * 6 + list(range(6)))


if __name__ == "__main__":
    unittest.main()
