"""Files of a repository that the engine reads itself, made hostile: loose objects that git packs away
during the run, and files that never end or never open."""

import json
import os
import shutil
import subprocess
import time
import unittest

from engine_harness import ENGINE, PYTHON, EngineCase, engine_env


class HostileFiles(EngineCase):
    def history(self, name="repo", commits=3):
        repo = self.repo(name)
        for n in range(commits):
            repo.commit({f"m{n % 7}.py": "".join(f"v{i} = {i * n}\n" for i in range(40 + n)),
                         "a.py": f"a = {n}\n"}, f"c{n}", f"2024-01-01T12:{n // 60:02d}:{n % 60:02d}Z")
        return repo

    def test_loose_objects_packed_away_while_measuring_are_read_from_the_pack(self):
        template = self.history("template", 120)
        expected, _ = self.measure(template.path)
        template.git("repack", "-a", "-q")  # every object packed, the loose copies kept
        for delay in (0.02, 0.06, 0.12, 0.2):
            with self.subTest(delay=delay):
                path = os.path.join(self.root, f"repo-{delay}")
                shutil.copytree(template.path, path, symlinks=True)
                work = os.path.join(self.root, f"work-{delay}")
                os.makedirs(work)
                engine = subprocess.Popen(
                    [PYTHON, "-I", "-B", "-u", "-X", "utf8", ENGINE, path, "--out", os.path.join(work, "m.html"),
                     "--keep-json", "--no-open"], cwd=work, env=engine_env(self.home, self.tmp),
                    stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
                time.sleep(delay)
                subprocess.run(["git", "prune-packed"], cwd=path, env=template.env, check=True)
                out, err = engine.communicate(timeout=120)
                self.assertEqual(engine.returncode, 0, err)
                with open(os.path.join(work, "m.json"), encoding="utf-8") as f:
                    self.assertEqual(json.load(f)["commits"], expected["commits"])

    def test_files_that_never_end_or_never_open_are_named(self):
        def symlink_to_zero(path):
            os.makedirs(os.path.dirname(path), exist_ok=True)
            os.symlink("/dev/zero", path)

        def sparse(size, head=b""):
            def make(path):
                with open(path, "wb") as f:
                    f.write(head)
                    f.truncate(size)
            return make

        # a commit-graph header that claims 1.5 GB: one OIDF chunk, and the checksum at the end
        table_end = 8 + 2 * 12
        big = 3 << 29
        claiming = (b"CGPH\x01\x01\x01\x00" + b"OIDF" + table_end.to_bytes(8, "big") +
                    b"\0\0\0\0" + (big - 20).to_bytes(8, "big"))
        cases = [  # file under .git, how it is made, what the last line says (None: measured as git reads it)
            ("objects/info/commit-graph", symlink_to_zero, "is not a regular file"),
            ("objects/info/commit-graph", os.mkfifo, "is not a regular file"),
            ("objects/info/commit-graph", sparse(3 << 30), None),  # no commit-graph header: left aside, as git does
            ("objects/info/commit-graph", sparse(big, claiming), "holds more than 1024 MB"),
            ("shallow", symlink_to_zero, "is not a regular file"),
            ("shallow", sparse(100 << 20), "holds more than 64 MB"),
            ("info/grafts", os.mkfifo, "is not a regular file"),
            ("info/grafts", sparse(65 << 20), "holds more than 64 MB"),
        ]
        for n, (name, make, said) in enumerate(cases):
            with self.subTest(file=name, case=n):
                repo = self.history(f"repo-{n}")
                path = os.path.join(repo.path, ".git", name)
                os.makedirs(os.path.dirname(path), exist_ok=True)
                make(path)
                if said is None:
                    doc, _ = self.measure(repo.path)
                    self.assertEqual(len(doc["commits"]), 3)
                    continue
                last = self.failure(repo.path, timeout=60)
                self.assertTrue(last.startswith(f"The repository's file {path} {said}"), last)
                self.assertTrue(last.endswith("so the repository cannot be measured as it stands."), last)

    def test_a_loose_object_that_is_a_fifo_is_named_and_does_not_hang(self):
        repo = self.history()
        oid = repo.git("rev-parse", "HEAD:a.py")
        path = os.path.join(repo.path, ".git", "objects", oid[:2], oid[2:])
        os.remove(path)
        os.mkfifo(path)
        last = self.failure(repo.path, timeout=60)
        self.assertIn(f"the object {oid} is damaged (its file is not a regular file)", last)


if __name__ == "__main__":
    unittest.main()
