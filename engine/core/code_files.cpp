#include "code_files.h"

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>

#include "file_versions.h"
#include "git_handles.h"
#include "parallel.h"
#include "progress.h"
#include "text.h"

namespace dw {

using ojson = nlohmann::ordered_json;

Triple triple_of(const std::vector<Function>& functions) {
  Triple t;
  if (functions.empty()) return t;
  long sum = 0;
  for (const Function& f : functions) {
    t.peak = std::max(t.peak, f.complexity);
    sum += f.complexity;
    t.long_functions += f.last - f.first + 1 > kLongFunction;
  }
  t.mean = std::round(double(sum) / double(functions.size()) * 10.0) / 10.0;
  return t;
}

namespace {

struct Version {
  std::string text;
  std::vector<std::string_view> lines;
  git_oid oid{};
};

int count_of(std::string_view text, std::string_view what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string_view::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

ojson strings(const std::vector<std::string_view>& lines, size_t from, size_t count) {
  ojson out = ojson::array();
  for (size_t i = from; i < from + count && i < lines.size(); ++i) out.push_back(std::string(lines[i]));
  return out;
}

class UnitWriter {
 public:
  UnitWriter(git_repository* repo, const UnitTable& table, const Unit& unit)
      : repo_(repo), table_(table), unit_(unit) {}

  // Snapshots of changes [begin, end), each written as compact JSON and joined by commas. A run that
  // does not begin the unit starts from the version the change before it left, as one pass would.
  std::string run(size_t begin, size_t end, std::vector<std::optional<Triple>>& triples,
                  std::optional<FinalFile>& final) {
    if (begin > 0) resume_after(change(begin - 1));
    std::string text;
    for (size_t i = begin; i < end; ++i) {
      ojson snaps = ojson::array();
      triples[i] = snapshot(unit_.changes[i].commit, change(i), snaps);
      if (i > begin) text += ',';
      text += snaps[0].dump(-1, ' ', false, ojson::error_handler_t::replace);
    }
    if (end == unit_.changes.size() && prev_ && is_code(unit_.category)) final = final_file();
    return text;
  }

 private:
  const UnitChange& change(size_t i) const {
    return table_.commit_changes[unit_.changes[i].commit][unit_.changes[i].index];
  }

  void resume_after(const UnitChange& ch) {
    const FileChange& f = *ch.file;
    if (!f.has_new || f.new_lines == 0 || too_large_to_show(f)) return;
    prev_ = std::make_unique<Version>();
    prev_->oid = f.new_oid;
    prev_->text = std::string(blob_text(lookup_blob(repo_, f.new_oid).get()));
    prev_->lines = split_lines(prev_->text);
    parsed_ = f.parsed ? &*f.parsed : nullptr;
  }

  std::optional<Triple> snapshot(int k, const UnitChange& ch, ojson& snaps) {
    const FileChange& f = *ch.file;
    if (!f.has_new || f.new_lines == 0) {
      snaps.push_back(ojson{{"k", k}, {"gone", true}});
      prev_.reset();
      return std::nullopt;
    }
    if (too_large_to_show(f)) {
      snaps.push_back(ojson{{"k", k}, {"skipped", true}});
      prev_.reset();
      return std::nullopt;
    }
    auto now = std::make_unique<Version>();
    now->oid = f.new_oid;
    now->text = std::string(blob_text(lookup_blob(repo_, f.new_oid).get()));
    now->lines = split_lines(now->text);

    bool continuous = prev_ && f.has_old && git_oid_equal(&prev_->oid, &f.old_oid);
    std::unique_ptr<Version> old_owned;
    const Version* old = continuous ? prev_.get() : nullptr;
    if (!old && f.has_old) {
      BlobPtr blob = lookup_blob(repo_, f.old_oid);
      if (git_blob_rawsize(blob.get()) <= kMaxShownBytes) {
        old_owned = std::make_unique<Version>();
        old_owned->text = std::string(blob_text(blob.get()));
        old_owned->lines = split_lines(old_owned->text);
        old = old_owned.get();
      }
    }

    ojson snap{{"k", k}};
    if (continuous) {
      ojson edit = ojson::array();
      for (const Hunk& s : f.spots)
        edit.push_back(ojson::array({s.old_start, s.old_start + s.old_count, strings(now->lines, s.new_start, s.new_count)}));
      snap["edit"] = std::move(edit);
    } else {
      snap["lines"] = strings(now->lines, 0, now->lines.size());
    }
    ojson origin = ojson::array();
    for (auto [commit, count] : ch.origin) origin.push_back(ojson::array({commit, count}));
    snap["origin"] = std::move(origin);
    ojson added = ojson::array(), removed = ojson::array();
    for (const Hunk& s : f.spots) {
      for (int i = 0; i < s.new_count; ++i) added.push_back(s.new_start + i + 1);
      if (s.old_count > 0 && old)
        removed.push_back(ojson{{"after", s.new_start}, {"lines", strings(old->lines, s.old_start, s.old_count)}});
    }
    snap["added"] = std::move(added);
    snap["removed"] = std::move(removed);

    std::optional<Triple> triple;
    ojson fns = ojson::array();
    parsed_ = f.parsed ? &*f.parsed : nullptr;
    if (parsed_) {
      for (const Function& fn : parsed_->functions)
        fns.push_back(ojson::array({fn.name, fn.first, fn.last, fn.complexity}));
      triple = triple_of(parsed_->functions);
    }
    snap["fns"] = std::move(fns);
    snaps.push_back(std::move(snap));
    prev_ = std::move(now);
    return triple;
  }

  FinalFile final_file() const {
    FinalFile ff;
    ff.language = unit_.language;
    ff.lines = static_cast<int>(prev_->lines.size());
    for (size_t i = 0; i < prev_->lines.size(); ++i) {
      uint64_t key = line_key(prev_->lines[i]);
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
      ff.unwraps = count_of(prev_->text, ".unwrap()") + count_of(prev_->text, ".expect(");
      ff.clones = count_of(prev_->text, ".clone()");
    }
    return ff;
  }

  git_repository* repo_;
  const UnitTable& table_;
  const Unit& unit_;
  std::unique_ptr<Version> prev_;
  const ParsedFile* parsed_ = nullptr;  // of the version prev_ holds
};

void write_file(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  if (!out) throw Failure("The code snapshot " + path + " could not be written: " + std::strerror(errno) + ".");
}

}  // namespace

std::vector<UnitCode> measure_code(const std::string& repo_path, const UnitTable& table,
                                   const std::optional<std::string>& code_dir, int stage, int stages) {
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
    pieces[run.unit][run.index] = writer.run(run.begin, run.end, out[run.unit].triples, out[run.unit].final_file);
    if (left[run.unit].fetch_sub(1) != 1) return;
    if (code_dir) {
      std::string text = "{\"path\":" + ojson(table.units[run.unit].id).dump(-1, ' ', false, ojson::error_handler_t::replace) +
                         ",\"snaps\":[";
      for (size_t i = 0; i < pieces[run.unit].size(); ++i) text += (i ? "," : "") + pieces[run.unit][i];
      text += "]}";
      write_file(*code_dir + "/" + std::to_string(run.unit) + ".json", text);
    }
    pieces[run.unit] = {};
    progress.advance();
  });
  progress.finish();
  return out;
}

}  // namespace dw
