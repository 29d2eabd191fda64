"""git's own verdict on a folder before the core opens it: git refuses a repository that another user
owns unless safe.directory trusts it (libgit2 1.5 does not read that setting as git does), and the core
cannot yet read a repository with SHA-256 object names. Both end the run with the true reason. Before git
is asked, the files git and libgit2 read on opening a repository must be regular files of a sane size:
both read them whole and block on a FIFO."""

import os
import re
import stat
import subprocess

# git hints its own remedy, naming the path it checked: "git config --global --add safe.directory PATH".
REMEDY = re.compile(r"git config --global --add safe\.directory (.+)$", re.M)
# git's variables that would point it at another repository than the folder
REDIRECTS = ("GIT_DIR", "GIT_WORK_TREE", "GIT_COMMON_DIR", "GIT_OBJECT_DIRECTORY", "GIT_INDEX_FILE",
             "GIT_ALTERNATE_OBJECT_DIRECTORIES", "GIT_NAMESPACE")


# Read when a repository is opened and its references resolved; the core checks the files it reads itself.
OPENING_FILES = ("HEAD", "config", "commondir", "packed-refs", "objects/info/alternates")
MAX_OPENING_BYTES = 64 << 20
MAX_PACKED_REFS_BYTES = 1 << 30  # a repository with a million references stays well under it


def file_refusal(path, limit):
    """Why the file at path cannot be read safely, or None when it is absent or a bounded regular file."""
    try:
        st = os.stat(path)  # follows a link, so a link to /dev/zero is seen as the device it names
    except FileNotFoundError:
        return None
    except OSError as e:
        return f"cannot be read ({e.strerror})"
    if not stat.S_ISREG(st.st_mode):
        return "is not a regular file"
    if st.st_size > limit:
        return f"holds more than {limit >> 20} MB"
    return None


def git_folder(folder):
    """The folder git reads the repository from: a work tree's .git (a folder, or a file naming one), else the
    folder itself, which may be a bare repository."""
    dot_git = os.path.join(folder, ".git")
    if os.path.isdir(dot_git):
        return dot_git
    if os.path.lexists(dot_git):
        if file_refusal(dot_git, MAX_OPENING_BYTES):
            return None
        with open(dot_git, encoding="utf-8", errors="replace") as f:
            line = f.readline().strip()
        if line.startswith("gitdir:"):
            return os.path.join(folder, line[len("gitdir:"):].strip())
    return folder


def head_reference(root):
    """The loose reference file HEAD names ("ref: refs/heads/main"), when HEAD itself is safe to read."""
    head = os.path.join(root, "HEAD")
    if file_refusal(head, MAX_OPENING_BYTES) or not os.path.exists(head):
        return []
    with open(head, encoding="utf-8", errors="replace") as f:
        line = f.readline().strip()
    name = line[len("ref:"):].strip() if line.startswith("ref:") else ""
    if not name.startswith("refs/") or ".." in name.split("/"):
        return []
    return [os.path.join(root, name)]


def opening_files_refusal(folder):
    """The sentence naming the first file of the repository that would hang or exhaust git, or None."""
    dot_git = os.path.join(folder, ".git")
    named = [dot_git] if os.path.lexists(dot_git) and not os.path.isdir(dot_git) else []
    root = git_folder(folder)
    if root is not None:
        named += [os.path.join(root, name) for name in OPENING_FILES]
        named += head_reference(root)
        for top, dirs, files in os.walk(os.path.join(root, "refs", "replace")):  # the core reads every one
            named += [os.path.join(top, name) for name in files]
    for path in named:
        limit = MAX_PACKED_REFS_BYTES if path.endswith("packed-refs") else MAX_OPENING_BYTES
        why = file_refusal(path, limit)
        if why:
            return f"The repository's file {path} {why}, so the repository cannot be measured as it stands."
    return None


def refusal(folder, target):
    """The sentence that refuses the folder (cloned from or given as target), or None when git reads it and so can the core (a folder that
    is no repository at all is left to the core to say)."""
    hostile = opening_files_refusal(folder)
    if hostile:
        return hostile
    env = {k: v for k, v in os.environ.items() if k not in REDIRECTS}
    # the folder itself, as the core opens it: git must not find a repository in a folder above it
    env["GIT_CEILING_DIRECTORIES"] = os.path.dirname(os.path.abspath(folder))
    try:
        proc = subprocess.run(["git", "-C", folder, "rev-parse", "--show-object-format"], env=env,
                              stdin=subprocess.DEVNULL, capture_output=True, text=True, errors="replace",
                              timeout=60)
    except (OSError, subprocess.SubprocessError):
        return None
    if proc.returncode != 0:
        if "dubious ownership" not in proc.stderr:
            return None
        remedy = REMEDY.search(proc.stderr)
        path = remedy.group(1).strip() if remedy else os.path.realpath(folder)
        return (f"{target} belongs to another user, and git reads such a repository only once you trust it: "
                f"run `git config --global --add safe.directory {path}`, then measure again.")
    names = proc.stdout.strip()
    if names not in ("", "sha1"):
        return f"{target} uses {names.upper().replace('SHA', 'SHA-')} object names, which this version cannot read yet."
    return None
