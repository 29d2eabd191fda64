#include "line_origins.h"

#include <cstring>
#include <optional>
#include <unordered_map>

#include "commit_diffs.h"
#include "progress.h"
#include "text.h"

namespace dw {

namespace {

constexpr int kOutside = -1;  // written before the window, or by a merge
constexpr size_t kRecentVersions = 3;

struct Line {
  int origin;
  bool followed;
};
using Lines = std::vector<Line>;

struct UnitState {
  std::optional<git_oid> oid;  // the version `lines` describes; none when the file does not exist
  Lines lines;
  std::vector<std::pair<git_oid, Lines>> recent;  // other recent versions, for histories with merges
};

// Replaces each spot's old lines by the lines fresh(j) gives for the j-th added line.
template <typename Fresh>
Lines apply_spots(const Lines& old, const std::vector<Hunk>& spots, int new_count, Fresh&& fresh) {
  Lines out;
  out.reserve(new_count);
  int pos = 0, j = 0;
  int old_size = static_cast<int>(old.size());
  for (const Hunk& s : spots) {
    for (; pos < s.old_start && pos < old_size; ++pos) out.push_back(old[pos]);
    for (int k = 0; k < s.new_count; ++k) out.push_back(fresh(j++));
    pos = s.old_start + s.old_count;
  }
  for (; pos < old_size; ++pos) out.push_back(old[pos]);
  out.resize(new_count, Line{kOutside, false});  // only when the tracked version was off
  return out;
}

const Lines* recent_version(const UnitState& s, const git_oid& oid) {
  if (s.oid && git_oid_equal(&*s.oid, &oid)) return &s.lines;
  for (const auto& [o, lines] : s.recent)
    if (git_oid_equal(&o, &oid)) return &lines;
  return nullptr;
}

// The lines of the version a change starts from.
Lines lines_before(git_repository* repo, const UnitState& s, const FileChange& f) {
  if (!f.has_old) return {};
  if (const Lines* known = recent_version(s, f.old_oid)) return *known;
  if (!s.oid) return Lines(f.old_lines, Line{kOutside, false});
  // A merge wrote the version this commit starts from: carry over what it kept.
  FileChange bridge;
  bridge.path = f.path;
  bridge.has_old = bridge.has_new = true;
  bridge.old_oid = *s.oid;
  bridge.new_oid = f.old_oid;
  diff_blobs(repo, bridge);
  if (bridge.binary) return Lines(f.old_lines, Line{kOutside, false});
  return apply_spots(s.lines, bridge.spots, bridge.new_lines, [](int) { return Line{kOutside, false}; });
}

OriginRuns runs_of(const Lines& lines) {
  OriginRuns runs;
  for (const Line& l : lines) {
    int o = l.origin < 0 ? 0 : l.origin;  // outside the window reads as the window's first commit
    if (!runs.empty() && runs.back().first == o) ++runs.back().second;
    else runs.emplace_back(o, 1);
  }
  return runs;
}

void remember(UnitState& s, const FileChange& f, Lines lines) {
  if (s.oid) {
    s.recent.insert(s.recent.begin(), {*s.oid, std::move(s.lines)});
    if (s.recent.size() > kRecentVersions) s.recent.pop_back();
  }
  s.lines = std::move(lines);
  s.oid = f.has_new ? std::optional(f.new_oid) : std::nullopt;
}

struct CommitPass {
  git_repository* repo;
  UnitTable& table;
  std::vector<UnitState>& state;
  LineTally& tally;
  int c;

  void run() {
    auto& changes = table.commit_changes[c];
    std::vector<Lines> before;
    std::unordered_map<uint64_t, std::vector<Line>> deleted;  // by content key
    for (UnitChange& ch : changes) {
      before.push_back(lines_before(repo, state[ch.unit], *ch.file));
      pool_deleted(before.back(), *ch.file, deleted);
    }
    for (size_t i = 0; i < changes.size(); ++i) {
      UnitChange& ch = changes[i];
      const FileChange& f = *ch.file;
      bool code = is_code(table.units[ch.unit].category);
      Lines after = apply_spots(before[i], f.spots, f.has_new ? f.new_lines : 0, [&](int j) {
        uint64_t key = f.added_keys[j];
        auto it = deleted.find(key);
        if (it != deleted.end() && !it->second.empty()) {
          Line moved = it->second.back();
          it->second.pop_back();
          return moved;
        }
        bool followed = code && key != kBlankLine;
        tally.added_by_commit[c] += followed;
        return Line{c, followed};
      });
      ch.origin = runs_of(after);
      remember(state[ch.unit], f, std::move(after));
    }
    for (auto& [key, lines] : deleted)
      for (const Line& l : lines)
        if (l.followed && l.origin >= 0) ++tally.rewritten_by[l.origin][c];
  }

  static void pool_deleted(const Lines& old, const FileChange& f,
                           std::unordered_map<uint64_t, std::vector<Line>>& deleted) {
    size_t j = 0;
    for (const Hunk& s : f.spots)
      for (int k = 0; k < s.old_count; ++k, ++j) {
        size_t pos = static_cast<size_t>(s.old_start + k);
        Line l = pos < old.size() ? old[pos] : Line{kOutside, false};
        if (j < f.deleted_keys.size()) deleted[f.deleted_keys[j]].push_back(l);
      }
  }
};

}  // namespace

LineTally follow_lines(git_repository* repo, UnitTable& table, int stage, int stages) {
  int n = static_cast<int>(table.commit_changes.size());
  LineTally tally;
  tally.added_by_commit.assign(n, 0);
  tally.rewritten_by.resize(n);
  tally.surviving.assign(n, 0);
  std::vector<UnitState> state(table.units.size());
  Stage progress(stage, stages, "lines", n);
  for (int c = 0; c < n; ++c) {
    CommitPass{repo, table, state, tally, c}.run();
    progress.advance();
  }
  progress.finish();
  for (const UnitState& s : state)
    for (const Line& l : s.lines)
      if (l.followed && l.origin >= 0) ++tally.surviving[l.origin];
  return tally;
}

}  // namespace dw
