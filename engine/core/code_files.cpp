#include "code_files.h"

#include <atomic>
#include <cmath>
#include <nlohmann/json.hpp>

#include "file_versions.h"
#include "git_handles.h"
#include "json_text.h"
#include "line_diff.h"
#include "parallel.h"
#include "progress.h"
#include "text.h"

namespace dw {

using ojson = nlohmann::ordered_json;

Triple triple_of(const std::vector<Function>& functions) { return seen_triple(functions_seen(functions)); }

Triple seen_triple(const FunctionsSeen& seen) {
  Triple t;
  if (seen.count == 0) return t;
  t.peak = seen.peak;
  t.long_functions = seen.long_functions;
  t.mean = std::round(double(seen.complexity_sum) / double(seen.count) * 10.0) / 10.0;
  return t;
}

FunctionsSeen functions_seen(const std::vector<Function>& functions) {
  FunctionsSeen seen;
  JsonText j;
  for (const Function& fn : functions) {
    j.raw(seen.count ? ",[" : "[").str(fn.name).raw(",").num(fn.first).raw(",").num(fn.last).raw(",").num(fn.complexity).raw("]");
    ++seen.count;
    seen.peak = std::max(seen.peak, fn.complexity);
    seen.complexity_sum += fn.complexity;
    seen.long_functions += fn.last - fn.first + 1 > kLongFunction;
  }
  seen.fns_json = std::move(j.out);
  return seen;
}

namespace {

int count_of(std::string_view text, std::string_view what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string_view::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

// The lines of a diff's added_text or deleted_text, in order.
std::vector<std::string_view> diff_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  for (size_t start = 0, end; start < text.size(); start = end + 1) {
    end = text.find('\n', start);
    lines.push_back(text.substr(start, end - start));
  }
  return lines;
}

// Writes lines[next, next + count) as an array of strings and moves next past them.
void strings(JsonText& j, const std::vector<std::string_view>& lines, size_t& next, size_t count) {
  j.raw("[");
  for (size_t i = 0; i < count && next < lines.size(); ++i) {
    if (i) j.raw(",");
    j.str(lines[next++]);
  }
  j.raw("]");
}

class UnitWriter {
 public:
  UnitWriter(git_repository* repo, const UnitTable& table, const Unit& unit)
      : repo_(repo), table_(table), unit_(unit) {}

  // Snapshots of changes [begin, end), each written as compact JSON and joined by commas. A run that
  // does not begin the unit goes on from the version the change before it left, as one pass would.
  std::string run(size_t begin, size_t end, std::vector<std::optional<Triple>>& triples,
                  std::optional<FinalFile>& final) {
    if (begin > 0) note_version(*change(begin - 1).file);
    JsonText text;
    for (size_t i = begin; i < end; ++i) {
      if (i > begin) text.raw(",");
      triples[i] = snapshot(unit_.changes[i].commit, change(i), text);
    }
    if (end == unit_.changes.size() && shown_ && is_code(unit_.category)) final = final_file();
    return std::move(text.out);
  }

 private:
  const UnitChange& change(size_t i) const {
    return table_.commit_changes[unit_.changes[i].commit][unit_.changes[i].index];
  }

  static bool has_lines(const FileChange& f) { return f.has_new && f.new_lines > 0 && !too_large_to_show(f); }

  // The version a change leaves, which the next snapshot edits when it changes that very version.
  void note_version(const FileChange& f) {
    shown_ = has_lines(f);
    if (shown_) shown_oid_ = f.new_oid;
    last_ = &f;
  }

  std::optional<Triple> snapshot(int k, const UnitChange& ch, JsonText& j) {
    const FileChange& f = *ch.file;
    bool continuous = shown_ && f.has_old && git_oid_equal(&shown_oid_, &f.old_oid);
    bool bridged = shown_ && !continuous;
    git_oid previous_oid = shown_oid_;
    note_version(f);
    j.raw("{\"k\":").num(k);
    if (!f.has_new || f.new_lines == 0) {
      j.raw(",\"gone\":true}");
      return std::nullopt;
    }
    if (too_large_to_show(f)) {
      j.raw(",\"skipped\":true}");
      return std::nullopt;
    }
    std::vector<std::string_view> added_lines = diff_lines(f.added_text), deleted_lines = diff_lines(f.deleted_text);
    if (continuous) {
      edit(j, f.spots, added_lines);
    } else if (bridged) {
      // The window left the branch of the previous snapshot (a merged side branch, or back from one):
      // the edit goes from that snapshot's version to this one.
      std::string text(blob_text(lookup_blob(repo_, f.new_oid).get()));
      edit(j, spots_between(previous_oid, text), split_lines(text), true);
    } else {
      std::string text(blob_text(lookup_blob(repo_, f.new_oid).get()));
      std::vector<std::string_view> lines = split_lines(text);
      size_t next = 0;
      j.raw(",\"lines\":");
      strings(j, lines, next, lines.size());
    }
    j.raw(",\"origin\":[");
    for (size_t i = 0; i < ch.origin.size(); ++i)
      j.raw(i ? ",[" : "[").num(ch.origin[i].first).raw(",").num(ch.origin[i].second).raw("]");
    j.raw("],\"added\":[");
    bool first = true;
    for (const Hunk& s : f.spots)
      for (int i = 0; i < s.new_count; ++i, first = false) j.raw(first ? "" : ",").num(s.new_start + i + 1);
    // Removed lines are shown when the version before was not too large to show.
    bool show_removed = continuous || (f.has_old && f.old_size <= kMaxShownBytes);
    j.raw("],\"removed\":[");
    size_t next_deleted = 0;
    first = true;
    for (const Hunk& s : f.spots) {
      if (s.old_count == 0 || !show_removed) {
        next_deleted += static_cast<size_t>(s.old_count);
        continue;
      }
      j.raw(first ? "{\"after\":" : ",{\"after\":").num(s.new_start).raw(",\"lines\":");
      strings(j, deleted_lines, next_deleted, s.old_count);
      j.raw("}");
      first = false;
    }
    j.raw("],\"fns\":[");
    std::optional<Triple> triple;
    if (f.functions) {
      j.raw(f.functions->fns_json);
      triple = seen_triple(*f.functions);
    }
    j.raw("]}");
    return triple;
  }

  // An edit's entries: each spot's old positions and the new lines that replace them, taken in order from
  // `lines` (the spots' added lines), or at the spots' own new positions when `at_positions`.
  static void edit(JsonText& j, const std::vector<Hunk>& spots, const std::vector<std::string_view>& lines,
                   bool at_positions = false) {
    j.raw(",\"edit\":[");
    size_t next = 0;
    for (size_t i = 0; i < spots.size(); ++i) {
      const Hunk& s = spots[i];
      j.raw(i ? ",[" : "[").num(s.old_start).raw(",").num(s.old_start + s.old_count).raw(",");
      if (at_positions) next = static_cast<size_t>(s.new_start);
      strings(j, lines, next, s.new_count);
      j.raw("]");
    }
    j.raw("]");
  }

  std::vector<Hunk> spots_between(const git_oid& from, std::string_view to) const {
    BlobPtr old_blob = lookup_blob(repo_, from);
    std::string_view old_text = blob_text(old_blob.get());
    std::vector<Hunk> spots;
    line_diff({old_text.data(), old_text.size()}, {to.data(), to.size()},
              {[&](const Hunk& spot) { spots.push_back(spot); }, [](bool, std::string_view) {}});
    return spots;
  }

  // What the quality figures need from the unit's last version.
  FinalFile final_file() const {
    std::string text(blob_text(lookup_blob(repo_, shown_oid_).get()));
    std::vector<std::string_view> lines = split_lines(text);
    const ParsedFile* parsed_ = last_->parsed ? &*last_->parsed : nullptr;
    FinalFile ff;
    ff.language = unit_.language;
    ff.lines = static_cast<int>(lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
      uint64_t key = line_key(lines[i]);
      if (key == kBlankLine) continue;
      ++ff.nonblank;
      if (parsed_ && i < parsed_->comment_only.size() && parsed_->comment_only[i]) ++ff.comment_lines;
      else ff.line_keys.push_back(key);
    }
    if (parsed_) {
      ff.parsed = true;
      ff.functions = parsed_->functions;
    }
    if (ff.language == "rust") {
      ff.unwraps = count_of(text, ".unwrap()") + count_of(text, ".expect(");
      ff.clones = count_of(text, ".clone()");
    }
    return ff;
  }

  git_repository* repo_;
  const UnitTable& table_;
  const Unit& unit_;
  bool shown_ = false;     // the last version noted has lines in its snapshot
  git_oid shown_oid_{};    // and this id
  const FileChange* last_ = nullptr;
};

}  // namespace

std::vector<UnitCode> measure_code(const std::string& repo_path, const UnitTable& table,
                                   const SnapshotFiles* files, int stage, int stages) {
  std::vector<UnitCode> out(table.units.size());
  unsigned workers = worker_count();
  std::vector<RepoPtr> repos;
  for (unsigned w = 0; w < workers; ++w) repos.push_back(open_repository(repo_path));
  Stage progress(stage, stages, "code", table.units.size());
  // A unit changed in many commits is written in runs, like its versions were read; the runs of a unit
  // are joined when its last one is done.
  struct Run {
    size_t unit, begin, end, index;  // index: among the unit's runs
  };
  std::vector<Run> runs;
  std::vector<std::vector<std::string>> pieces(table.units.size());
  std::vector<std::atomic<size_t>> left(table.units.size());
  for (size_t u = 0; u < table.units.size(); ++u) {
    size_t n = table.units[u].changes.size();
    out[u].triples.resize(n);
    for (size_t b = 0; b < n; b += kVersionsPerRun) runs.push_back({u, b, std::min(n, b + kVersionsPerRun), b / kVersionsPerRun});
    pieces[u].resize((n + kVersionsPerRun - 1) / kVersionsPerRun);
    left[u] = pieces[u].size();
    if (n == 0) progress.advance();
  }
  std::stable_sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.end - a.begin > b.end - b.begin; });
  parallel_for(runs.size(), workers, [&](size_t r, unsigned w) {
    const Run& run = runs[r];
    UnitWriter writer(repos[w].get(), table, table.units[run.unit]);
    std::string piece = writer.run(run.begin, run.end, out[run.unit].triples, out[run.unit].final_file);
    // A unit written in several runs is compressed run by run, each on the worker that wrote it.
    bool in_runs = pieces[run.unit].size() > 1;
    pieces[run.unit][run.index] = files && in_runs ? gzip_member(run.index ? "," + piece : piece) : std::move(piece);
    if (left[run.unit].fetch_sub(1) != 1) return;
    if (files) {
      std::string head =
          "{\"path\":" + ojson(table.units[run.unit].id).dump(-1, ' ', false, ojson::error_handler_t::replace) +
          ",\"snaps\":[";
      std::vector<std::string> members;
      if (!in_runs) members.push_back(gzip_member(head + pieces[run.unit][0] + "]}"));
      else {
        members.push_back(gzip_member(head));
        for (std::string& p : pieces[run.unit]) members.push_back(std::move(p));
        members.push_back(gzip_member("]}"));
      }
      files->write(run.unit, members);
    }
    pieces[run.unit] = {};
    progress.advance();
  });
  progress.finish();
  return out;
}

}  // namespace dw
