"""git's own verdict on a folder before the core opens it: git refuses a repository that another user
owns unless safe.directory trusts it (libgit2 1.5 does not read that setting as git does), and the core
cannot yet read a repository with SHA-256 object names. Both end the run with the true reason."""

import os
import re
import subprocess

# git hints its own remedy, naming the path it checked: "git config --global --add safe.directory PATH".
REMEDY = re.compile(r"git config --global --add safe\.directory (.+)$", re.M)
# git's variables that would point it at another repository than the folder
REDIRECTS = ("GIT_DIR", "GIT_WORK_TREE", "GIT_COMMON_DIR", "GIT_OBJECT_DIRECTORY", "GIT_INDEX_FILE",
             "GIT_ALTERNATE_OBJECT_DIRECTORIES", "GIT_NAMESPACE")


def refusal(folder, target):
    """The sentence that refuses the folder (cloned from or given as target), or None when git reads it and so can the core (a folder that
    is no repository at all is left to the core to say)."""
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
