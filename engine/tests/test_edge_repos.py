"""Histories with the shapes real repositories have: detached HEAD, shallow clones, submodules, links,
odd line ends, binary and very large files, huge commits, bytes that are not UTF-8, clocks that run
backwards, renames, merges, windows and clone addresses."""

import os
import subprocess
import unittest

from engine_harness import EngineCase


class EdgeRepos(EngineCase):
    def units(self, doc):
        return [u["id"] for u in doc["units"]]

    def test_detached_head_measures_up_to_that_commit(self):
        repo = self.repo()
        first = repo.commit({"a.py": "x = 1\n"}, "one")
        repo.commit({"a.py": "x = 2\n"}, "two", "2024-01-02T12:00:00+00:00")
        repo.git("checkout", "-q", "--detach", first)
        doc, _ = self.measure(repo.path)
        self.assertEqual([c["s"] for c in doc["commits"]], ["one"])

    def test_shallow_clone_starts_from_the_empty_tree(self):
        repo = self.repo()
        for n in range(4):
            repo.commit({"a.py": "".join(f"v{i} = {n}\n" for i in range(n + 1))}, f"c{n}", f"2024-01-0{n + 1}T12:00:00Z")
        shallow = os.path.join(self.root, "shallow")
        subprocess.run(["git", "clone", "-q", "--depth", "2", "file://" + repo.path, shallow], check=True,
                       env=repo.env, capture_output=True)
        doc, _ = self.measure(shallow)
        self.assertEqual([c["s"] for c in doc["commits"]], ["c2", "c3"])
        self.assertEqual(doc["commits"][0]["changes"], [[0, 3, 0, 3]])  # the cut commit adds its whole tree

    def test_links_submodules_binaries_and_large_files_are_not_shown_as_code(self):
        sub = self.repo("sub")
        sub.commit({"lib.c": "int f(void) { return 1; }\n"}, "sub")
        repo = self.repo()
        repo.commit({"main.c": "int main(void) { return 0; }\n", "logo.png": b"\x89PNG\r\n\x1a\n\x00\x00binary",
                     "big.py": "x = 1\n" * 300000}, "start")
        os.symlink("main.c", os.path.join(repo.path, "link.c"))
        repo.git("-c", "protocol.file.allow=always", "submodule", "add", "-q", sub.path, "vendored_sub")
        repo.commit({"turns_binary.txt": "text\n"}, "more", "2024-01-02T12:00:00Z")
        repo.commit({"turns_binary.txt": b"\x00\x01"}, "now binary", "2024-01-03T12:00:00Z")
        doc, code = self.measure(repo.path)
        self.assertEqual(self.units(doc), ["big.py", "main.c", ".gitmodules"])
        big = doc["commits"][0]["changes"][0]
        self.assertEqual(big, [0, 300000, 0, 300000])
        self.assertEqual(self.code_file(code, 0)["snaps"], [{"k": 0, "skipped": True}])
        self.assertNotIn("0", doc["complexity"][0])  # no complexity for a file whose content is not kept

    def test_file_kinds_as_git_reads_them(self):
        """Early git's group-writable mode 100664 is a plain file; a file that becomes a link is deleted,
        and a link that becomes a file is created, even with the same content."""
        repo = self.repo()

        def tree(entries):
            blobs = {text: subprocess.run(["git", "hash-object", "-w", "--stdin"], cwd=repo.path, env=repo.env,
                                          input=text, capture_output=True, text=True, check=True).stdout.strip()
                     for _, _, text in entries}
            listing = "".join(f"{mode} blob {blobs[text]}\t{name}\n" for mode, name, text in entries)
            return subprocess.run(["git", "mktree"], cwd=repo.path, env=repo.env, input=listing,
                                  capture_output=True, text=True, check=True).stdout.strip()

        trees = [tree([("100664", "early.py", "a = 1\n"), ("100644", "turns.py", "b = 1\n"),
                       ("120000", "link.py", "c = 1\n")]),
                 tree([("100664", "early.py", "a = 2\n"), ("120000", "turns.py", "b = 1\n"),
                       ("100644", "link.py", "c = 1\n")])]
        parent = []
        for n, t in enumerate(trees):
            env = dict(repo.env, GIT_AUTHOR_DATE=f"2024-01-0{n + 1}T12:00:00Z", GIT_COMMITTER_DATE="2024-01-01T12:00:00Z")
            head = subprocess.run(["git", "commit-tree", t, *parent, "-m", f"c{n}"], cwd=repo.path, env=env,
                                  capture_output=True, text=True, check=True).stdout.strip()
            parent = ["-p", head]
        repo.git("update-ref", "refs/heads/main", head)
        doc, _ = self.measure(repo.path)
        self.assertEqual(self.units(doc), ["early.py", "turns.py", "link.py"])
        self.assertEqual([c["changes"] for c in doc["commits"]],
                         [[[0, 1, 0, 1], [1, 1, 0, 1]], [[0, 1, 1, 1], [2, 1, 0, 1], [1, 0, 1, 0]]])

    def test_line_ends_and_missing_final_line_end(self):
        repo = self.repo()
        repo.commit({"a.py": "a = 1\r\nb = 2\r\n", "b.py": "c = 3\nd = 4"}, "start")
        repo.commit({"b.py": "c = 3\nd = 4\n"}, "add the line end", "2024-01-02T12:00:00Z")
        doc, code = self.measure(repo.path)
        self.assertEqual(doc["commits"][0]["changes"], [[0, 2, 0, 2], [1, 2, 0, 2]])
        self.assertEqual(self.code_file(code, 0)["snaps"][0]["lines"], ["a = 1", "b = 2"])
        second = doc["commits"][1]
        self.assertEqual(second["changes"], [[1, 1, 1, 2]])
        self.assertEqual(self.code_file(code, 1)["snaps"][1]["edit"], [[1, 2, ["d = 4"]]])

    def test_commit_of_thousands_of_files(self):
        repo = self.repo()
        repo.commit({f"pkg/m{i}.go": f"package pkg\nfunc F{i}() int {{ return {i} }}\n" for i in range(3000)}, "big")
        doc, _ = self.measure(repo.path)
        c = doc["commits"][0]
        self.assertEqual((c["files"], c["add"], len(doc["units"])), (3000, 6000, 3000))
        self.assertEqual(doc["complexity"][0]["2999"], [1, 1, 0])

    def test_paths_and_messages_that_are_not_utf8(self):
        repo = self.repo()
        repo.write({"ok.py": "x = 1\n"})
        with open(os.path.join(os.fsencode(repo.path), b"caf\xe9.py"), "wb") as f:
            f.write(b"s = '\xff'\n")
        repo.git("add", "-A")
        env = dict(repo.env, GIT_AUTHOR_DATE="2024-01-01T12:00:00Z", GIT_COMMITTER_DATE="2024-01-01T12:00:00Z")
        subprocess.run(["git", "-c", "i18n.commitEncoding=latin-1", "commit", "-q", "-m", b"Caf\xe9 au lait"],
                       cwd=repo.path, env=env, check=True)
        doc, code = self.measure(repo.path)
        self.assertEqual(doc["commits"][0]["s"], "Caf\ufffd au lait")
        self.assertEqual(self.units(doc), ["caf\\351.py", "ok.py"])
        self.assertEqual(self.code_file(code, 0)["snaps"][0]["lines"], ["s = '\ufffd'"])

    def test_author_times_that_run_backwards(self):
        repo = self.repo()
        repo.commit({"a.py": "a = 1\n"}, "one", "2024-01-01T12:00:00Z")
        repo.commit({"a.py": "a = 2\n"}, "two", "2024-01-01T11:00:00Z")
        repo.commit({"a.py": "a = 3\n"}, "three", "2024-01-01T11:30:00+05:45")
        doc, _ = self.measure(repo.path)
        self.assertEqual([c["gap"] for c in doc["commits"]], [None, -60, -315])
        # the statistics read the intervals between the times in time order: 315 min (05:45Z to 11:00Z), 60 min
        self.assertEqual((doc["signature"]["gap_median"], doc["signature"]["gap_p90"]), (187.5, 315))
        self.assertEqual(doc["signature"]["days"], 0)

    def test_rename_is_a_delete_and_a_creation_whose_lines_keep_their_origin(self):
        repo = self.repo()
        repo.commit({"old.py": "def f():\n    return 1\n"}, "start")
        repo.git("mv", "old.py", "new.py")
        repo.commit({}, "rename", "2024-01-02T12:00:00Z")
        doc, code = self.measure(repo.path)
        self.assertEqual(doc["commits"][1]["changes"], [[1, 2, 0, 2], [0, 0, 2, 0]])
        self.assertEqual(self.code_file(code, 1)["snaps"][0]["origin"], [[0, 2]])
        self.assertEqual(doc["correction"]["added_by_commit"], [2, 0])
        self.assertEqual(doc["correction"]["rewritten_by"], [[], []])

    def test_merges_are_left_out_and_the_next_snapshot_edits_the_one_before(self):
        repo = self.repo()
        repo.commit({"a.py": "one = 1\ntwo = 2\n"}, "base")
        repo.git("checkout", "-q", "-b", "side")
        repo.commit({"a.py": "one = 1\ntwo = 2\nside = 3\n"}, "side", "2024-01-02T12:00:00Z")
        repo.git("checkout", "-q", "main")
        repo.commit({"a.py": "zero = 0\none = 1\ntwo = 2\n"}, "main", "2024-01-03T12:00:00Z")
        env = dict(repo.env, GIT_AUTHOR_DATE="2024-01-04T12:00:00Z", GIT_COMMITTER_DATE="2024-01-04T12:00:00Z")
        subprocess.run(["git", "merge", "-q", "--no-edit", "side"], cwd=repo.path, env=env, check=True)
        repo.commit({"a.py": "zero = 0\none = 1\ntwo = 2\nside = 3\nafter = 4\n"}, "after", "2024-01-05T12:00:00Z")
        doc, code = self.measure(repo.path)
        # first parents first: the side branch follows the main line it was merged into
        self.assertEqual([c["s"] for c in doc["commits"]], ["base", "main", "side", "after"])
        snaps = self.code_file(code, 0)["snaps"]
        # "side" starts from base, not from "main"; "after" from the merge: both edit the snapshot before
        self.assertEqual([s["edit"] for s in snaps[2:]], [[[0, 1, []], [3, 3, ["side = 3"]]], [[0, 0, ["zero = 0"]], [3, 3, ["after = 4"]]]])
        self.assertEqual(snaps[-1]["added"], [5])

    def test_first_and_last_windows(self):
        repo = self.repo()
        for n in range(5):
            repo.commit({"a.py": f"a = {n}\n"}, f"c{n}", f"2024-01-0{n + 1}T12:00:00Z")
        cases = [
            ((), ["c0", "c1", "c2", "c3", "c4"], "all 5 commits: the whole history"),
            (("--all",), ["c0", "c1", "c2", "c3", "c4"], "all 5 commits: the whole history"),
            (("--first", "2"), ["c0", "c1"], "the first 2 of 5 commits"),
            (("--last", "9"), ["c0", "c1", "c2", "c3", "c4"], "all 5 commits: the whole history"),
            (("--since", "2024-01-02", "--until", "2024-01-03"), ["c1", "c2"],
             "2 of 5 commits, committed from 2024-01-02 to 2024-01-03"),
            (("--since", "2024-01-04"), ["c3", "c4"], "2 of 5 commits, committed on 2024-01-04 or later"),
            (("--until", "2024-01-01"), ["c0"], "1 of 5 commits, committed on 2024-01-01 or earlier"),
            (("--last", "2"), ["c3", "c4"], "the latest 2 of 5 commits"),
        ]
        for args, subjects, window in cases:
            with self.subTest(args=args):
                doc, code = self.measure(repo.path, *args)
                self.assertEqual([c["s"] for c in doc["commits"]], subjects)
                self.assertIn(f"[window] {window}", self.stdout.splitlines())
        # lines written before the window are credited to its first commit
        self.assertEqual(self.code_file(code, 0)["snaps"][0]["origin"], [[0, 1]])

    def test_a_date_window_with_no_commit_is_refused(self):
        repo = self.repo()
        repo.commit({"a.py": "a = 1\n"}, "one", "2024-01-01T12:00:00Z")
        self.measure(repo.path)
        self.assertIn("[window] the one commit: the whole history", self.stdout.splitlines())
        proc, _ = self.run_engine(repo.path, "--since", "2025-01-01", "--until", "2025-02-01")
        self.assertEqual(proc.returncode, 1)
        self.assertEqual(proc.stderr.strip().splitlines()[-1],
                         "No commit of the history was committed from 2025-01-01 to 2025-02-01.")

    def test_clone_address_is_cloned_reported_and_removed(self):
        repo = self.repo("origin-repo")
        repo.commit({"a.py": "a = 1\n"}, "one")
        doc, _ = self.measure("file://" + repo.path)
        self.assertTrue(doc["repo"].endswith("origin-repo"))
        self.assertTrue(any(l.startswith("cloning ") and l.endswith("%") for l in self.stdout.splitlines()))
        self.assertEqual(os.listdir(self.tmp), [])

    def test_target_that_begins_with_a_dash(self):
        repo = self.repo("-dashed")
        repo.commit({"a.py": "a = 1\n"}, "one")
        proc, work = self.run_engine("-dashed", work=self.root)
        self.assertEqual(proc.returncode, 0, proc.stderr)


if __name__ == "__main__":
    unittest.main()
