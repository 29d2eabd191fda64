"""A four-commit repository whose every figure is worked out by hand: commit fields, signature,
complexity, correction, validation, quality and the code snapshot files."""

import unittest

from engine_harness import EngineCase

APP_0 = 'def greet(name):\n    if name:\n        return "hi " + name\n    return "hi"\n'
APP_1 = APP_0.replace('"hi " + name', '"hello " + name')
APP_2 = APP_1.replace('    return "hi"\n', '    return "hi"  \n')  # white space only
TEST = 'from src.app import greet\ndef test_greet():\n    assert greet("a") == "hello a"\n'


class ExactValues(EngineCase):
    @classmethod
    def build(cls, repo):
        return [
            repo.commit({"src/app.py": APP_0, "README.md": "# App\nA tiny app.\n"}, "Start app",
                        "2024-03-05T10:00:00+05:45"),
            repo.commit({"src/app.py": APP_1, "tests/test_app.py": TEST}, "Add test\n\nBody text here.",
                        "2024-03-05T10:07:30+05:45"),
            repo.commit({"src/app.py": APP_2, "README.md": None}, "Tidy whitespace", "2024-03-09T23:30:00Z"),
            repo.commit({"src/app.py": "from src.util import greet\n", "src/util.py": APP_2},
                        "Fix import layout: move greet", "2024-03-10T09:00:00-05:00"),
        ]

    def setUp(self):
        super().setUp()
        repo = self.repo("exact")
        self.hashes = self.build(repo)
        self.doc, self.code = self.measure(repo.path)

    def test_units_areas_and_commits(self):
        d = self.doc
        self.assertEqual(d["repo"], "exact")
        self.assertEqual(d["units"], [{"id": "README.md", "area": "docs"}, {"id": "src/app.py", "area": "core"},
                                      {"id": "tests/test_app.py", "area": "tests"}, {"id": "src/util.py", "area": "core"}])
        self.assertEqual([a["name"] for a in d["areas"]], ["core", "tests", "docs", "tooling"])
        fields = ["t", "s", "kind", "files", "add", "del", "cos", "hunks", "young", "tc", "msg", "gap", "changes"]
        expected = [
            ["2024-03-05T10:00:00+05:45", "Start app", "core", 2, 6, 0, 0, 2, 0, 0, 0, None, [[0, 2, 0, 2], [1, 4, 0, 4]]],
            ["2024-03-05T10:07:30+05:45", "Add test", "tests", 2, 4, 1, 0, 2, 1, 1, 15, 7.5, [[1, 1, 1, 4], [2, 3, 0, 3]]],
            ["2024-03-09T23:30:00+00:00", "Tidy whitespace", "core", 2, 1, 3, 2, 2, 3, 0, 0, 6907.5,
             [[0, 0, 2, 0], [1, 1, 1, 4]]],
            ["2024-03-10T09:00:00-05:00", "Fix import layout: move greet", "core", 2, 5, 4, 0, 2, 4, 0, 0, 870,
             [[1, 1, 4, 1], [3, 4, 0, 4]]],
        ]
        for commit, full_hash, want in zip(d["commits"], self.hashes, expected):
            self.assertEqual(commit["h"], full_hash[:7])
            self.assertEqual([commit[f] for f in fields], want)

    def test_signature(self):
        s = self.doc["signature"]
        hours = [0] * 24
        hours[9], hours[10], hours[23] = 1, 2, 1
        self.assertEqual(s, {
            "n": 4, "days": 6, "gap_median": 870, "gap_p90": 6907.5, "gap_under10": 0.33, "gap_cv": 0.47,
            "hours": hours, "daytime": 0.75, "hour_entropy": 0.33, "weekend": 0.5, "size_median": 5.5, "size_p90": 9,
            "files_median": 2, "tests_with_code": 0.25, "cosmetic": 0.083, "cosmetic_commits": 0, "young_churn": 1,
            "hunks_per_file": 1, "subject_median": 12, "body_share": 0.25, "body_median": 15, "dormant_share": 0,
            "touch_rate_median": 0.05})

    def test_complexity_correction_validation_quality(self):
        d = self.doc
        self.assertEqual(d["complexity"], [{"1": [2, 2, 0]}, {"2": [1, 1, 0]}, {}, {"1": [0, 0, 0], "3": [2, 2, 0]}])
        self.assertEqual(d["correction"], {
            "repo": "exact", "lines_added": 6, "lines_later_rewritten": 1, "rewrite_rate": 0.167,
            "median_survival_commits": 1, "rewritten_within_5": 1, "rewritten_within_20": 1,
            "commits_over_half_rewritten": 0, "self_correction_lag_median": 1, "added_by_commit": [4, 1, 0, 1],
            "rewritten_by": [[[1, 1]], [], [], []]})
        self.assertEqual(d["validation"], {
            "repo": "exact", "N": 4,
            "co": {"commits": 1, "lines_added": 1, "survival_pooled": 1, "survival_mean_per_commit": 1,
                   "median_survival": 1, "loss_per_commit_exposure": 0, "mean_age": 2,
                   "fix_commits_per_100_file_commits": 50},
            "solo": {"commits": 1, "lines_added": 4, "survival_pooled": 0.75, "survival_mean_per_commit": 0.75,
                     "median_survival": 0.75, "loss_per_commit_exposure": 0.0833, "mean_age": 3,
                     "fix_commits_per_100_file_commits": 25},
            "test_commits": 1, "test_commits_with_code": 1})
        self.assertEqual(d["quality"], {
            "repo": "exact", "language": "python", "languages": {"python": 5}, "files": 2, "sloc": 5, "fns": 1,
            "cc_median": 2, "cc_p90": 2, "cc_max": 2, "fnlen_median": 4, "fnlen_p90": 4, "fn_over_50": 0,
            "depth_median": 1, "depth_p90": 1, "file_lines_median": 2.5, "file_lines_p90": 4, "comment_ratio": 0,
            "unwrap_per_kloc": None, "clone_per_kloc": None, "dup_6line": 0})

    def test_code_snapshots_follow_content(self):
        old = APP_0.splitlines()
        self.assertEqual(self.code_file(self.code, 1), {"path": "src/app.py", "snaps": [
            {"k": 0, "lines": old, "origin": [[0, 4]], "added": [1, 2, 3, 4], "removed": [],
             "fns": [["greet", 1, 4, 2]]},
            {"k": 1, "edit": [[2, 3, ['        return "hello " + name']]], "origin": [[0, 2], [1, 1], [0, 1]],
             "added": [3], "removed": [{"after": 2, "lines": ['        return "hi " + name']}],
             "fns": [["greet", 1, 4, 2]]},
            # a white-space change keeps the line's origin: the same content was deleted and added
            {"k": 2, "edit": [[3, 4, ['    return "hi"  ']]], "origin": [[0, 2], [1, 1], [0, 1]], "added": [4],
             "removed": [{"after": 3, "lines": ['    return "hi"']}], "fns": [["greet", 1, 4, 2]]},
            {"k": 3, "edit": [[0, 4, ["from src.util import greet"]]], "origin": [[3, 1]], "added": [1],
             "removed": [{"after": 0, "lines": APP_2.splitlines()}], "fns": []},
        ]})
        self.assertEqual(self.code_file(self.code, 0)["snaps"][1], {"k": 2, "gone": True})
        moved = self.code_file(self.code, 3)["snaps"]
        self.assertEqual(moved, [{"k": 3, "lines": APP_2.splitlines(), "origin": [[0, 2], [1, 1], [0, 1]],
                                  "added": [1, 2, 3, 4], "removed": [], "fns": [["greet", 1, 4, 2]]}])

    def test_progress_lines(self):
        import re
        stages = [l for l in self.stdout.splitlines() if re.match(r"^\[\d/\d\] \S+ (\d+)/(\d+)$", l)]
        self.assertEqual(stages[-1], "[5/5] report 1/1")
        self.assertIn("[2/5] diffs 4/4", stages)


if __name__ == "__main__":
    unittest.main()
