"""sign-release.py: the manifest it writes is the shape the update check reads, and its signature is one the
minisign tool accepts for the package."""

import base64
import json
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "sign-release.py")


class SignRelease(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.at = lambda name: os.path.join(self.tmp.name, name)
        subprocess.run(["minisign", "-G", "-W", "-p", self.at("release.pub"), "-s", self.at("release.key")],
                       check=True, capture_output=True)
        with open(self.at("driftwork_0.2.0_amd64.deb"), "wb") as f:
            f.write(b"!<arch>\nnot really a package\n")

    def tearDown(self):
        self.tmp.cleanup()

    def sign(self, *extra):
        return subprocess.run([sys.executable, SCRIPT, "--package", self.at("driftwork_0.2.0_amd64.deb"),
                               "--secret-key", self.at("release.key"), "--out", self.at("latest.json"), *extra],
                              capture_output=True, text=True, stdin=subprocess.DEVNULL)

    def test_writes_a_signed_manifest(self):
        url = "https://driftwork.lowmarsh.com/downloads/driftwork_0.2.0_amd64.deb"
        done = self.sign("--version", "0.2.0", "--url", url, "--notes", "Faster measuring.")
        self.assertEqual(done.returncode, 0, done.stderr)
        with open(self.at("latest.json")) as f:
            manifest = json.load(f)
        self.assertEqual(set(manifest), {"version", "notes", "pub_date", "platforms"})
        self.assertEqual((manifest["version"], manifest["notes"]), ("0.2.0", "Faster measuring."))
        self.assertRegex(manifest["pub_date"], r"^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ$")
        entry = manifest["platforms"]["linux-x86_64"]
        self.assertEqual(entry["url"], url)
        with open(self.at("package.minisig"), "wb") as f:
            f.write(base64.b64decode(entry["signature"], validate=True))
        checked = subprocess.run(["minisign", "-V", "-p", self.at("release.pub"), "-m",
                                  self.at("driftwork_0.2.0_amd64.deb"), "-x", self.at("package.minisig")],
                                 capture_output=True, text=True)
        self.assertEqual(checked.returncode, 0, checked.stderr)
        self.assertIn("driftwork 0.2.0 driftwork_0.2.0_amd64.deb", checked.stdout)

    def test_refuses_a_version_or_address_it_cannot_offer(self):
        for version, url, said in [("v0.2", "https://x.org/p.deb", "--version takes a semantic version"),
                                   ("0.2.0", "ftp://x.org/p.deb", "--url takes a web address"),
                                   ("0.2.0", "https://x.org/driftwork_0.1.0_amd64.deb",
                                    "--url must end in the package's file name, driftwork_0.2.0_amd64.deb")]:
            done = self.sign("--version", version, "--url", url)
            self.assertEqual(done.returncode, 2)
            self.assertIn(said, done.stderr)
            self.assertFalse(os.path.exists(self.at("latest.json")))


if __name__ == "__main__":
    unittest.main()
