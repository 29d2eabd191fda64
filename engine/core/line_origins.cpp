#include "line_origins.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <unordered_map>

#include "progress.h"
#include "text.h"

namespace dw {

namespace {

constexpr int kOutside = -1;  // written before the window, or by a merge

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

// The lines of the version a change starts from.
Lines lines_before(const UnitState& s, const FileChange& f) {
  if (!f.has_old) return Lines();
  if (const Lines* known = recent_version(s, f.old_oid)) return *known;
  if (!s.oid || !f.origin_bridge) return Lines(f.old_lines, Line{kOutside, false});
  // A merge wrote the version this commit starts from: carry over what it kept.
  const OriginBridge& b = *f.origin_bridge;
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
  UnitTable& table;
  std::vector<UnitState>& state;
  LineTally& tally;
  int c;

  void run() {
    auto& changes = table.commit_changes[c];
    std::vector<Lines> before;
    std::unordered_map<uint64_t, std::vector<Line>> deleted;  // by content key
    for (size_t i = 0; i < changes.size(); ++i) {
      const UnitChange& ch = changes[i];
      before.push_back(lines_before(state[ch.unit], *ch.file));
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

LineTally follow_lines(UnitTable& table, int stage, int stages) {
  int n = static_cast<int>(table.commit_changes.size());
  LineTally tally;
  tally.added_by_commit.assign(n, 0);
  tally.rewritten_by.resize(n);
  tally.surviving.assign(n, 0);
  std::vector<UnitState> state(table.units.size());
  Stage progress(stage, stages, "lines", n);
  for (int c = 0; c < n; ++c) {
    CommitPass{table, state, tally, c}.run();
    progress.advance();
  }
  progress.finish();
  for (const UnitState& s : state)
    for (const Run& r : s.lines.runs)
      if (r.line.followed && r.line.origin >= 0) tally.surviving[r.line.origin] += r.count;
  return tally;
}

}  // namespace dw
