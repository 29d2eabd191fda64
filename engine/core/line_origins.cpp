#include "line_origins.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <unordered_map>

#include "commit_diffs.h"
#include "git_handles.h"
#include "parallel.h"
#include "progress.h"
#include "text.h"

namespace dw {

namespace {

constexpr int kOutside = -1;  // written before the window, or by a merge
constexpr size_t kRecentVersions = 3;

struct Line {
  int origin;
  bool followed;
  bool operator==(const Line&) const = default;
};

// A version's lines, run-length: a file's history then costs per version what its runs and the edit
// cost, not what its length does.
struct Run {
  Line line;
  int count;
};

struct Lines {
  std::vector<Run> runs;
  int size = 0;

  Lines() = default;
  Lines(int n, Line l) { push(l, n); }
  void push(Line l, int n = 1) {
    if (n <= 0) return;
    if (!runs.empty() && runs.back().line == l) runs.back().count += n;
    else runs.push_back({l, n});
    size += n;
  }
};

// Reads a version's lines front to back: copies stretches, or hands out lines one by one.
class LineCursor {
 public:
  explicit LineCursor(const Lines& lines) : lines_(lines) {}
  int position() const { return pos_; }
  // Moves to `to` (not before the position), copying what it passes into `out` when given.
  void advance(int to, Lines* out) {
    while (pos_ < to && run_ < lines_.runs.size()) {
      const Run& r = lines_.runs[run_];
      int take = std::min(r.count - within_, to - pos_);
      if (out) out->push(r.line, take);
      pos_ += take;
      within_ += take;
      if (within_ == r.count) ++run_, within_ = 0;
    }
    if (pos_ < to) pos_ = to;  // past the end: positions the tracked version lacks
  }
  // The line at the position, or an outside one past the end.
  Line at() const { return run_ < lines_.runs.size() ? lines_.runs[run_].line : Line{kOutside, false}; }
  void copy_rest(Lines& out) { advance(lines_.size, &out); }

 private:
  const Lines& lines_;
  size_t run_ = 0;
  int within_ = 0, pos_ = 0;
};

struct UnitState {
  std::optional<git_oid> oid;  // the version `lines` describes; none when the file does not exist
  Lines lines;
  std::vector<std::pair<git_oid, Lines>> recent;  // other recent versions, for histories with merges
};

// Replaces each spot's old lines by the lines fresh(j) gives for the j-th added line.
template <typename Fresh>
Lines apply_spots(const Lines& old, const std::vector<Hunk>& spots, int new_count, Fresh&& fresh) {
  Lines out;
  LineCursor cursor(old);
  int j = 0;
  for (const Hunk& s : spots) {
    if (s.old_start > cursor.position()) cursor.advance(s.old_start, &out);
    for (int k = 0; k < s.new_count; ++k) out.push(fresh(j++));
    cursor.advance(s.old_start + s.old_count, nullptr);
  }
  cursor.copy_rest(out);
  // Only when the tracked version was off: cut or fill to the new length.
  if (out.size > new_count) {
    Lines cut;
    LineCursor(out).advance(new_count, &cut);
    return cut;
  }
  out.push(Line{kOutside, false}, new_count - out.size);
  return out;
}

const Lines* recent_version(const UnitState& s, const git_oid& oid) {
  if (s.oid && git_oid_equal(&*s.oid, &oid)) return &s.lines;
  for (const auto& [o, lines] : s.recent)
    if (git_oid_equal(&o, &oid)) return &lines;
  return nullptr;
}

// A diff from the unit's last version to the version a change starts from, which a merge wrote.
struct Bridge {
  std::vector<Hunk> spots;
  int new_lines = 0;
  bool binary = false;
};

// Bridges by commit and change. Which changes need one depends only on the window's order (the versions
// a unit passes through), so they are all diffed ahead, on every core, before the pass in commit order.
using Bridges = std::vector<std::vector<std::optional<Bridge>>>;

Bridges make_bridges(const std::string& repo_path, const UnitTable& table) {
  struct Wanted {
    UnitChangeRef at;
    git_oid from;
  };
  std::vector<Wanted> wanted;
  for (const Unit& unit : table.units) {
    std::optional<git_oid> now;
    std::vector<git_oid> recent;  // as UnitState keeps them
    for (const UnitChangeRef& ref : unit.changes) {
      const FileChange& f = *table.commit_changes[ref.commit][ref.index].file;
      auto same = [&](const git_oid& o) { return git_oid_equal(&o, &f.old_oid); };
      bool known = (now && same(*now)) || std::any_of(recent.begin(), recent.end(), same);
      if (f.has_old && !known && now) wanted.push_back({ref, *now});
      if (now) {
        recent.insert(recent.begin(), *now);
        if (recent.size() > kRecentVersions) recent.pop_back();
      }
      now = f.has_new ? std::optional(f.new_oid) : std::nullopt;
    }
  }
  Bridges out(table.commit_changes.size());
  for (const Wanted& w : wanted) out[w.at.commit].resize(table.commit_changes[w.at.commit].size());
  unsigned workers = worker_count();
  std::vector<RepoPtr> repos;
  for (unsigned i = 0; i < std::min<size_t>(workers, wanted.size()); ++i) repos.push_back(open_repository(repo_path));
  parallel_for(wanted.size(), workers, [&](size_t i, unsigned worker) {
    const FileChange& f = *table.commit_changes[wanted[i].at.commit][wanted[i].at.index].file;
    FileChange bridge;
    bridge.path = f.path;
    bridge.has_old = bridge.has_new = true;
    bridge.old_oid = wanted[i].from;
    bridge.new_oid = f.old_oid;
    diff_blobs(repos[worker].get(), bridge);
    out[wanted[i].at.commit][wanted[i].at.index] = Bridge{std::move(bridge.spots), bridge.new_lines, bridge.binary};
  });
  return out;
}

// The lines of the version a change starts from.
Lines lines_before(const UnitState& s, const FileChange& f, const std::optional<Bridge>* bridge) {
  if (!f.has_old) return Lines();
  if (const Lines* known = recent_version(s, f.old_oid)) return *known;
  if (!s.oid || !bridge || !*bridge) return Lines(f.old_lines, Line{kOutside, false});
  // A merge wrote the version this commit starts from: carry over what it kept.
  const Bridge& b = **bridge;
  if (b.binary) return Lines(f.old_lines, Line{kOutside, false});
  return apply_spots(s.lines, b.spots, b.new_lines, [](int) { return Line{kOutside, false}; });
}

OriginRuns runs_of(const Lines& lines) {
  OriginRuns runs;
  for (const Run& r : lines.runs) {
    int o = r.line.origin < 0 ? 0 : r.line.origin;  // outside the window reads as the window's first commit
    if (!runs.empty() && runs.back().first == o) runs.back().second += r.count;
    else runs.emplace_back(o, r.count);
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
  const Bridges& bridges;
  UnitTable& table;
  std::vector<UnitState>& state;
  LineTally& tally;
  int c;

  void run() {
    auto& changes = table.commit_changes[c];
    std::vector<Lines> before;
    std::unordered_map<uint64_t, std::vector<Line>> deleted;  // by content key
    const auto& bridged = bridges[c];
    for (size_t i = 0; i < changes.size(); ++i) {
      const UnitChange& ch = changes[i];
      before.push_back(lines_before(state[ch.unit], *ch.file, i < bridged.size() ? &bridged[i] : nullptr));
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
    LineCursor cursor(old);
    for (const Hunk& s : f.spots)
      for (int k = 0; k < s.old_count; ++k, ++j) {
        cursor.advance(s.old_start + k, nullptr);
        if (j < f.deleted_keys.size()) deleted[f.deleted_keys[j]].push_back(cursor.at());
      }
  }
};

}  // namespace

LineTally follow_lines(const std::string& repo_path, UnitTable& table, int stage, int stages) {
  int n = static_cast<int>(table.commit_changes.size());
  LineTally tally;
  tally.added_by_commit.assign(n, 0);
  tally.rewritten_by.resize(n);
  tally.surviving.assign(n, 0);
  std::vector<UnitState> state(table.units.size());
  Stage progress(stage, stages, "lines", n);
  Bridges bridges = make_bridges(repo_path, table);
  for (int c = 0; c < n; ++c) {
    CommitPass{bridges, table, state, tally, c}.run();
    bridges[c] = {};
    progress.advance();
  }
  progress.finish();
  for (const UnitState& s : state)
    for (const Run& r : s.lines.runs)
      if (r.line.followed && r.line.origin >= 0) tally.surviving[r.line.origin] += r.count;
  return tally;
}

}  // namespace dw
