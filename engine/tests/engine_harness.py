"""Shared by the engine tests: git repositories made with fixed authors and dates, and the engine run
exactly as the shell runs it (emptied environment, isolated interpreter), its outputs checked by every
document rule."""

import json
import os
import shutil
import subprocess
import tempfile
import unittest

import check_document

HERE = os.path.dirname(os.path.abspath(__file__))
RESOURCES = os.environ.get("DW_RESOURCES", os.path.join(HERE, "..", "..", "build", "resources"))
PYTHON = os.path.join(RESOURCES, "python", "bin", "python3")
ENGINE = os.path.join(RESOURCES, "engine", "driftwork.py")


def git_env(home):
    return {"PATH": "/usr/bin:/bin", "HOME": home, "GIT_CONFIG_NOSYSTEM": "1", "LANG": "C.UTF-8",
            "GIT_AUTHOR_NAME": "Ada", "GIT_AUTHOR_EMAIL": "ada@example.org",
            "GIT_COMMITTER_NAME": "Ada", "GIT_COMMITTER_EMAIL": "ada@example.org"}


class GitRepo:
    def __init__(self, path, home):
        self.path, self.env = path, git_env(home)
        os.makedirs(path, exist_ok=True)
        self.git("init", "-q", "-b", "main")

    def git(self, *args, binary=False):
        out = subprocess.run(["git", *args], cwd=self.path, env=self.env, check=True, capture_output=True)
        return out.stdout if binary else out.stdout.decode("utf-8", "replace").strip()

    def write(self, files):
        for name, content in files.items():
            full = os.path.join(self.path, name)
            if content is None:
                os.remove(full)
                continue
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "wb") as f:
                f.write(content.encode("utf-8") if isinstance(content, str) else content)

    def commit(self, files, message, date="2024-01-01T12:00:00+00:00"):
        self.write(files)
        self.git("add", "-A")
        env = dict(self.env, GIT_AUTHOR_DATE=date, GIT_COMMITTER_DATE=date)
        subprocess.run(["git", "commit", "-q", "--allow-empty", "-m", message], cwd=self.path, env=env, check=True)
        return self.git("rev-parse", "HEAD")


def engine_env(home, tmp):
    """The environment the shell gives the engine."""
    return {"PATH": "/usr/bin:/bin", "PYTHONDONTWRITEBYTECODE": "1", "PYTHONUTF8": "1", "GIT_TERMINAL_PROMPT": "0",
            "HOME": home, "LANG": "C.UTF-8", "TMPDIR": tmp}


class EngineCase(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="dw-engine-test-")
        self.home = os.path.join(self.root, "home")
        self.tmp = os.path.join(self.root, "tmp")
        os.makedirs(self.home)
        os.makedirs(self.tmp)
        self.addCleanup(shutil.rmtree, self.root, True)

    def repo(self, name="repo"):
        return GitRepo(os.path.join(self.root, name), self.home)

    def run_engine(self, target, *extra, work=None, out=None, timeout=600, pin=()):
        work = work or tempfile.mkdtemp(dir=self.root, prefix="work-")
        out = out or os.path.join(work, "measurement.html")
        cmd = [*pin, PYTHON, "-I", "-B", "-u", "-X", "utf8", ENGINE, target, "--out", out,
               "--keep-json", "--no-open", "--code-dir", os.path.join(work, "code"), *extra]
        proc = subprocess.run(cmd, cwd=work, env=engine_env(self.home, self.tmp), stdin=subprocess.DEVNULL,
                              capture_output=True, text=True, timeout=timeout)
        return proc, work

    def measure(self, target, *extra):
        """Runs the engine, expects success and valid files; answers the document and the code folder."""
        proc, work = self.run_engine(target, *extra)
        self.assertEqual(proc.returncode, 0, proc.stderr)
        with open(os.path.join(work, "measurement.json"), encoding="utf-8") as f:
            doc = json.load(f)
        code = os.path.join(work, "code")
        self.assertEqual(check_document.problems(doc, code), [])
        if "DW_ENGINE_VERSION" in os.environ:
            self.assertEqual(doc["engine_version"], os.environ["DW_ENGINE_VERSION"])
        self.check_report(work, doc)
        self.stdout = proc.stdout
        return doc, code

    def check_report(self, work, doc):
        with open(os.path.join(work, "measurement.html"), encoding="utf-8") as f:
            page = f.read()
        start = page.index('<script type="application/json" id="doc">') + len('<script type="application/json" id="doc">')
        end = page.index("</script>", start)
        self.assertEqual(json.loads(page[start:end]), doc)

    def code_file(self, code, unit):
        with open(os.path.join(code, f"{unit}.json"), encoding="utf-8") as f:
            return json.load(f)

    def failure(self, target, *extra, work=None, out=None, timeout=600):
        """Runs the engine, expects failure; answers the last non-empty line of stderr."""
        proc, _ = self.run_engine(target, *extra, work=work, out=out, timeout=timeout)
        self.assertNotEqual(proc.returncode, 0, proc.stdout)
        lines = [l.strip() for l in proc.stderr.splitlines() if l.strip()]
        self.assertTrue(lines, "stderr says why")
        self.stderr = proc.stderr
        return lines[-1]
