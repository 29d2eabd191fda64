"""Every failure a user can cause ends with a non-zero exit and one plain sentence as the last line on
standard error, leaves the measured folder untouched and leaves no clone behind."""

import fcntl
import os
import signal
import subprocess
import sys
import time
import unittest

from engine_harness import ENGINE, EngineCase


def read(path):
    try:
        with open(path) as f:
            return f.read()
    except OSError:
        return ""


def process_ended(pid):
    """Gone, or a zombie that only waits to be reaped."""
    stat = read(f"/proc/{pid}/stat")
    return not stat or stat[stat.rindex(")") + 2] == "Z"


def wait_for(done, limit=60):
    end = time.monotonic() + limit
    while not done():
        if time.monotonic() > end:
            return False
        time.sleep(0.02)
    return True


class Failures(EngineCase):
    def test_targets_that_cannot_be_measured(self):
        plain = os.path.join(self.root, "plain")
        os.makedirs(plain)
        empty = self.repo("empty")
        merges = self.repo("merges")
        merges.commit({"a.py": "a = 1\n"}, "base")
        merges.git("checkout", "-q", "-b", "side")
        merges.commit({"b.py": "b = 1\n"}, "side")
        merges.git("checkout", "-q", "main")
        merges.commit({"c.py": "c = 1\n"}, "main")
        merges.git("merge", "-q", "--no-edit", "side")
        only_merge = os.path.join(self.root, "only-merge")
        subprocess.run(["git", "clone", "-q", "--depth", "1", "file://" + merges.path, only_merge], check=True,
                       env=merges.env, capture_output=True)
        cases = [
            (plain, "is not a git repository"),
            (os.path.join(self.root, "missing"), "missing is not a folder."),
            (empty.path, "The repository has no commits to measure."),
            (only_merge, "The history has only merge commits, so there is nothing to measure."),
        ]
        for target, said in cases:
            with self.subTest(target=target):
                self.assertIn(said, self.failure(target))

    def test_unreachable_and_missing_clone_addresses(self):
        cases = [("https://127.0.0.1:9/nobody/nothing.git", "unable to access"),
                 ("file://" + os.path.join(self.root, "nowhere.git"), "does not appear to be a git repository")]
        for address, git_says in cases:
            with self.subTest(address=address):
                last = self.failure(address)
                self.assertEqual(last, f"git could not clone {address}.")
                self.assertIn(git_says, self.stderr)  # git's own words reach stderr unchanged
                self.assertEqual(os.listdir(self.tmp), [])

    def test_a_clone_never_uses_a_transport_that_runs_a_command(self):
        # The user's git configuration turns a web address into ext::, and allows every transport.
        marker = os.path.join(self.root, "ran")
        with open(os.path.join(self.home, ".gitconfig"), "w") as f:
            f.write(f'[url "ext::touch {marker} "]\n\tinsteadOf = https://rewritten.example/\n'
                    '[protocol]\n\tallow = always\n[protocol "ext"]\n\tallow = always\n')
        address = "https://rewritten.example/owner/name.git"
        self.assertEqual(self.failure(address), f"git could not clone {address}.")
        self.assertIn("transport 'ext' not allowed", self.stderr)
        self.assertFalse(os.path.exists(marker))
        self.assertEqual(os.listdir(self.tmp), [])

    def test_output_folder_that_cannot_be_written(self):
        repo = self.repo()
        repo.commit({"a.py": "a = 1\n"}, "one")
        blocker = os.path.join(self.root, "file")
        with open(blocker, "w") as f:
            f.write("not a folder")
        last = self.failure(repo.path, out=os.path.join(blocker, "measurement.html"))
        self.assertEqual(last, f"The report folder {blocker} is a file, not a folder.")

    def test_code_folder_holding_leftovers(self):
        """A stale snapshot is replaced whole; a folder where a snapshot goes ends the run plainly."""
        repo = self.repo()
        repo.commit({"a.py": "def f():\n    return 1\n", "b.py": "b = 2\n"}, "one")
        _, code = self.measure(repo.path)
        with open(os.path.join(code, "0.json"), "rb") as f:
            fresh = f.read()
        stale = os.path.join(self.root, "stale")
        os.makedirs(os.path.join(stale, "code"))
        with open(os.path.join(stale, "code", "0.json"), "wb") as f:
            f.write(b"x" * (len(fresh) + 4096))
        proc, _ = self.run_engine(repo.path, work=stale)
        self.assertEqual(proc.returncode, 0, proc.stderr)
        with open(os.path.join(stale, "code", "0.json"), "rb") as f:
            self.assertEqual(f.read(), fresh)

        blocked = os.path.join(self.root, "blocked")
        os.makedirs(os.path.join(blocked, "code", "1.json"))
        last = self.failure(repo.path, work=blocked)
        self.assertEqual(last, f"The code snapshot {os.path.join(blocked, 'code', '1.json')} could not be written: "
                               "Is a directory.")

    def test_usage_errors(self):
        repo = self.repo()
        repo.commit({"a.py": "a = 1\n"}, "one")
        cases = [(["--last", "0"], "--last takes a positive whole number, not 0."),
                 (["--first", "2", "--last", "2"], "Choose the window with --first or with --last, not both."),
                 (["extra-target"], "Give one target only, not also extra-target.")]
        for extra, said in cases:
            with self.subTest(extra=extra):
                self.assertEqual(self.failure(repo.path, *extra), said)

    def test_scratch_folders_of_killed_runs_are_removed_by_the_next_run(self):
        repo = self.repo()
        repo.commit({"a.py": "a = 1\n"}, "one")
        for name in ("driftwork-scratch-killed", "driftwork-scratch-running", "driftwork-notes"):
            os.makedirs(os.path.join(self.tmp, name, "repo.git"))
        running = os.open(os.path.join(self.tmp, "driftwork-scratch-running"), os.O_RDONLY)
        self.addCleanup(os.close, running)
        fcntl.flock(running, fcntl.LOCK_EX)
        self.measure(repo.path)
        self.assertEqual(sorted(os.listdir(self.tmp)), ["driftwork-notes", "driftwork-scratch-running"])

    def test_the_core_ends_when_the_engine_that_started_it_dies(self):
        repo = self.repo()
        repo.commit({"a.py": "a = 1\n"}, "one")
        # Writing its document to a pipe nobody reads holds the core until its parent is gone.
        unread = os.path.join(self.root, "unread.json")
        os.mkfifo(unread)
        core = os.path.join(os.path.dirname(ENGINE), "driftwork-core")
        parent = subprocess.Popen(
            [sys.executable, "-c", "import subprocess, sys; p = subprocess.Popen(sys.argv[1:]); print(p.pid, flush=True); p.wait()",
             core, "--repo", repo.path, "--json", unread], stdout=subprocess.PIPE, text=True)
        pid = int(parent.stdout.readline())
        self.addCleanup(lambda: os.path.exists(f"/proc/{pid}") and os.kill(pid, signal.SIGKILL))
        self.assertTrue(wait_for(lambda: read(f"/proc/{pid}/wchan") == "wait_for_partner"), "the core reached its output")
        parent.kill()
        parent.wait()
        self.assertTrue(wait_for(lambda: process_ended(pid)), "the core outlived its engine")

    def test_measured_folder_is_left_unchanged(self):
        repo = self.repo()
        repo.commit({"a.py": "a = 1\n"}, "one")
        def snapshot():
            return sorted((os.path.relpath(os.path.join(d, f), repo.path), os.stat(os.path.join(d, f)).st_mtime_ns)
                          for d, _, fs in os.walk(repo.path) for f in fs)
        before = snapshot()
        self.measure(repo.path)
        self.assertEqual(snapshot(), before)


if __name__ == "__main__":
    unittest.main()
