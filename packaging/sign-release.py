#!/usr/bin/env python3
"""Signs a release package with the release key and writes the manifest the program's update check reads.

usage: sign-release.py --package PATH --version V --url URL --secret-key KEY --out latest.json [--notes TEXT]

--url is the address the package will be downloaded from; its last piece must be the package's file name.
The signature is made by the minisign tool (prehashed), with the trusted comment "driftwork {version} {file}"
that the program and its installer hold the package to; minisign asks for the key's password if it has one.
Publish the manifest as https://{product site}/downloads/latest.json and the package at --url."""

import argparse
import base64
import datetime
import json
import os
import re
import subprocess
import sys
import tempfile

TARGET = "linux-x86_64"
VERSION = re.compile(r"(0|[1-9]\d*)\.(0|[1-9]\d*)\.(0|[1-9]\d*)(-[0-9A-Za-z.-]+)?(\+[0-9A-Za-z.-]+)?")


def sign(package, secret_key, version):
    with tempfile.TemporaryDirectory() as tmp:
        signature = os.path.join(tmp, "package.minisig")
        subprocess.run(["minisign", "-S", "-s", secret_key, "-m", package, "-x", signature,
                        "-t", f"driftwork {version} {os.path.basename(package)}"], check=True)
        with open(signature, "rb") as f:
            return base64.b64encode(f.read()).decode("ascii")


def main(argv):
    parser = argparse.ArgumentParser(description="Sign a release package and write its update manifest.")
    parser.add_argument("--package", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--url", required=True)
    parser.add_argument("--secret-key", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--notes", default="")
    args = parser.parse_args(argv)
    if not VERSION.fullmatch(args.version):
        parser.error(f"--version takes a semantic version such as 1.2.0, not {args.version}")
    if not args.url.startswith(("https://", "http://")):
        parser.error(f"--url takes a web address, not {args.url}")
    file = os.path.basename(args.package)
    if args.url.split("?")[0].split("#")[0].rsplit("/", 1)[-1] != file:
        parser.error(f"--url must end in the package's file name, {file}: the signature names it")
    manifest = {
        "version": args.version,
        "notes": args.notes,
        "pub_date": datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%dT%H:%M:%SZ"),
        "platforms": {TARGET: {"url": args.url, "signature": sign(args.package, args.secret_key, args.version)}},
    }
    with open(args.out, "w", encoding="utf-8") as f:
        json.dump(manifest, f, indent=2)
        f.write("\n")
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main(sys.argv[1:]))
    except subprocess.CalledProcessError as e:
        sys.exit(f"minisign could not sign the package (status {e.returncode}).")
    except FileNotFoundError as e:
        sys.exit(f"{e.filename} is missing: install minisign.")
