#include "commit_diffs.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <string_view>
#include <tuple>
#include <unordered_map>

#include "file_versions.h"
#include "git_handles.h"
#include "line_diff.h"
#include "parallel.h"
#include "progress.h"
#include "tree_changes.h"
#include "text.h"

namespace dw {

namespace {

// Hash of a line with every white-space character left out: lines equal under -w hash alike.
uint64_t spaceless_key(std::string_view line) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : line) {
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v') continue;
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

// A diff line as split_lines gives it: without its "\n", and without a "\r" before that "\n".
std::string_view without_terminator(std::string_view content) {
  if (!content.ends_with('\n')) return content;
  content.remove_suffix(1);
  if (content.ends_with('\r')) content.remove_suffix(1);
  return content;
}

// -w can only pair up more lines when some deleted line equals some added line but for white space.
bool white_space_may_matter(std::vector<uint64_t> deleted, const std::vector<uint64_t>& added) {
  std::sort(deleted.begin(), deleted.end());
  for (uint64_t k : added)
    if (std::binary_search(deleted.begin(), deleted.end(), k)) return true;
  return false;
}

// git joins changed spots into one hunk when at most 2 x 3 context lines lie between them.
int hunks_with_context(const std::vector<Hunk>& spots) {
  int hunks = 0;
  for (size_t i = 0; i < spots.size(); ++i) {
    if (i == 0 || spots[i].old_start - (spots[i - 1].old_start + spots[i - 1].old_count) > 6) ++hunks;
  }
  return hunks;
}

Content content_of(const git_blob* blob) {
  if (!blob) return {};
  return {static_cast<const char*>(git_blob_rawcontent(blob)), static_cast<size_t>(git_blob_rawsize(blob))};
}

}  // namespace

void diff_blob_pair(const git_blob* old_blob, const git_blob* new_blob, FileChange& change, DiffText* text) {
  if ((old_blob && is_binary_content(blob_text(old_blob))) || (new_blob && is_binary_content(blob_text(new_blob)))) {
    change.binary = true;
    return;
  }
  if (old_blob) {
    change.old_lines = count_lines(blob_text(old_blob));
    change.old_size = git_blob_rawsize(old_blob);
  }
  if (new_blob) {
    change.new_lines = count_lines(blob_text(new_blob));
    change.new_size = git_blob_rawsize(new_blob);
  }
  Content old_text = content_of(old_blob), new_text = content_of(new_blob);
  bool keep_text = text && new_blob && change.new_lines > 0 && !too_large_to_show(change);  // its snapshot shows the lines
  std::vector<uint64_t> deleted_spaceless, added_spaceless;
  line_diff(old_text, new_text,
            {[&](const Hunk& spot) { change.spots.push_back(spot); },
             [&](bool added, std::string_view line) {
               (added ? change.added_keys : change.deleted_keys).push_back(line_key(line));
               (added ? added_spaceless : deleted_spaceless).push_back(spaceless_key(line));
               if (keep_text) ((added ? text->added : text->deleted) += without_terminator(line)) += '\n';
             }});
  change.added = static_cast<int>(change.added_keys.size());
  change.deleted = static_cast<int>(change.deleted_keys.size());
  change.hunks = hunks_with_context(change.spots);
  change.added_w = change.added;
  change.deleted_w = change.deleted;
  if (white_space_may_matter(std::move(deleted_spaceless), added_spaceless))
    std::tie(change.added_w, change.deleted_w) = count_ignoring_white_space(old_text, new_text);
}

namespace {

// Reading trees is mostly reading the pack, which libgit2 guards with locks shared by every
// repository handle: beyond a few readers, more only wait (and spin in the kernel).
constexpr unsigned kTreeReaders = 4;

// Each worker takes a run of neighbouring commits: a commit's parent trees are then mostly the trees
// its worker has just read.
void read_tree_changes(const std::vector<RepoPtr>& repos, const std::vector<Commit>& commits,
                       std::vector<std::vector<FileChange>>& out, Stage& progress) {
  size_t run = std::clamp<size_t>(commits.size() / (kTreeReaders * 8), 1, 64);
  size_t runs = (commits.size() + run - 1) / run;
  std::vector<TreeChanges> readers;
  for (const RepoPtr& repo : repos) readers.emplace_back(repo.get());
  parallel_for(runs, std::min<unsigned>(kTreeReaders, static_cast<unsigned>(repos.size())), [&](size_t r, unsigned w) {
    size_t end = std::min(commits.size(), (r + 1) * run);
    for (size_t i = r * run; i < end; ++i) out[i] = readers[w].of(commits[i]);
    progress.reach(std::min(commits.size() / 4, (r + 1) * run / 4));
  });
}

// Every file's versions in runs of kVersionsPerRun, largest runs first so that none is left for the end.
void read_file_versions(const std::vector<RepoPtr>& repos, std::vector<std::vector<FileChange>>& diffs,
                        SnapshotSpill* spill, Stage& progress) {
  std::unordered_map<std::string_view, size_t> index;
  std::vector<std::vector<FileChange*>> files;
  for (size_t c = 0; c < diffs.size(); ++c)
    for (FileChange& f : diffs[c]) {
      f.commit = static_cast<int>(c);
      auto [it, fresh] = index.emplace(f.path, files.size());
      if (fresh) files.emplace_back();
      files[it->second].push_back(&f);
    }
  size_t total = 0;
  for (const auto& f : files) total += f.size();
  std::atomic<size_t> done{0};
  size_t commits = diffs.size(), first = commits / 4;
  auto one_more = [&] { progress.reach(first + (commits - first) * (done.fetch_add(1) + 1) / total); };

  std::vector<char> unit(files.size(), 1);
  parallel_for(files.size(), static_cast<unsigned>(repos.size()), [&](size_t i, unsigned w) {
    unit[i] = judge_script(repos[w].get(), files[i]);
  });
  struct Run {
    size_t file, begin, end;
  };
  std::vector<Run> runs;
  for (size_t i = 0; i < files.size(); ++i) {
    if (!unit[i]) {
      for (size_t k = 0; k < files[i].size(); ++k) one_more();
      continue;
    }
    for (size_t b = 0; b < files[i].size(); b += kVersionsPerRun)
      runs.push_back({i, b, std::min(files[i].size(), b + kVersionsPerRun)});
  }
  std::stable_sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.end - a.begin > b.end - b.begin; });
  std::vector<std::unique_ptr<FunctionReader>> readers;
  for (size_t w = 0; w < repos.size(); ++w) readers.push_back(std::make_unique<FunctionReader>());
  parallel_for(runs.size(), static_cast<unsigned>(repos.size()), [&](size_t r, unsigned w) {
    read_versions(repos[w].get(), *readers[w], files[runs[r].file], runs[r].begin, runs[r].end, spill, one_more);
  });
}

}  // namespace

// The progress bar's first quarter is the tree walk, the rest the files' versions.
std::vector<std::vector<FileChange>> diff_commits(const std::string& repo_path, const std::vector<Commit>& commits,
                                                  SnapshotSpill* spill, int stage, int stages) {
  std::vector<std::vector<FileChange>> out(commits.size());
  std::vector<RepoPtr> repos;
  for (unsigned w = 0; w < worker_count(); ++w) repos.push_back(open_repository(repo_path));
  Stage progress(stage, stages, "diffs", commits.size());
  read_tree_changes(repos, commits, out, progress);
  read_file_versions(repos, out, spill, progress);
  progress.finish();
  return out;
}

}  // namespace dw
