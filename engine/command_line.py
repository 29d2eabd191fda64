"""The engine's command line. One parser serves the program's call and the driftwork-measure command, so the
command's options, usage and refusals always follow the engine's."""

import argparse
import datetime
import re

# Far past any repository's length, so a mistyped count is refused rather than walked.
MAX_COUNT = 100_000_000
WINDOW_CHOICE = "Choose one window: --first N, --last N, --all, or --since and --until."


class UsageError(Exception):
    pass


class _Parser(argparse.ArgumentParser):
    def error(self, message):
        raise UsageError(_plain(message))


def _plain(message):
    """argparse's own complaints, said as this program says things."""
    unknown = re.match(r"unrecognized arguments: (\S+)", message)
    if unknown:
        word = unknown.group(1)
        return f"There is no option {word}." if word.startswith("-") else f"Give one target only, not also {word}."
    needs = re.match(r"argument (--[a-z-]+): expected one argument", message)
    if needs:
        return f"The option {needs.group(1)} needs a value."
    return message[:1].upper() + message[1:].rstrip(".") + "."


def build_parser(people):
    """people: the driftwork-measure command; otherwise the program's own call."""
    prog = "driftwork-measure" if people else "driftwork.py"
    parser = _Parser(prog=prog, usage="%(prog)s TARGET [options]", allow_abbrev=False,
                     description="Measures the git history of TARGET (a folder, or a clone address, which is cloned "
                                 "into a temporary folder) and writes the report page: a standalone web page that "
                                 "plays the measured history.",
                     epilog="Progress lines go to standard error; the absolute path of the written report goes to "
                            "standard output." if people else None)
    parser.add_argument("target", metavar="TARGET", nargs="?", help="a folder that is a git repository, or a clone address")
    out_help = ("the report page to write (default: driftwork-NAME.html in the current folder, NAME being the "
                "repository's folder or the last part of its address)") if people else "the report page to write (required)"
    parser.add_argument("--out", metavar="PATH", help=out_help)
    if not people:
        parser.add_argument("--keep-json", action="store_true",
                            help="also keep the document beside the report, as PATH with the extension .json")
        parser.add_argument("--code-dir", metavar="DIR", help="write one code snapshot file per unit into DIR")
    parser.add_argument("--no-open", dest="open", action="store_false", help="do not open the report in the default browser")
    window = parser.add_argument_group("the window (one of these; default: the first 5000 commits)")
    window.add_argument("--first", metavar="N", help="measure the first N commits that are not merges")
    window.add_argument("--last", metavar="N", help="measure the latest N commits that are not merges")
    window.add_argument("--all", action="store_true", help="measure every commit that is not a merge")
    window.add_argument("--since", metavar="DATE", help="measure the commits committed on DATE (YYYY-MM-DD) or later")
    window.add_argument("--until", metavar="DATE", help="measure the commits committed on DATE (YYYY-MM-DD) or earlier")
    return parser


def _count(option, text):
    if text is None:
        return None
    if not re.fullmatch(r"[1-9][0-9]*", text):
        raise UsageError(f"--{option} takes a positive whole number, not {text}.")
    if int(text) > MAX_COUNT:
        raise UsageError(f"--{option} takes at most {MAX_COUNT} commits, not {text}.")
    return int(text)


def _date(option, text):
    if text is None:
        return None
    try:
        if re.fullmatch(r"[0-9]{4}-[0-9]{2}-[0-9]{2}", text):
            return datetime.date.fromisoformat(text)
    except ValueError:
        pass
    raise UsageError(f"--{option} takes a calendar date written YYYY-MM-DD, not {text}.")


def parse_args(argv, people=False):
    """The checked options as a dict, or None when help was asked for (and printed)."""
    parser = build_parser(people)
    try:
        args, unknown = parser.parse_known_args(argv)
    except SystemExit as done:  # --help: argparse has printed it
        if done.code == 0:
            return None
        raise
    opts = vars(args)
    # A folder's name may begin with "-"; only what looks like a long option is taken for a mistyped one.
    if opts["target"] is None and len(unknown) == 1 and not unknown[0].startswith("--"):
        opts["target"], unknown = unknown[0], []
    if unknown:
        raise UsageError(_plain("unrecognized arguments: " + " ".join(unknown)))
    if opts["target"] is None or not opts["target"].strip():
        raise UsageError("Name the repository to measure: a folder or a clone address.")
    if not people and not opts["out"]:
        raise UsageError("Name the report page to write with --out PATH.")
    opts["first"], opts["last"] = _count("first", opts["first"]), _count("last", opts["last"])
    opts["since"], opts["until"] = _date("since", opts["since"]), _date("until", opts["until"])
    dated = opts["since"] is not None or opts["until"] is not None
    if sum([opts["first"] is not None, opts["last"] is not None, opts["all"], dated]) > 1:
        raise UsageError(WINDOW_CHOICE)
    if dated and opts["since"] and opts["until"] and opts["since"] > opts["until"]:
        raise UsageError(f"The window's --since date {opts['since']} comes after its --until date {opts['until']}.")
    opts.setdefault("keep_json", False)
    opts.setdefault("code_dir", None)
    return opts


def usage(people=False):
    return build_parser(people).format_usage()


def core_window_args(opts):
    """The window as the native core takes it: counts, or the dates as the first and last second of those days
    in this computer's time zone, as git log --since and --until read them."""
    args = []
    for key in ("first", "last"):
        if opts[key] is not None:
            args += [f"--{key}", str(opts[key])]
    if opts["all"]:
        args += ["--all", "1"]
    if opts["since"] is not None:
        start = datetime.datetime.combine(opts["since"], datetime.time.min)
        args += ["--since-time", str(int(start.timestamp()))]
    if opts["until"] is not None:
        end = datetime.datetime.combine(opts["until"], datetime.time.max)
        args += ["--until-time", str(int(end.timestamp()))]
    return args
