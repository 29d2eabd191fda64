/*
 * Turns each unit's changes into a complexity triple per change, figures of the final text for
 * code units and, when asked, a compressed snapshot file. measure_code cuts units into runs of
 * neighbouring changes, which workers write in parallel, each run through its own UnitWriter. The
 * workers share the results, the text pieces and a count of unfinished runs per unit; the run that
 * finishes last joins its unit's pieces. The spilled text must be complete before this starts.
 */
#include "code_files.h"

#include <atomic>
#include <cmath>
#include <nlohmann/json.hpp>

#include "file_versions.h"
#include "git_handles.h"
#include "json_text.h"
#include "snapshot_text.h"
#include "parallel.h"
#include "progress.h"
#include "text.h"

namespace dw {

using ojson = nlohmann::ordered_json;

Triple triple_of(const std::vector<Function>& functions) { return seen_triple(functions_seen(functions)); }

// Without functions the triple stays all zero and nothing is divided by zero. The mean keeps one
// decimal: a sum of 7 over 3 functions gives 23.3, rounded to 23, so 2.3.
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
    // The count still excludes this function, so the first entry gets no comma. The list itself
    // has no enclosing brackets.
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

class UnitWriter {
 public:
  UnitWriter(git_repository* repo, const UnitTable& table, const Unit& unit, const SnapshotSpill* spill)
      : repo_(repo), table_(table), unit_(unit), spill_(spill) {}

  // Snapshots of changes [begin, end), joined by commas, from the text the diffs stage left for the run
  // and the line origins.
  std::string run(size_t begin, size_t end, std::vector<std::optional<Triple>>& triples,
                  std::optional<FinalFile>& final) {
    std::string spilled, text;
    // One spill entry, found through the run's first change, holds the text of the whole run. Runs
    // must therefore begin where they began when it was spilled, and the loop must consume every
    // change's head and tail in order.
    if (spill_) spilled = spill_->get(*change(begin).file->spilled);
    std::string_view pieces = spilled;
    for (size_t i = begin; i < end; ++i) {
      const UnitChange& ch = change(i);
      const FileChange& f = *ch.file;
      if (spill_) {
        if (i > begin) text += ',';
        join_snapshot(f, pieces.substr(0, f.snapshot_head), pieces.substr(f.snapshot_head, f.snapshot_tail),
                      ch.origin, text);
        pieces.remove_prefix(f.snapshot_head + f.snapshot_tail);
      }
      if (shows_lines(f) && f.functions) triples[i] = seen_triple(*f.functions);
    }
    const FileChange& last = *change(end - 1).file;
    if (end == unit_.changes.size() && shows_lines(last) && is_code(unit_.category)) final = final_file(last);
    return text;
  }

 private:
  const UnitChange& change(size_t i) const {
    return table_.commit_changes[unit_.changes[i].commit][unit_.changes[i].index];
  }

  // What the quality figures need from the unit's last version.
  FinalFile final_file(const FileChange& last) const {
    // A copy, since the blob is released at the end of this statement while the lines keep
    // pointing into the text.
    std::string text(blob_text(lookup_blob(repo_, last.new_oid).get()));
    std::vector<std::string_view> lines = split_lines(text);
    const ParsedFile* parsed_ = last.parsed ? &*last.parsed : nullptr;
    FinalFile ff;
    ff.language = unit_.language;
    ff.lines = static_cast<int>(lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
      uint64_t key = line_key(lines[i]);
      if (key == kBlankLine) continue;
      ++ff.nonblank;
      // Comment lines count as non-blank but give no key: 10 lines, 2 blank and 3 of comment,
      // leave 8 non-blank and 5 keys.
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
  const SnapshotSpill* spill_;
};

}  // namespace

std::vector<UnitCode> measure_code(const std::string& repo_path, const UnitTable& table,
                                   const SnapshotFiles* files, const SnapshotSpill* spill, int stage, int stages) {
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
    // A unit without changes has no run that could advance the bar later, and gets no snapshot
    // file.
    if (n == 0) progress.advance();
  }
  std::stable_sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.end - a.begin > b.end - b.begin; });
  parallel_for(runs.size(), workers, [&](size_t r, unsigned w) {
    const Run& run = runs[r];
    // Without files to write the spill is withheld: the run then returns empty text but still
    // fills the triples and the final file.
    UnitWriter writer(repos[w].get(), table, table.units[run.unit], files ? spill : nullptr);
    std::string piece = writer.run(run.begin, run.end, out[run.unit].triples, out[run.unit].final_file);
    // A unit written in several runs is compressed run by run, each on the worker that wrote it.
    bool in_runs = pieces[run.unit].size() > 1;
    // A run puts commas only between its own changes, so each later run brings the one that
    // separates it from the run before.
    pieces[run.unit][run.index] = files && in_runs ? gzip_member(run.index ? "," + piece : piece) : std::move(piece);
    // fetch_sub answers the count before subtracting, so exactly one run per unit sees 1 and goes
    // on, when all the other pieces are in place.
    if (left[run.unit].fetch_sub(1) != 1) return;
    if (files) {
      std::string head =
          "{\"path\":" + ojson(table.units[run.unit].id).dump(-1, ' ', false, ojson::error_handler_t::replace) +
          ",\"snaps\":[";
      std::vector<std::string> members;
      if (!in_runs) members.push_back(gzip_member(head + pieces[run.unit][0] + "]}"));
      else {
        // Gzip members placed one after another unpack to their joined contents, so head, runs and
        // closing brackets form one JSON text without being compressed again.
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
