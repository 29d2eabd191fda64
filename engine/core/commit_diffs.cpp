#include "commit_diffs.h"

#include "git_handles.h"
#include "parallel.h"
#include "paths.h"
#include "progress.h"
#include "text.h"

namespace dw {

namespace {

bool is_file_mode(uint32_t mode) { return mode == GIT_FILEMODE_BLOB || mode == GIT_FILEMODE_BLOB_EXECUTABLE; }

TreePtr tree_of(git_repository* repo, const git_oid& commit_oid) {
  git_commit* commit = nullptr;
  git_check(git_commit_lookup(&commit, repo, &commit_oid), "A commit of the history could not be read");
  CommitPtr owner(commit);
  git_tree* tree = nullptr;
  git_check(git_commit_tree(&tree, commit), "A commit's files could not be read");
  return TreePtr(tree);
}

PatchPtr make_patch(const git_blob* old_blob, const git_blob* new_blob, const std::string& path, uint32_t flags) {
  git_diff_options opts = GIT_DIFF_OPTIONS_INIT;
  opts.context_lines = 0;
  opts.interhunk_lines = 0;
  opts.flags = GIT_DIFF_FORCE_TEXT | GIT_DIFF_INDENT_HEURISTIC | flags;
  git_patch* patch = nullptr;
  // No paths: a path makes libgit2 look up attribute files on disk for every diff, and the
  // binary check is ours already.
  (void)path;
  git_check(git_patch_from_blobs(&patch, old_blob, nullptr, new_blob, nullptr, &opts),
            "A file's diff could not be made");
  return PatchPtr(patch);
}

int start_index(int start, int count) { return count > 0 ? start - 1 : start; }

void read_patch(git_patch* patch, FileChange& change) {
  size_t hunk_count = git_patch_num_hunks(patch);
  for (size_t h = 0; h < hunk_count; ++h) {
    const git_diff_hunk* hunk = nullptr;
    size_t line_count = 0;
    git_check(git_patch_get_hunk(&hunk, &line_count, patch, h), "A file's diff could not be read");
    change.spots.push_back({start_index(hunk->old_start, hunk->old_lines), hunk->old_lines,
                            start_index(hunk->new_start, hunk->new_lines), hunk->new_lines});
    for (size_t l = 0; l < line_count; ++l) {
      const git_diff_line* line = nullptr;
      git_check(git_patch_get_line_in_hunk(&line, patch, h, l), "A file's diff could not be read");
      std::string_view content(line->content, line->content_len);
      if (line->origin == GIT_DIFF_LINE_ADDITION) change.added_keys.push_back(line_key(content));
      else if (line->origin == GIT_DIFF_LINE_DELETION) change.deleted_keys.push_back(line_key(content));
    }
  }
  change.added = static_cast<int>(change.added_keys.size());
  change.deleted = static_cast<int>(change.deleted_keys.size());
}

// git joins changed spots into one hunk when at most 2 x 3 context lines lie between them.
int hunks_with_context(const std::vector<Hunk>& spots) {
  int hunks = 0;
  for (size_t i = 0; i < spots.size(); ++i) {
    if (i == 0 || spots[i].old_start - (spots[i - 1].old_start + spots[i - 1].old_count) > 6) ++hunks;
  }
  return hunks;
}

}  // namespace

void diff_blobs(git_repository* repo, FileChange& change) {
  BlobPtr old_blob, new_blob;
  if (change.has_old) old_blob = lookup_blob(repo, change.old_oid);
  if (change.has_new) new_blob = lookup_blob(repo, change.new_oid);
  if ((old_blob && git_blob_is_binary(old_blob.get())) || (new_blob && git_blob_is_binary(new_blob.get()))) {
    change.binary = true;
    return;
  }
  if (old_blob) change.old_lines = count_lines(blob_text(old_blob.get()));
  if (new_blob) {
    change.new_lines = count_lines(blob_text(new_blob.get()));
    change.new_size = git_blob_rawsize(new_blob.get());
  }
  PatchPtr plain = make_patch(old_blob.get(), new_blob.get(), change.path, 0);
  read_patch(plain.get(), change);
  change.hunks = hunks_with_context(change.spots);
  // When one side only grows or only shrinks, ignoring white space cannot pair up more lines.
  if (change.added > 0 && change.deleted > 0) {
    PatchPtr ws = make_patch(old_blob.get(), new_blob.get(), change.path, GIT_DIFF_IGNORE_WHITESPACE);
    size_t ctx = 0, add = 0, del = 0;
    git_check(git_patch_line_stats(&ctx, &add, &del, ws.get()), "A file's diff could not be read");
    change.added_w = static_cast<int>(add);
    change.deleted_w = static_cast<int>(del);
  } else {
    change.added_w = change.added;
    change.deleted_w = change.deleted;
  }
}

namespace {

std::vector<FileChange> diff_commit(git_repository* repo, const Commit& commit) {
  TreePtr new_tree = tree_of(repo, commit.oid);
  TreePtr old_tree;
  if (commit.parent) old_tree = tree_of(repo, *commit.parent);
  git_diff_options opts = GIT_DIFF_OPTIONS_INIT;
  opts.flags = GIT_DIFF_SKIP_BINARY_CHECK;
  git_diff* raw = nullptr;
  git_check(git_diff_tree_to_tree(&raw, repo, old_tree.get(), new_tree.get(), &opts),
            "A commit could not be compared with its parent");
  DiffPtr diff(raw);
  std::vector<FileChange> changes;
  size_t deltas = git_diff_num_deltas(diff.get());
  for (size_t d = 0; d < deltas; ++d) {
    const git_diff_delta* delta = git_diff_get_delta(diff.get(), d);
    FileChange change;
    change.has_old = delta->status != GIT_DELTA_ADDED && is_file_mode(delta->old_file.mode);
    change.has_new = delta->status != GIT_DELTA_DELETED && is_file_mode(delta->new_file.mode);
    if (!change.has_old && !change.has_new) continue;
    if (change.has_old && change.has_new && git_oid_equal(&delta->old_file.id, &delta->new_file.id)) continue;
    change.path = change.has_new ? delta->new_file.path : delta->old_file.path;
    if (!classify_path(change.path)) continue;
    if (change.has_old) change.old_oid = delta->old_file.id;
    if (change.has_new) change.new_oid = delta->new_file.id;
    diff_blobs(repo, change);
    changes.push_back(std::move(change));
  }
  return changes;
}

}  // namespace

std::vector<std::vector<FileChange>> diff_commits(const std::string& repo_path, const std::vector<Commit>& commits,
                                                  int stage, int stages) {
  std::vector<std::vector<FileChange>> out(commits.size());
  unsigned workers = worker_count();
  std::vector<RepoPtr> repos;
  for (unsigned w = 0; w < workers; ++w) repos.push_back(open_repository(repo_path));
  Stage progress(stage, stages, "diffs", commits.size());
  parallel_for(commits.size(), workers, [&](size_t i, unsigned w) {
    out[i] = diff_commit(repos[w].get(), commits[i]);
    progress.advance();
  });
  progress.finish();
  return out;
}

}  // namespace dw
