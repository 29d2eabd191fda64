// Every version of one file in the window, read once: each change's line diff against the version
// before it, and the functions of every version the code snapshots show.
#pragma once
#include <git2.h>

#include <functional>
#include <vector>

#include "file_change.h"
#include "functions.h"
#include "snapshot_spill.h"

namespace dw {

// Files above either limit are recorded as skipped snapshots: too large to show, and not parsed.
inline constexpr size_t kMaxShownBytes = 1 << 20;
inline constexpr int kMaxShownLines = 20000;

inline bool too_large_to_show(const FileChange& f) {
  return f.new_size > kMaxShownBytes || f.new_lines > kMaxShownLines;
}

// `changes`: one file's changes in window order, their paths and blob ids set. For an extension-less
// file, reads the interpreter line of its first version; false when the file is then no unit.
bool judge_script(git_repository* repo, const std::vector<FileChange*>& changes);

// A file's versions are read in runs of this many, each run on its own from a fresh parse, so that a file
// changed in hundreds of commits is spread over every core. The runs do not depend on the core count.
inline constexpr size_t kVersionsPerRun = 128;

// Fills in changes [begin, end) of one file: the line diff of each against the version before it, and
// the functions of the versions the code snapshots show (parsed incrementally along the run), and with a
// spill their snapshots' text. Calls after_each once per change (a long history must still move the
// progress bar).
void read_versions(git_repository* repo, FunctionReader& reader, const std::vector<FileChange*>& changes,
                   size_t begin, size_t end, SnapshotSpill* spill, const std::function<void()>& after_each);

}  // namespace dw
