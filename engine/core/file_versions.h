// Every version of one file in the window, read once: each change's line diff against the version
// before it, and the functions of every version the code snapshots show.
#pragma once
#include <git2.h>

#include <functional>
#include <vector>

#include "file_change.h"
#include "functions.h"

namespace dw {

// Files above either limit are recorded as skipped snapshots: too large to show, and not parsed.
inline constexpr size_t kMaxShownBytes = 1 << 20;
inline constexpr int kMaxShownLines = 20000;

inline bool too_large_to_show(const FileChange& f) {
  return f.new_size > kMaxShownBytes || f.new_lines > kMaxShownLines;
}

// `changes`: one file's changes in window order, their paths and blob ids set. Fills in the rest,
// calling after_each once per change (a long history must still move the progress bar).
void read_versions(git_repository* repo, FunctionReader& reader, const std::vector<FileChange*>& changes,
                   const std::function<void()>& after_each);

}  // namespace dw
