"""Repositories that git reads without complaint but that have odd corners: control characters in text,
names that are not UTF-8, local origins, short hashes that need more digits, scripts without an
extension, damaged objects, odd HEADs and dates far in the future."""

import hashlib
import os
import subprocess
import unittest

from engine_harness import EngineCase


AUTHOR = b"author Ada <ada@example.org> 1704110400 +0000\ncommitter Ada <ada@example.org> 1704110400 +0000\n\n"


def raw_commit(repo, body):
    return subprocess.run(["git", "hash-object", "-t", "commit", "-w", "--stdin", "--literally"], cwd=repo.path,
                          env=repo.env, input=body, capture_output=True, check=True).stdout.decode().strip()


class OddRepos(EngineCase):
    def units(self, doc):
        return [u["id"] for u in doc["units"]]

    def test_control_characters_are_text_as_git_counts_them(self):
        repo = self.repo()
        repo.commit({"sep.py": 'SEP = "\x01"\nBELL = "\x07\x1b[0m"\n', "nul.py": b"x = 1\n\x00\n"}, "start")
        doc, code = self.measure(repo.path)
        self.assertEqual(self.units(doc), ["sep.py"])
        self.assertEqual(self.code_file(code, 0)["snaps"][0]["lines"], ['SEP = "\x01"', 'BELL = "\x07\x1b[0m"'])
        numstat = repo.git("show", "--numstat", "--format=", "HEAD")
        self.assertIn("2\t0\tsep.py", numstat)
        self.assertIn("-\t-\tnul.py", numstat)
        self.assertEqual(doc["commits"][0]["changes"], [[0, 2, 0, 2]])

    def test_names_and_texts_that_are_not_utf8(self):
        repo = self.repo()
        root = os.fsencode(repo.path)
        for name in (b"caf\xe9.py", b"caf\xe8.py", b"caf\\351.py"):
            with open(os.path.join(root, name), "wb") as f:
                f.write(b"s = 'a\xe2\x82z'\n")
        repo.git("add", "-A")
        tree = repo.git("write-tree")
        # git commit would re-encode a message that is not UTF-8; the object is written as it stands
        commit = raw_commit(repo, f"tree {tree}\n".encode() + AUTHOR + b"Subject \xe2\x82!\n\nBody \xe2\x82!\n")
        repo.git("update-ref", "refs/heads/main", commit)
        doc, code = self.measure(repo.path)
        # distinct ids, written as git quotes the bytes and the backslash of a real "caf\351.py"
        self.assertEqual(self.units(doc), ["caf\\\\351.py", "caf\\350.py", "caf\\351.py"])
        self.assertEqual(self.code_file(code, 1)["path"], "caf\\350.py")
        # one U+FFFD per cut-short sequence, in subjects, bodies and file lines alike
        self.assertEqual(doc["commits"][0]["s"], "Subject \ufffd!")
        self.assertEqual(doc["commits"][0]["msg"], len("Body \ufffd!"))
        self.assertEqual(self.code_file(code, 1)["snaps"][0]["lines"], ["s = 'a\ufffdz'"])

    def test_only_an_address_with_a_host_names_an_owner(self):
        origin = self.repo(os.path.join("projects", "tool"))
        origin.commit({"a.py": "a = 1\n"}, "one")
        clone = os.path.join(self.root, "work", "checkout")
        subprocess.run(["git", "clone", "-q", origin.path, clone], check=True, env=origin.env, capture_output=True)
        cases = [(origin.path, None, "tool"), (clone, None, "checkout"), (clone, "file://" + origin.path, "checkout"),
                 (clone, "https://example.org/owner/name.git", "owner/name"),
                 (clone, "git@example.org:owner/name.git", "owner/name"),
                 (clone, "ssh://git@example.org:2222/owner/name", "owner/name"),
                 ("file://" + origin.path, None, "tool")]
        for target, url, name in cases:
            with self.subTest(target=target, url=url):
                if url:
                    subprocess.run(["git", "-C", clone, "remote", "set-url", "origin", url], check=True)
                doc, _ = self.measure(target)
                self.assertEqual(doc["repo"], name)

    def test_short_hashes_are_unique_in_the_repository(self):
        repo = self.repo()
        repo.write({"a.py": "a = 1\n"})
        repo.git("add", "-A")
        tree = repo.git("write-tree")
        seen = {}
        for n in range(1 << 22):  # two commits whose ids share 7 digits: a birthday search
            body = f"tree {tree}\n".encode() + AUTHOR + f"start {n}\n".encode()
            prefix = hashlib.sha1(b"commit %d\0" % len(body) + body).hexdigest()[:7]
            if prefix in seen:
                break
            seen[prefix] = body
        first, second = raw_commit(repo, seen[prefix]), raw_commit(repo, body)
        self.assertEqual(first[:7], second[:7])
        repo.git("update-ref", "refs/heads/main", second)
        doc, _ = self.measure(repo.path)
        self.assertEqual(doc["commits"][0]["h"], repo.git("rev-parse", "--short", second))
        self.assertGreater(len(doc["commits"][0]["h"]), 7)

    def test_heads_that_git_reads(self):
        repo = self.repo()
        repo.commit({"a.py": "a = 1\n"}, "one")
        repo.git("tag", "-a", "v1", "-m", "first release")
        tag = repo.git("rev-parse", "v1")
        with open(os.path.join(repo.path, ".git", "HEAD"), "w") as f:
            f.write(tag + "\n")  # HEAD holds the tag's own id
        doc, _ = self.measure(repo.path)
        self.assertEqual([c["s"] for c in doc["commits"]], ["one"])

    def test_head_naming_a_missing_branch_says_so(self):
        repo = self.repo()
        repo.commit({"a.py": "a = 1\n"}, "one")
        repo.git("branch", "side")
        repo.git("symbolic-ref", "HEAD", "refs/heads/gone")
        self.assertEqual(self.failure(repo.path),
                         "HEAD names the branch gone, which does not exist; the repository's branches are main, side.")

    def test_dates_beyond_the_year_9999_are_clamped_with_a_note(self):
        repo = self.repo()
        repo.write({"a.py": "a = 1\n"})
        repo.git("add", "-A")
        tree = repo.git("write-tree")
        first = raw_commit(repo, f"tree {tree}\n".encode() + AUTHOR + b"one\n")
        people = b"author Ada <ada@example.org> 253402300800 +0100\ncommitter Ada <ada@example.org> 1704110400 +0000\n\n"
        later = raw_commit(repo, f"tree {tree}\nparent {first}\n".encode() + people + b"far future\n")
        repo.git("update-ref", "refs/heads/main", later)
        self.assertTrue(repo.git("log", "-1", "--format=%aI").startswith("10000-01-01T01:00:00"))
        doc, _ = self.measure(repo.path)
        self.assertEqual(doc["commits"][1]["t"], "9999-12-31T23:59:59+01:00")
        self.assertEqual(doc["commits"][1]["gap"], round((253402300799 - 3600 - 1704110400) / 60, 2))
        self.assertIn("[note] Author dates outside the years 0 to 9999 (1 commits)", self.stdout)

    def test_a_damaged_object_ends_the_measurement_at_once(self):
        for damaged in ("blob", "commit"):
            with self.subTest(damaged=damaged):
                repo = self.repo(f"damaged-{damaged}")
                for n in range(3):
                    repo.commit({"a.py": "".join(f"v{i} = {i}\n" for i in range(500 * (n + 1)))}, f"c{n}")
                oid = repo.git("rev-parse", "HEAD:a.py" if damaged == "blob" else "HEAD~1")
                path = os.path.join(repo.path, ".git", "objects", oid[:2], oid[2:])
                os.chmod(path, 0o644)
                with open(path, "r+b") as f:
                    f.truncate(os.path.getsize(path) // 2)
                self.assertNotEqual(subprocess.run(["git", "log", "-p"], cwd=repo.path, env=repo.env,
                                                   capture_output=True).returncode, 0)
                last = self.failure(repo.path, timeout=60)  # libgit2 alone spins here for ever
                self.assertIn(f"the object {oid} is damaged", last)
                self.assertTrue(last.endswith("`git fsck` in the repository lists every damaged object."), last)

    def test_a_damaged_pack_points_to_git_fsck(self):
        repo = self.repo()
        for n in range(3):
            repo.commit({"a.py": "".join(f"v{i} = {i * n}\n" for i in range(3000))}, f"c{n}")
        repo.git("gc", "-q")
        pack = next(os.path.join(d, f) for d, _, fs in os.walk(os.path.join(repo.path, ".git", "objects", "pack"))
                    for f in fs if f.endswith(".pack"))
        os.chmod(pack, 0o644)
        with open(pack, "r+b") as f:
            data = bytearray(f.read())
            for i in range(200, len(data) - 200, 97):
                data[i] ^= 0x55
            f.seek(0)
            f.write(data)
        last = self.failure(repo.path, timeout=60)
        self.assertIn("`git fsck`", last)

    def test_scripts_without_an_extension_are_read_by_their_interpreter_line(self):
        repo = self.repo()
        repo.commit({"compile": "#!/bin/sh\nset -e\ncc -o app main.c\n",
                     "ci/release": "#!/usr/bin/env python3\nimport sys\nprint(sys.argv)\n",
                     "serve": "#!/usr/bin/env node\nfunction go(a) { return a && 1; }\ngo(1);\n",
                     "notes": "plain words\n", "ci/plain": "echo with no interpreter line\n",
                     "bin/tool": "#!/usr/bin/env python3\ndef main():\n    return 0\n",
                     "main.c": "int main(void) { return 0; }\n"}, "start")
        repo.commit({"serve": "#!/usr/bin/env node\nfunction go(a) { return a && b && 1; }\n"}, "edit",
                    "2024-01-02T12:00:00Z")
        doc, code = self.measure(repo.path)
        areas = {u["id"]: u["area"] for u in doc["units"]}
        self.assertEqual(areas, {"bin/tool": "tooling", "ci/plain": "tooling", "ci/release": "tooling",
                                 "compile": "tooling", "main.c": "core", "serve": "core"})
        tool = self.units(doc).index("bin/tool")
        self.assertEqual(doc["complexity"][0][str(tool)], [1, 1, 0])  # parsed as Python, still tooling
        release = self.units(doc).index("ci/release")
        self.assertEqual(doc["complexity"][0][str(release)], [0, 0, 0])  # parsed as Python
        serve = self.units(doc).index("serve")
        self.assertEqual(doc["complexity"][-1][str(serve)], [3, 3, 0])
        self.assertEqual(self.code_file(code, serve)["snaps"][-1]["fns"], [["go", 2, 2, 3]])

    def test_a_folder_that_becomes_a_file(self):
        repo = self.repo()
        repo.commit({"tool/main.py": "a = 1\n"}, "folder")
        repo.write({"tool/main.py": None})
        os.rmdir(os.path.join(repo.path, "tool"))
        repo.commit({"tool": "#!/bin/sh\necho tool\n"}, "file", "2024-01-02T12:00:00Z")
        repo.write({"tool": None})
        repo.commit({"tool/main.py": "a = 2\n"}, "folder again", "2024-01-03T12:00:00Z")
        doc, _ = self.measure(repo.path)
        self.assertEqual(self.units(doc), ["tool/main.py", "tool"])
        self.assertEqual([c["changes"] for c in doc["commits"]],
                         [[[0, 1, 0, 1]], [[1, 2, 0, 2], [0, 0, 1, 0]], [[1, 0, 2, 0], [0, 1, 0, 1]]])


if __name__ == "__main__":
    unittest.main()
