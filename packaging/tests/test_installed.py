"""The installed program: `cmake --install` into a temporary prefix, the driftwork-measure command run from
there and from the build tree, and the Debian package built, unpacked, configured and removed in a throwaway
root. Needs DW_BUILD (the build folder) and DW_VERSION in the environment."""

import gzip
import json
import os
import re
import struct
import shutil
import subprocess
import tempfile
import unittest

BUILD = os.environ["DW_BUILD"]
VERSION = os.environ["DW_VERSION"]
RELEASE_DATE = os.environ["DW_RELEASE_DATE"]
APP_ID = "com.lowmarsh.driftwork"
ICON_SIZES = (16, 24, 32, 48, 64, 128, 256, 512)

# Every file, link and folder the program installs, relative to the prefix.
LAYOUT = {
    "bin/driftwork",
    "bin/driftwork-measure",
    "lib/driftwork/python/bin/python3",
    "lib/driftwork/engine/driftwork.py",
    "lib/driftwork/engine/report_page.py",
    "lib/driftwork/engine/report-template.html",
    "lib/driftwork/engine/driftwork-core",
    "lib/driftwork/driftwork-install-update",
    f"share/applications/{APP_ID}.desktop",
    f"share/icons/hicolor/scalable/apps/{APP_ID}.svg",
    f"share/metainfo/{APP_ID}.metainfo.xml",
    "share/doc/driftwork/copyright",
    "share/doc/driftwork/changelog.gz",
    "share/man/man1/driftwork.1.gz",
    "share/man/man1/driftwork-measure.1.gz",
    f"share/polkit-1/actions/{APP_ID}.install-update.policy",
} | {f"share/icons/hicolor/{n}x{n}/apps/{APP_ID}.png" for n in ICON_SIZES}
EXECUTABLES = {"bin/driftwork", "bin/driftwork-measure", "lib/driftwork/engine/driftwork-core",
               "lib/driftwork/driftwork-install-update"}


def run(cmd, **kw):
    return subprocess.run(cmd, capture_output=True, text=True, stdin=subprocess.DEVNULL, timeout=600, **kw)


def files_under(root):
    found = set()
    for folder, _dirs, files in os.walk(root):
        for name in files:
            found.add(os.path.relpath(os.path.join(folder, name), root))
    return found


def read_bytes(path):
    with open(path, "rb") as f:
        return f.read()


def make_repo(path, commits=3):
    os.makedirs(path)
    env = dict(os.environ, GIT_AUTHOR_NAME="t", GIT_AUTHOR_EMAIL="t@example.org", GIT_COMMITTER_NAME="t",
               GIT_COMMITTER_EMAIL="t@example.org")
    run(["git", "init", "-q", path], env=env).check_returncode()
    for i in range(commits):
        with open(os.path.join(path, "main.py"), "a") as f:
            f.write(f"def f{i}(x):\n    return x + {i}\n")
        run(["git", "-C", path, "add", "main.py"], env=env).check_returncode()
        run(["git", "-C", path, "commit", "-qm", f"step {i}"], env=env).check_returncode()


def document_in(report):
    with open(report, encoding="utf-8") as f:
        page = f.read()
    m = re.search(r'<script type="application/json" id="doc">(.*?)</script>', page, re.S)
    return json.loads(m.group(1).replace("<\\/", "</"))


class MeasureCommand:
    """driftwork-measure as a user runs it, from a given bin folder, in a fresh working folder."""

    def check_measures(self, command):
        with tempfile.TemporaryDirectory() as tmp:
            repo = os.path.join(tmp, "sample-repo")
            make_repo(repo)
            done = run([command, repo, "--no-open"], cwd=tmp)
            self.assertEqual(done.returncode, 0, done.stderr)
            self.assertEqual(done.stdout, "driftwork-sample-repo.html\n")
            self.assertRegex(done.stderr, r"(?m)^\[1/5\] history 3/3$")  # progress goes to standard error
            doc = document_in(os.path.join(tmp, "driftwork-sample-repo.html"))
            self.assertEqual(len(doc["commits"]), 3)

            out = os.path.join(tmp, "reports", "last-two.html")
            done = run([command, repo + "/", "--last", "2", "--out", out, "--no-open"], cwd=tmp)
            self.assertEqual(done.returncode, 0, done.stderr)
            self.assertEqual(done.stdout, out + "\n")
            self.assertEqual(len(document_in(out)["commits"]), 2)

    def check_refuses(self, command):
        with tempfile.TemporaryDirectory() as tmp:
            helped = run([command, "--help"], cwd=tmp)
            self.assertEqual(helped.returncode, 0)
            self.assertTrue(helped.stdout.startswith("usage: driftwork-measure TARGET"), helped.stdout)
            cases = [
                ([], 2, "Name the repository to measure: a folder or a clone address."),
                (["repo", "--first", "0"], 2, "--first takes a positive whole number, not 0."),
                (["repo", "--first", "2", "--last", "2"], 2, "Choose the window with --first or with --last, not both."),
                ([os.path.join(tmp, "nothing-here"), "--no-open"], 1, f"{os.path.join(tmp, 'nothing-here')} is not a folder."),
            ]
            for args, status, said in cases:
                with self.subTest(args=args):
                    done = run([command] + args, cwd=tmp)
                    self.assertEqual(done.returncode, status, done.stderr)
                    self.assertEqual(done.stderr.strip().splitlines()[-1], said)
                    self.assertEqual(done.stdout, "")
            self.assertEqual(os.listdir(tmp), [])  # no report is left behind by a refusal


class BuildTree(unittest.TestCase, MeasureCommand):
    def test_measure_command_beside_the_program(self):
        self.check_measures(os.path.join(BUILD, "driftwork-measure"))

    def test_opens_the_report_unless_told_not_to(self):
        with tempfile.TemporaryDirectory() as tmp:
            repo, opened = os.path.join(tmp, "r"), os.path.join(tmp, "opened")
            make_repo(repo, commits=1)
            browser = os.path.join(tmp, "browser")
            with open(browser, "w") as f:
                f.write(f"#!/bin/sh\necho \"$1\" >> '{opened}'\n")
            os.chmod(browser, 0o755)
            done = run([os.path.join(BUILD, "driftwork-measure"), repo], cwd=tmp, env=dict(os.environ, BROWSER=browser))
            self.assertEqual(done.returncode, 0, done.stderr)
            with open(opened) as f:
                self.assertEqual(f.read(), "file://" + os.path.join(tmp, "driftwork-r.html") + "\n")


class CopyrightWriter(unittest.TestCase):
    """The build step that writes the copyright file stops with one clear line when a component cannot be read."""

    def test_refuses_components_it_cannot_read(self):
        here = os.path.dirname(os.path.abspath(__file__))
        script, own = os.path.join(here, "..", "write-copyright.mjs"), os.path.join(here, "..", "copyright-own")
        cases = [
            (["--npm", "no-such-package"], "write-copyright: no-such-package is not installed in node_modules"),
            (["--debian", "no-such-package:include/*"],
             "write-copyright: /usr/share/doc/no-such-package/copyright does not exist: is no-such-package installed?"),
        ]
        with tempfile.TemporaryDirectory() as tmp:
            out = os.path.join(tmp, "copyright")
            for args, said in cases:
                with self.subTest(args=args):
                    done = run(["node", script, "--own", own, "--out", out, *args])
                    self.assertEqual((done.returncode, done.stderr.strip()), (1, said))
                    self.assertFalse(os.path.exists(out))


class InstalledLayout(unittest.TestCase, MeasureCommand):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        cls.prefix = os.path.join(cls.tmp.name, "prefix")
        done = run(["cmake", "--install", BUILD, "--prefix", cls.prefix])
        if done.returncode != 0:
            raise AssertionError(done.stdout + done.stderr)

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def test_puts_everything_in_the_usual_places(self):
        self.assertEqual(files_under(self.prefix), LAYOUT)
        for name in EXECUTABLES:
            self.assertTrue(os.access(os.path.join(self.prefix, name), os.X_OK), name)
        interpreter = os.path.join(self.prefix, "lib/driftwork/python/bin/python3")
        self.assertEqual(run([interpreter, "-c", "import sys; print(sys.version_info[0])"]).stdout, "3\n")

    def test_desktop_entry_and_metainfo_are_valid_and_agree(self):
        desktop = os.path.join(self.prefix, f"share/applications/{APP_ID}.desktop")
        metainfo = os.path.join(self.prefix, f"share/metainfo/{APP_ID}.metainfo.xml")
        checked = run(["desktop-file-validate", desktop])
        self.assertEqual((checked.returncode, checked.stdout + checked.stderr), (0, ""))
        checked = run(["appstreamcli", "validate", "--no-net", "--pedantic", metainfo])
        self.assertEqual(checked.returncode, 0, checked.stdout + checked.stderr)
        with open(desktop) as f:
            entry = dict(line.split("=", 1) for line in f.read().splitlines() if "=" in line)
        self.assertEqual(entry["Exec"], "driftwork")
        self.assertEqual(entry["Icon"], APP_ID)
        with open(metainfo) as f:
            text = f.read()
        self.assertIn(f'<launchable type="desktop-id">{APP_ID}.desktop</launchable>', text)
        self.assertIn(f'<release version="{VERSION}"', text)

    def test_icons_are_the_sizes_their_folders_name(self):
        for n in ICON_SIZES:
            with open(os.path.join(self.prefix, f"share/icons/hicolor/{n}x{n}/apps/{APP_ID}.png"), "rb") as f:
                head = f.read(24)
            self.assertEqual(head[:8], b"\x89PNG\r\n\x1a\n")
            self.assertEqual(struct.unpack(">II", head[16:24]), (n, n))

    def test_manual_pages_render_cleanly_and_cover_every_option(self):
        for program in ("driftwork", "driftwork-measure"):
            with self.subTest(program=program):
                page = os.path.join(self.prefix, f"share/man/man1/{program}.1.gz")
                shown = run(["man", "--warnings", "-E", "UTF-8", "-l", "-Tutf8", "-Z", page],
                            env=dict(os.environ, MANWIDTH="80", LC_ALL="C.UTF-8"))
                self.assertEqual((shown.returncode, shown.stderr), (0, ""))
                text = run(["man", "-l", page], env=dict(os.environ, MANWIDTH="200", LC_ALL="C.UTF-8",
                                                           MAN_KEEP_FORMATTING="")).stdout
                self.assertIn(f"Driftwork {VERSION}", text)
                helped = run([os.path.join(self.prefix, "bin", program), "--help"])
                for option in sorted(set(re.findall(r"(?<![\w-])--[a-z][a-z-]*", helped.stdout))):
                    self.assertIn(option, text, f"{program}(1) leaves out {option}")

    def test_changelog_starts_with_this_release(self):
        with gzip.open(os.path.join(self.prefix, "share/doc/driftwork/changelog.gz"), "rt", encoding="utf-8") as f:
            text = f.read()
        self.assertTrue(text.startswith(f"driftwork ({VERSION}) "), text.splitlines()[0])
        plain = os.path.join(self.tmp.name, "changelog")
        with open(plain, "w", encoding="utf-8") as f:
            f.write(text)
        done = run(["dpkg-parsechangelog", "-l", plain, "--show-field", "Date"])
        self.assertEqual(done.returncode, 0, done.stderr)
        released = run(["date", "-u", "-d", done.stdout.strip(), "+%Y-%m-%d"]).stdout.strip()
        self.assertEqual(released, RELEASE_DATE)

    def test_the_update_installer_has_its_own_polkit_action_for_the_installed_path(self):
        import xml.etree.ElementTree as ET
        policy = ET.parse(os.path.join(self.prefix, f"share/polkit-1/actions/{APP_ID}.install-update.policy"))
        action = policy.getroot().find("action")
        self.assertEqual(action.get("id"), f"{APP_ID}.install-update")
        paths = [a.text for a in action.findall("annotate") if a.get("key") == "org.freedesktop.policykit.exec.path"]
        self.assertEqual(paths, ["/usr/lib/driftwork/driftwork-install-update"])
        self.assertIn("$(command_line)", action.find("message").text)  # the program's path and the version
        self.assertEqual(action.find("defaults/allow_active").text, "auth_admin")
        # Without a version it explains itself and reads nothing.
        done = run([os.path.join(self.prefix, "lib/driftwork/driftwork-install-update")])
        self.assertEqual(done.returncode, 2)
        self.assertIn("usage: driftwork-install-update VERSION", done.stderr)

    def test_measure_command_uses_the_installed_engine(self):
        self.check_measures(os.path.join(self.prefix, "bin/driftwork-measure"))

    def test_measure_command_refuses_bad_arguments_plainly(self):
        self.check_refuses(os.path.join(self.prefix, "bin/driftwork-measure"))


class DebianPackage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        out = os.path.join(cls.tmp.name, "out")
        done = run(["cpack", "--config", os.path.join(BUILD, "CPackConfig.cmake"), "-B", out])
        if done.returncode != 0:
            raise AssertionError(done.stdout + done.stderr)
        cls.deb = os.path.join(out, f"driftwork_{VERSION}_amd64.deb")

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def field(self, name):
        return run(["dpkg-deb", "--field", self.deb, name]).stdout.strip()

    def test_names_itself_and_depends_on_what_the_program_runs_with(self):
        self.assertEqual(self.field("Package"), "driftwork")
        self.assertEqual(self.field("Version"), VERSION)
        self.assertEqual(self.field("Architecture"), "amd64")
        depends = {re.sub(r"\s*\(.*\)", "", d).strip() for d in self.field("Depends").split(",")}
        for needed in ("libwebkit2gtk-4.1-0", "libgtk-3-0", "libgit2-1.5", "libsodium23", "libsoup-3.0-0",
                       "libmimalloc2.0", "glib-networking", "git", "python3", "pkexec"):
            self.assertIn(needed, depends)

    def test_holds_the_installed_layout_under_usr_and_no_maintainer_scripts(self):
        listing = run(["dpkg-deb", "--contents", self.deb]).stdout.splitlines()
        entries = {line.split()[5].removeprefix("./") for line in listing if not line.startswith("d")}
        self.assertEqual(entries, {"usr/" + p for p in LAYOUT})
        link = [line for line in listing if "python/bin/python3" in line][0]
        self.assertTrue(link.startswith("l") and link.endswith("-> ../../../../bin/python3"), link)
        control = os.path.join(self.tmp.name, "control")
        run(["dpkg-deb", "--control", self.deb, control]).check_returncode()
        self.assertEqual(sorted(os.listdir(control)), ["control", "md5sums"])

    def test_recommends_what_the_recorder_encodes_with(self):
        recommends = {r.strip() for r in self.field("Recommends").split(",")}
        self.assertEqual(recommends, {"gstreamer1.0-plugins-good", "gstreamer1.0-plugins-bad",
                                      "gstreamer1.0-plugins-ugly"})

    def test_lintian_finds_no_error_or_warning(self):
        checked = run(["lintian", "--fail-on", "error,warning", "--no-tag-display-limit", self.deb])
        self.assertEqual(checked.returncode, 0, checked.stdout + checked.stderr)
        self.assertEqual(re.findall(r"(?m)^[EW]: .*$", checked.stdout), [])
        # An override is allowed only with its reason, the comment line above it.
        contents = run(["dpkg-deb", "--contents", self.deb]).stdout
        overrides = re.search(r"\./(usr/share/lintian/overrides/\S+)", contents)
        if overrides:
            root = os.path.join(self.tmp.name, "unpacked")
            run(["dpkg-deb", "--extract", self.deb, root]).check_returncode()
            with open(os.path.join(root, overrides.group(1))) as f:
                lines = f.read().splitlines()
            for i, line in enumerate(lines):
                if line.strip() and not line.startswith("#"):
                    self.assertTrue(i > 0 and lines[i - 1].startswith("#"), f"override without a reason: {line}")

    def test_copyright_file_attributes_what_the_package_carries(self):
        root = os.path.join(self.tmp.name, "copyright")
        run(["dpkg-deb", "--extract", self.deb, root]).check_returncode()
        with open(os.path.join(root, "usr/share/doc/driftwork/copyright"), encoding="utf-8") as f:
            paragraphs = [dict(re.findall(r"(?m)^([A-Za-z-]+): ?(.*)$", p)) for p in f.read().split("\n\n")]
        self.assertEqual(paragraphs[0]["Format"], "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/")
        files = {p["Files"]: p for p in paragraphs if "Files" in p}
        stand_alone = {p["License"] for p in paragraphs if "License" in p and "Files" not in p}
        with open(os.path.join(os.path.dirname(__file__), "..", "..", "package.json")) as f:
            shipped = json.load(f)["dependencies"]
        for carried in ["tree-sitter", "tree-sitter-rust", "@eagleoutice/tree-sitter-r", *shipped]:
            self.assertIn(f"node_modules/{carried}/*", files)
        self.assertIn("include/*", files)  # the JSON library's headers
        for pattern, p in files.items():
            with self.subTest(files=pattern):
                self.assertNotEqual(p.get("Copyright", ""), "")
                if pattern != "*":
                    self.assertIn(p["License"], stand_alone)

    def test_installs_and_removes_cleanly_in_a_throwaway_root(self):
        root = os.path.join(self.tmp.name, "root")
        admin = os.path.join(root, "var/lib/dpkg")
        for folder in ("info", "updates", "triggers"):
            os.makedirs(os.path.join(admin, folder))
        for name in ("status", "available"):
            open(os.path.join(admin, name), "w").close()
        own_status = read_bytes("/var/lib/dpkg/status")
        # The throwaway root has none of the dependencies, so only they are forced; this machine's python3
        # stands in for the one the package's relative interpreter link finds in /usr/bin.
        python3 = os.path.join(root, "usr/bin/python3")
        os.makedirs(os.path.dirname(python3))
        os.symlink("/usr/bin/python3", python3)
        dpkg = ["dpkg", f"--root={root}", f"--log={self.tmp.name}/dpkg.log", "--force-depends", "--force-not-root"]

        done = run(dpkg + ["--install", self.deb])
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
        status = run(["dpkg-query", f"--root={root}", "--show", "--showformat=${Status} ${Version}", "driftwork"])
        self.assertEqual(status.stdout, f"install ok installed {VERSION}")
        usr = os.path.join(root, "usr")
        self.assertEqual(files_under(usr), LAYOUT | {"bin/python3"})
        with tempfile.TemporaryDirectory() as work:
            repo = os.path.join(work, "r")
            make_repo(repo, commits=2)
            measured = run([os.path.join(usr, "bin/driftwork-measure"), repo, "--no-open"], cwd=work)
            self.assertEqual(measured.returncode, 0, measured.stderr)

        done = run(dpkg + ["--purge", "driftwork"])
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
        self.assertEqual(files_under(usr), {"bin/python3"})
        self.assertEqual(sorted(os.listdir(os.path.join(admin, "info"))), ["format"])
        self.assertEqual(read_bytes("/var/lib/dpkg/status"), own_status)  # this machine's own is untouched


if __name__ == "__main__":
    unittest.main()
