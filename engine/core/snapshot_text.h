// One code snapshot's JSON text, written while the diffs stage holds the versions: everything but the
// line origins, which only the pass in commit order knows. The text is kept in two pieces, before and
// after the origin runs, and joined when the unit's file is written.
#pragma once
#include <git2.h>

#include <string>
#include <string_view>
#include <vector>

#include "file_change.h"
#include "file_versions.h"

namespace dw {

// A version whose snapshot shows its lines: not gone, empty, or too large to show.
inline bool shows_lines(const FileChange& f) { return f.has_new && f.new_lines > 0 && !too_large_to_show(f); }

// How the change's snapshot gives its lines.
enum class SnapshotForm {
  continuous,  // an edit by the change's own diff: it starts from the previous snapshot's version
  bridged,     // an edit by a diff from the previous snapshot's version, which the change did not start from
  full,        // all lines: the unit's first snapshot, or one after a gone or skipped one
};

// What the snapshot of change f needs beside f itself.
struct SnapshotInput {
  SnapshotForm form = SnapshotForm::full;
  std::string_view added_text, deleted_text;  // the change's diff lines, each followed by "\n"
  std::string_view new_text;                  // the new version (bridged and full)
  const std::vector<Hunk>* bridge = nullptr;  // bridged: previous snapshot's version to the new one
  std::string_view fns_json;
};

// Appends the snapshot's text before its origin runs to `head` and after them to `tail`; a gone or
// skipped snapshot is all head.
void snapshot_pieces(const FileChange& f, const SnapshotInput& in, std::string& head, std::string& tail);

// The whole snapshot text from its pieces and the change's origin runs.
void join_snapshot(const FileChange& f, std::string_view head, std::string_view tail, const OriginRuns& origin,
                   std::string& out);

}  // namespace dw
