"""Every rule a measurement document and its code snapshot files keep. problems() lists what is broken;
an empty list means the files are valid. Run as a script: check_document.py measurement.json [code-dir]."""

import json
import math
import os
import re
import sys

TOP_KEYS = ["repo", "units", "areas", "commits", "signature", "complexity", "complexity_as_changes",
            "validation", "quality", "correction", "engine_version"]
TAIL_AREAS = [("tests", "#5a9a5c", 135, 10, 1, 1.9), ("docs", "#c9932e", 162, 12, 1, 1.7),
              ("tooling", "#8c6f58", 186, 8, 1, 1.4)]
FURTHER_COLORS = ["#2f6f9f", "#7d5fb8", "#4f9c8a", "#5c8fb0", "#8a6fa0"]
TIME = re.compile(r"^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d([+-]\d\d:\d\d|Z)$")
CATEGORY = {"tests": "tests", "docs": "docs", "tooling": "tooling"}


def is_int(v):
    return isinstance(v, int) and not isinstance(v, bool)


def is_num(v):
    return isinstance(v, (int, float)) and not isinstance(v, bool)


def decimals_at_most(v, places):
    return is_num(v) and abs(round(v, places) - v) < 1e-9


def epoch_of(t):
    from datetime import datetime
    return datetime.fromisoformat(t.replace("Z", "+00:00")).timestamp()


class Checker:
    def __init__(self):
        self.found = []

    def expect(self, ok, what):
        if not ok:
            self.found.append(what)
        return ok

    # --- document -------------------------------------------------------------------------------
    def document(self, doc):
        e = self.expect
        if not e(isinstance(doc, dict) and list(doc.keys()) == TOP_KEYS, f"top-level keys {list(doc)}"):
            return
        e(isinstance(doc["repo"], str), "repo is a string")
        e(isinstance(doc["engine_version"], str) and doc["engine_version"] != "", "engine_version is a text")
        for key in ("signature", "correction", "quality", "validation"):
            e(bool(doc[key]), f"{key} is present")
        e(doc["complexity_as_changes"] is True, "complexity_as_changes is true")
        area_names = self.areas(doc["areas"])
        units, commits = doc["units"], doc["commits"]
        e(len(commits) >= 1, "at least one commit")
        ids = [u.get("id") for u in units]
        e(len(set(ids)) == len(ids), "unit ids are unique")
        for u in units:
            e(list(u.keys()) == ["id", "area"] and u["area"] in area_names, f"unit {u}")
        area_of = [u["area"] for u in units]
        lines_after = self.commits(commits, area_of, area_names[0])
        self.complexity(doc["complexity"], len(commits), len(units), lines_after)
        self.signature(doc["signature"], commits)
        self.correction(doc["correction"], commits)
        self.validation(doc["validation"], doc["repo"], len(commits))
        self.quality(doc["quality"])

    def areas(self, areas):
        e = self.expect
        names = [a.get("name") for a in areas]
        if not e(len(areas) >= 4 and names[-3:] == ["tests", "docs", "tooling"], f"areas {names}"):
            return names
        e(len(set(names)) == len(names), "area names are unique")
        first = areas[0]
        e((first["color"], first["r"], first["jitter"], first["heads"], first["L"]) == ("#3a8ea0", 58, 22, 2, 2.4),
          f"main area {first}")
        for i, a in enumerate(areas[1:-3]):
            e((a["color"], a["r"], a["jitter"], a["heads"], a["L"]) == (FURTHER_COLORS[i], 100, 12, 2, 2.2),
              f"further area {a}")
        for a, (name, color, r, jitter, heads, L) in zip(areas[-3:], TAIL_AREAS):
            e((a["name"], a["color"], a["r"], a["jitter"], a["heads"], a["L"]) == (name, color, r, jitter, heads, L),
              f"area {a}")
        for a in areas:
            e(list(a.keys()) == ["name", "label", "color", "r", "jitter", "heads", "L"] and a["label"] == a["name"]
              and re.fullmatch(r"#[0-9a-f]{6}", a["color"]), f"area fields {a}")
        return names

    def commits(self, commits, area_of, main_area):
        """Checks every commit; answers each unit's line count after each commit."""
        e = self.expect
        keys = ["h", "t", "s", "kind", "files", "add", "del", "cos", "hunks", "young", "tc", "msg", "gap", "changes"]
        first_change, next_unit, lines, history = {}, 0, {}, []
        for i, c in enumerate(commits):
            if not e(list(c.keys()) == keys, f"commit {i} keys {list(c)}"):
                history.append(dict(lines))
                continue
            e(re.fullmatch(r"[0-9a-f]{7,40}", c["h"]), f"commit {i} h")
            e(TIME.match(c["t"]), f"commit {i} t {c['t']}")
            e(isinstance(c["s"], str) and "\n" not in c["s"], f"commit {i} s")
            changes = c["changes"]
            seen = set()
            per_cat = {"core": 0, "tests": 0, "docs": 0, "tooling": 0}
            young = 0
            for ch in changes:
                if not e(isinstance(ch, list) and len(ch) == 4 and all(is_int(v) and v >= 0 for v in ch),
                         f"commit {i} change {ch}"):
                    continue
                u, add, dele, after = ch
                e(u < len(area_of), f"commit {i} unit {u} in range")
                e(u not in seen, f"commit {i} lists unit {u} once")
                seen.add(u)
                if u not in first_change:
                    e(u == next_unit, f"unit {u} numbered in first-change order (expected {next_unit})")
                    first_change[u] = i
                    next_unit = max(next_unit, u + 1)
                lines[u] = after
                if u < len(area_of):
                    per_cat[CATEGORY.get(area_of[u], "core")] += add + dele
                if i - first_change[u] <= 10:
                    young += dele
            e(c["files"] == len(changes), f"commit {i} files")
            e(c["add"] == sum(ch[1] for ch in changes), f"commit {i} add")
            e(c["del"] == sum(ch[2] for ch in changes), f"commit {i} del")
            e(is_int(c["cos"]) and 0 <= c["cos"] <= c["add"] + c["del"], f"commit {i} cos")
            e(is_int(c["hunks"]) and c["hunks"] >= 0, f"commit {i} hunks")
            e(is_int(c["young"]) and c["young"] == young and young <= c["del"], f"commit {i} young")
            cats = {CATEGORY.get(area_of[ch[0]], "core") for ch in changes if ch[0] < len(area_of)}
            e(c["tc"] == int("core" in cats and "tests" in cats), f"commit {i} tc")
            e(is_int(c["msg"]) and c["msg"] >= 0, f"commit {i} msg")
            kind = "tooling" if not changes else max(per_cat, key=lambda k: per_cat[k])
            e(c["kind"] == kind, f"commit {i} kind {c['kind']} (expected {kind})")
            if i == 0:
                e(c["gap"] is None, "first gap is null")
            elif e(is_num(c["gap"]), f"commit {i} gap"):
                minutes = (epoch_of(c["t"]) - epoch_of(commits[i - 1]["t"])) / 60
                e(abs(minutes - c["gap"]) <= 0.006, f"commit {i} gap {c['gap']} vs {minutes}")
            history.append(dict(lines))
        e(next_unit == len(area_of), "every unit is listed in some commit's changes")
        return history

    def complexity(self, entries, n, unit_count, lines_after):
        e = self.expect
        if not e(isinstance(entries, list) and len(entries) == n, "one complexity entry per commit"):
            return
        snap = {}
        self.snapshots = []
        for i, entry in enumerate(entries):
            for key, value in entry.items():
                e(key.isdigit() and int(key) < unit_count, f"complexity {i} unit {key}")
                if value is None:
                    e(key in snap, f"complexity {i} removes {key} that is not there")
                    snap.pop(key, None)
                else:
                    valid = (isinstance(value, list) and len(value) == 3 and is_int(value[0])
                             and decimals_at_most(value[1], 1) and is_int(value[2]))
                    e(valid and (key not in snap or snap[key] != value), f"complexity {i} {key} {value}")
                    snap[key] = value
            for key in snap:
                e(lines_after[i].get(int(key), 0) > 0, f"complexity {i}: unit {key} has an entry without lines")
            self.snapshots.append(dict(snap))

    def signature(self, s, commits):
        e = self.expect
        n = len(commits)
        e(s["n"] == n, "signature n")
        e(len(s["hours"]) == 24 and sum(s["hours"]) == n, "hours sum to n")
        for key, places in [("gap_under10", 2), ("daytime", 2), ("weekend", 2), ("tests_with_code", 2),
                            ("cosmetic", 3), ("cosmetic_commits", 2), ("young_churn", 2), ("body_share", 2),
                            ("dormant_share", 2), ("touch_rate_median", 2), ("hour_entropy", 2)]:
            e(decimals_at_most(s[key], places) and 0 <= s[key] <= 1, f"signature {key} {s[key]}")
        for key, places in [("gap_median", 1), ("gap_p90", 1), ("gap_cv", 2), ("hunks_per_file", 2)]:
            e(decimals_at_most(s[key], places), f"signature {key} {s[key]}")
        e(is_int(s["days"]) and is_int(s["size_p90"]), "signature integers")

    def correction(self, c, commits):
        e = self.expect
        n = len(commits)
        added, rewritten = c["added_by_commit"], c["rewritten_by"]
        if not e(len(added) == n and len(rewritten) == n, "correction lists have one entry per commit"):
            return
        for i, a in enumerate(added):
            e(is_int(a) and 0 <= a <= commits[i]["add"], f"added_by_commit {i}")
            later = [p[0] for p in rewritten[i]]
            e(later == sorted(set(later)) and all(i < j < n for j in later), f"rewritten_by {i} commits")
            e(all(p[1] > 0 for p in rewritten[i]), f"rewritten_by {i} counts")
        e(c["lines_added"] == sum(added), "lines_added is the sum")
        e(c["lines_later_rewritten"] == sum(p[1] for lst in rewritten for p in lst), "lines_later_rewritten")
        for key in ("rewrite_rate", "rewritten_within_5", "rewritten_within_20", "commits_over_half_rewritten"):
            e(decimals_at_most(c[key], 3), f"correction {key}")

    def validation(self, v, repo, n):
        e = self.expect
        e(v["repo"] == repo and v["N"] == n, "validation repo and N")
        for g in ("co", "solo"):
            if v[g] is not None:
                e(list(v[g].keys()) == ["commits", "lines_added", "survival_pooled", "survival_mean_per_commit",
                                        "median_survival", "loss_per_commit_exposure", "mean_age",
                                        "fix_commits_per_100_file_commits"], f"validation {g} keys")
                e(0 <= v[g]["survival_pooled"] <= 1, f"validation {g} survival")
        e(v["test_commits_with_code"] is None or 0 <= v["test_commits_with_code"] <= 1, "test_commits_with_code")

    def quality(self, q):
        keys = ["repo", "language", "languages", "files", "sloc", "fns", "cc_median", "cc_p90", "cc_max",
                "fnlen_median", "fnlen_p90", "fn_over_50", "depth_median", "depth_p90", "file_lines_median",
                "file_lines_p90", "comment_ratio", "unwrap_per_kloc", "clone_per_kloc", "dup_6line"]
        self.expect(list(q.keys()) == keys, f"quality keys {list(q)}")
        self.expect((q["unwrap_per_kloc"] is None) == (q["clone_per_kloc"] is None), "clone_per_kloc null with unwrap")

    # --- code snapshot files ----------------------------------------------------------------------
    def code_files(self, doc, code_dir):
        for u, unit in enumerate(doc["units"]):
            path = os.path.join(code_dir, f"{u}.json")
            if not self.expect(os.path.isfile(path), f"code file {u}"):
                continue
            with open(path, encoding="utf-8") as f:
                self.code_file(json.load(f), u, unit["id"], doc)

    def code_file(self, data, u, unit_id, doc):
        e = self.expect
        e(list(data.keys()) == ["path", "snaps"] and data["path"] == unit_id, f"code {u} path")
        ks = [i for i, c in enumerate(doc["commits"]) if any(ch[0] == u for ch in c["changes"])]
        e([s["k"] for s in data["snaps"]] == ks, f"code {u} k values")
        lines = None
        for s in data["snaps"]:
            k = s["k"]
            keys = list(s.keys())
            line_count = next(ch[3] for ch in doc["commits"][k]["changes"] if ch[0] == u)
            if keys in (["k", "gone"], ["k", "skipped"]):
                lines = None
                continue
            if keys == ["k", "lines", "origin", "added", "removed", "fns"]:
                lines = list(s["lines"])
            elif e(keys == ["k", "edit", "origin", "added", "removed", "fns"] and lines is not None,
                   f"code {u} snapshot {k} kind {keys}"):
                prev_end = 0
                for start, end, new in s["edit"]:
                    e(prev_end <= start <= end <= len(lines), f"code {u} snapshot {k} edit order")
                    prev_end = end
                for start, end, new in reversed(s["edit"]):
                    lines[start:end] = new
            else:
                lines = None
                continue
            n = len(lines)
            e(n == line_count, f"code {u} snapshot {k}: {n} lines, document says {line_count}")
            e(sum(c for _, c in s["origin"]) == n and all(0 <= o <= k and c > 0 for o, c in s["origin"]),
              f"code {u} snapshot {k} origin")
            e(s["added"] == sorted(set(s["added"])) and all(1 <= a <= n for a in s["added"]), f"code {u} {k} added")
            afters = [b["after"] for b in s["removed"]]
            e(afters == sorted(set(afters)) and all(0 <= a <= n for a in afters), f"code {u} {k} removed")
            for fn in s["fns"]:
                e(len(fn) == 4 and isinstance(fn[0], str) and 1 <= fn[1] <= fn[2] <= max(n, 1) and fn[3] >= 1,
                  f"code {u} {k} fn {fn}")
            self.agreement(s["fns"], self.snapshots[k].get(str(u)) if hasattr(self, "snapshots") else None, u, k)

    def agreement(self, fns, triple, u, k):
        if not fns:
            self.expect(triple in (None, [0, 0, 0]), f"code {u} {k}: no functions but complexity {triple}")
            return
        peak = max(f[3] for f in fns)
        mean = math.floor(sum(f[3] for f in fns) / len(fns) * 10 + 0.5) / 10
        long_ = sum(1 for f in fns if f[2] - f[1] + 1 > 50)
        self.expect(triple is not None and triple[0] == peak and abs(triple[1] - mean) < 1e-9 and triple[2] == long_,
                    f"code {u} {k}: complexity {triple} vs fns [{peak}, {mean}, {long_}]")


def problems(doc, code_dir=None):
    c = Checker()
    try:
        c.document(doc)
        if code_dir:
            c.code_files(doc, code_dir)
    except (KeyError, TypeError, IndexError, ValueError, StopIteration) as err:
        c.found.append(f"malformed: {type(err).__name__} {err}")
    return c.found


if __name__ == "__main__":
    with open(sys.argv[1], encoding="utf-8") as f:
        found = problems(json.load(f), sys.argv[2] if len(sys.argv) > 2 else None)
    print("\n".join(found) or "valid")
    sys.exit(1 if found else 0)
