// Diffs every commit of the window against its parent, on all cores.
#pragma once
#include <string>
#include <vector>

#include "file_change.h"
#include "history.h"

namespace dw {

// For each commit, the changes of the files that may be units (classify_path), in path order, with
// their line diffs and the functions of the versions the code snapshots show.
// With a spill, the code snapshots' text is written there as the versions are read.
std::vector<std::vector<FileChange>> diff_commits(const std::string& repo_path, const std::vector<Commit>& commits,
                                                  SnapshotSpill* spill, int stage, int stages);

// The deleted and added lines of a diff, in order, without terminators, each followed by "\n".
struct DiffText {
  std::string deleted, added;
};

// Line diff of two blobs (either may be absent), filling the counts, spots and keys of change, and
// `text` when given and the new version's snapshot shows lines.
void diff_blob_pair(const git_blob* old_blob, const git_blob* new_blob, FileChange& change, DiffText* text = nullptr);

}  // namespace dw
