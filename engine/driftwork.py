#!/usr/bin/env python3
"""Measure a git repository: driftwork.py TARGET --out PATH [--keep-json] [--no-open] [--code-dir DIR]
[--first N | --last N]. TARGET is a folder or a clone address. Checks the arguments, clones when it must,
hands over to the native core beside this script and writes the report page."""

import contextlib
import fcntl
import glob
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)  # isolated mode (-I) leaves the script's folder off the path

import report_page  # noqa: E402

CORE = os.path.join(HERE, "driftwork-core")
TEMPLATE = os.path.join(HERE, "report-template.html")
CLONE_PREFIXES = ("https://", "http://", "git@", "ssh://", "git://", "file://")
USAGE = """usage: driftwork.py TARGET --out PATH [--keep-json] [--no-open] [--code-dir DIR] [--first N | --last N]

Measures the git history of TARGET (a folder, or a clone address that is cloned into a temporary folder)
and writes the report page PATH, which carries the measurement document.

  --out PATH      the report page to write (required)
  --keep-json     also keep the document beside the report, as PATH with the extension .json
  --no-open       do not open the report in the default browser
  --code-dir DIR  write one code snapshot file per unit into DIR
  --first N       measure the first N non-merge commits (default: the first 5000)
  --last N        measure the last N non-merge commits
  --help          show this text
"""


class UsageError(Exception):
    pass


class Failed(Exception):
    """A failure whose message is the one plain sentence that ends the run."""


def parse_args(argv):
    opts = {"target": None, "out": None, "keep_json": False, "open": True, "code_dir": None,
            "first": None, "last": None}
    valued = {"--out": "out", "--code-dir": "code_dir", "--first": "first", "--last": "last"}
    i, only_target = 0, False
    while i < len(argv):
        arg = argv[i]
        i += 1
        if only_target or arg not in valued and arg not in ("--keep-json", "--no-open", "--help", "-h", "--"):
            if opts["target"] is not None:
                raise UsageError(f"Give one target only, not also {arg}.")
            opts["target"] = arg  # a target may begin with "-"
        elif arg == "--":
            only_target = True
        elif arg in ("--help", "-h"):
            return None
        elif arg == "--keep-json":
            opts["keep_json"] = True
        elif arg == "--no-open":
            opts["open"] = False
        else:
            if i >= len(argv):
                raise UsageError(f"The option {arg} needs a value.")
            opts[valued[arg]] = argv[i]
            i += 1
    if opts["target"] is None or not opts["target"].strip():
        raise UsageError("Name the repository to measure: a folder or a clone address.")
    if not opts["out"]:
        raise UsageError("Name the report page to write with --out PATH.")
    for key in ("first", "last"):
        if opts[key] is not None and not re.fullmatch(r"[1-9][0-9]*", opts[key]):
            raise UsageError(f"--{key} takes a positive whole number, not {opts[key]}.")
    if opts["first"] and opts["last"]:
        raise UsageError("Choose the window with --first or with --last, not both.")
    return opts


def check_writable_folder(path, what):
    folder = os.path.dirname(os.path.abspath(path)) if what == "report" else os.path.abspath(path)
    if os.path.exists(folder) and not os.path.isdir(folder):
        raise Failed(f"The {what} folder {folder} is a file, not a folder.")
    try:
        os.makedirs(folder, exist_ok=True)
    except OSError as e:
        raise Failed(f"The {what} folder {folder} cannot be made: {e.strerror}.")
    if not os.access(folder, os.W_OK | os.X_OK):
        raise Failed(f"The {what} folder {folder} is not writable.")


# An address with a host: scheme://[user@]host[:port]/path (not file://) or user@host:path.
HOSTED = re.compile(r"^(?:(?!file://)[a-z][a-z0-9+.-]*://[^/]+/|[^@/:]+@[^/:]+:)(?P<path>.*)$", re.IGNORECASE)


def last_parts(text, count):
    text = text.strip().rstrip("/")
    text = text[:-4] if text.endswith(".git") else text
    return "/".join([p for p in text.split("/") if p][-count:])


def name_from_address(address):
    """owner/name from https://host/owner/name.git or git@host:owner/name.git; for a local path or a
    file:// address, which name no code host, the folder's name."""
    hosted = HOSTED.match(address.strip())
    if hosted:
        return last_parts(hosted.group("path"), 2) or address.strip()
    return last_parts(address, 1) or address.strip()


def name_of_folder(folder):
    try:
        url = subprocess.run(["git", "-C", folder, "config", "--get", "remote.origin.url"], capture_output=True,
                             text=True, stdin=subprocess.DEVNULL, timeout=30).stdout.strip()
    except (OSError, subprocess.SubprocessError):
        url = ""
    if HOSTED.match(url):
        return name_from_address(url)
    path = os.path.abspath(folder)
    path = os.path.dirname(path) if os.path.basename(path) == ".git" else path
    return last_parts(path, 1) or folder


PROGRESS = re.compile(rb"^(remote: )?[A-Za-z ]+: +(\d+)% ")


# The transports a clone may use, whatever git's configuration allows: never ext:: or another that runs a
# command named by the address.
CLONE_PROTOCOLS = "https:http:ssh:git:file"


def clone(address, into):
    """Clones without a work tree. git's messages go to stderr unchanged; its percentages become
    "cloning N%" lines."""
    env = dict(os.environ, GIT_ALLOW_PROTOCOL=CLONE_PROTOCOLS)
    proc = subprocess.Popen(["git", "clone", "--bare", "--progress", "--", address, into], env=env,
                            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    shown, pending = -1, b""
    while True:
        chunk = proc.stderr.read1(4096)
        if not chunk:
            break
        pending += chunk
        *pieces, pending = re.split(rb"[\r\n]", pending)
        for piece in pieces:
            shown = relay_clone_line(piece, shown)
    relay_clone_line(pending, shown)
    if proc.wait() != 0:
        raise Failed(f"git could not clone {address}.")


def relay_clone_line(piece, shown):
    m = PROGRESS.match(piece + b" ")
    if m:
        if piece.startswith(b"Receiving objects"):
            percent = int(m.group(2))
            if percent != shown:
                print(f"cloning {percent}%", flush=True)
                return percent
        return shown
    if piece.strip():
        sys.stderr.buffer.write(piece + b"\n")
        sys.stderr.flush()
    return shown


def run_core(repo, name, json_path, opts):
    if not os.access(CORE, os.X_OK):
        raise Failed(f"The measuring core is missing: {CORE}.")
    cmd = [CORE, "--repo", repo, "--name", name, "--json", json_path]
    if opts["code_dir"]:
        cmd += ["--code-dir", os.path.abspath(opts["code_dir"])]
    for key in ("first", "last"):
        if opts[key]:
            cmd += [f"--{key}", opts[key]]
    rc = subprocess.run(cmd, stdin=subprocess.DEVNULL).returncode
    if rc < 0:
        raise Failed(f"The measuring core stopped unexpectedly (signal {-rc}).")
    if rc != 0:
        sys.exit(rc)  # the core's last line on stderr says why


def measure(opts, scratch):
    target = opts["target"].strip()
    if target.startswith(CLONE_PREFIXES):
        repo = os.path.join(scratch, "repo.git")
        clone(target, repo)
        name = name_from_address(target)
    else:
        if not os.path.isdir(target):
            raise Failed(f"{target} is not a folder.")
        repo, name = target, name_of_folder(target)
    out = opts["out"]
    json_path = os.path.splitext(out)[0] + ".json" if opts["keep_json"] else os.path.join(scratch, "doc.json")
    run_core(repo, name, json_path, opts)
    with open(json_path, "rb") as f:
        doc = f.read()
    try:
        page = report_page.build(doc, TEMPLATE if os.path.isfile(TEMPLATE) else None)
        with open(out, "wb") as f:
            f.write(page)
    except OSError as e:
        raise Failed(f"The report could not be written to {out}: {e.strerror}.")
    return out


SCRATCH_PREFIX = "driftwork-scratch-"
STOP_SIGNALS = (signal.SIGTERM, signal.SIGHUP, signal.SIGINT)


@contextlib.contextmanager
def signals_held():
    """Holds back the stop signals, so a scratch folder is never made or removed only halfway."""
    old = signal.pthread_sigmask(signal.SIG_BLOCK, STOP_SIGNALS)
    try:
        yield
    finally:
        signal.pthread_sigmask(signal.SIG_SETMASK, old)


def locked(folder, how):
    """An open descriptor holding the lock on folder, or None when someone else holds it."""
    try:
        fd = os.open(folder, os.O_RDONLY | os.O_DIRECTORY)
    except OSError:
        return None
    try:
        fcntl.flock(fd, how)
        if os.path.samestat(os.fstat(fd), os.lstat(folder)):
            return fd
    except OSError:
        pass
    os.close(fd)
    return None


def make_scratch():
    """A scratch folder, locked for as long as this process lives: a run killed outright cannot remove
    its own, so every run removes those nobody holds."""
    for leftover in glob.glob(os.path.join(tempfile.gettempdir(), SCRATCH_PREFIX + "*")):
        fd = locked(leftover, fcntl.LOCK_EX | fcntl.LOCK_NB)
        if fd is not None:
            shutil.rmtree(leftover, ignore_errors=True)
            os.close(fd)
    while True:
        scratch = tempfile.mkdtemp(prefix=SCRATCH_PREFIX)
        if locked(scratch, fcntl.LOCK_EX) is not None:  # the descriptor stays open until exit
            return scratch


def stop_on_signal(signum, _frame):
    sys.stderr.write(f"The measurement was stopped by signal {signum}.\n")
    raise SystemExit(128 + signum)  # unwinds through the clean-up below


def main(argv):
    try:
        opts = parse_args(argv)
    except UsageError as e:
        sys.stderr.write(USAGE + "\n" + str(e) + "\n")
        return 2
    if opts is None:
        sys.stdout.write(USAGE)
        return 0
    signal.signal(signal.SIGTERM, stop_on_signal)
    signal.signal(signal.SIGHUP, stop_on_signal)
    scratch = None
    try:
        check_writable_folder(opts["out"], "report")
        if opts["code_dir"]:
            check_writable_folder(opts["code_dir"], "code")
        with signals_held():
            scratch = make_scratch()
        out = measure(opts, scratch)
        if opts["open"]:
            import webbrowser  # only here: its import is a sizeable part of the start-up

            webbrowser.open("file://" + os.path.abspath(out))
        return 0
    except Failed as e:
        sys.stderr.write(f"{e}\n")
        return 1
    except KeyboardInterrupt:
        sys.stderr.write("The measurement was interrupted.\n")
        return 130
    finally:
        if scratch:
            with signals_held():
                shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
