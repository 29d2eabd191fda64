"""Repositories the engine cannot measure as they stand are refused with the true reason, in git's own
terms where git has them; those that git reads after all are measured."""

import os
import subprocess
import unittest

from engine_harness import EngineCase

FOREIGN_UID = 4242  # the tests run as root, which may hand a repository to another user


class TrueReasons(EngineCase):
    def small(self, name="repo", commits=1):
        repo = self.repo(name)
        for n in range(commits):
            repo.commit({"a.py": "".join(f"v{i} = {i}\n" for i in range(n + 1))}, f"c{n}",
                        f"2024-01-0{n + 1}T12:00:00Z")
        return repo

    def global_config(self, *trusted):
        with open(os.path.join(self.home, ".gitconfig"), "w") as f:
            f.write("".join(f"[safe]\n\tdirectory = {path}\n" for path in trusted))

    def test_a_repository_with_sha256_object_names(self):
        repo = os.path.join(self.root, "sha256")
        subprocess.run(["git", "init", "-q", "--object-format=sha256", repo], check=True, capture_output=True)
        with open(os.path.join(repo, "a.py"), "w") as f:
            f.write("a = 1\n")
        for step in (["add", "-A"], ["-c", "user.name=A", "-c", "user.email=a@x", "commit", "-qm", "one"]):
            subprocess.run(["git", "-C", repo, *step], check=True, capture_output=True)
        self.assertEqual(self.failure(repo), f"{repo} uses SHA-256 object names, which this version cannot read yet.")

    @unittest.skipUnless(os.geteuid() == 0, "handing a repository to another user takes root")
    def test_a_repository_of_another_user_is_measured_once_git_trusts_it(self):
        repo = self.small()
        subprocess.run(["chown", "-R", f"{FOREIGN_UID}:{FOREIGN_UID}", repo.path], check=True)
        refused = (f"{repo.path} belongs to another user, and git reads such a repository only once you trust it: "
                   f"run `git config --global --add safe.directory {repo.path}`, then measure again.")
        cases = [((), refused), ((os.path.join(self.root, "elsewhere"),), refused), ((repo.path,), None), (("*",), None),
                 (("*", ""), refused)]  # an empty value empties the list read so far, as in git
        for trusted, said in cases:
            with self.subTest(trusted=trusted):
                self.global_config(*trusted)
                git_reads = subprocess.run(["git", "-C", repo.path, "log", "--oneline"], capture_output=True,
                                           env={"HOME": self.home, "PATH": "/usr/bin:/bin"}).returncode == 0
                self.assertEqual(git_reads, said is None)
                if said is None:
                    doc, _ = self.measure(repo.path)
                    self.assertEqual([c["s"] for c in doc["commits"]], ["c0"])
                else:
                    self.assertEqual(self.failure(repo.path), said)

    def test_a_partial_clone_missing_file_contents(self):
        origin = self.small("origin", 3)
        origin.git("config", "uploadpack.allowFilter", "true")
        clone = os.path.join(self.root, "partial")
        subprocess.run(["git", "clone", "-q", "--no-checkout", "--filter=blob:none", "file://" + origin.path, clone],
                       check=True, env=origin.env, capture_output=True)
        self.assertEqual(self.failure(clone), "The repository is a partial clone whose file contents are not all "
                                              "present; a full clone of it (git clone without --filter) can be measured.")

    def test_a_missing_parent_outside_a_shallow_clone_is_named(self):
        repo = self.small(commits=6)
        ids = repo.git("rev-list", "--reverse", "HEAD").split()
        os.remove(os.path.join(repo.path, ".git", "objects", ids[3][:2], ids[3][2:]))
        self.assertNotEqual(subprocess.run(["git", "log"], cwd=repo.path, env=repo.env,
                                           capture_output=True).returncode, 0)
        self.assertEqual(self.failure(repo.path),
                         f"The commit {ids[4]} names the parent {ids[3]}, which the repository does not hold, and the "
                         "repository is not a shallow clone that would explain it; `git fsck` in the repository "
                         "lists what is missing.")


if __name__ == "__main__":
    unittest.main()
