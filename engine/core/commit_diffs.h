// Diffs every commit of the window against its parent, on all cores.
#pragma once
#include <string>
#include <vector>

#include "file_change.h"
#include "history.h"

namespace dw {

// For each commit, the changes of the files that may be units (classify_path), in path order, with
// their line diffs and the functions of the versions the code snapshots show.
std::vector<std::vector<FileChange>> diff_commits(const std::string& repo_path, const std::vector<Commit>& commits,
                                                  int stage, int stages);

// Line diff of two blobs (either may be absent), filling the counts, spots and keys of change.
void diff_blobs(git_repository* repo, FileChange& change);
void diff_blob_pair(const git_blob* old_blob, const git_blob* new_blob, FileChange& change);

}  // namespace dw
