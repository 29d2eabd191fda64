// What one commit did to one file, as its line diff against the parent says.
#pragma once
#include <git2.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "functions.h"
#include "snapshot_spill.h"

namespace dw {

// One changed spot without context: old lines [old_start, old_start + old_count) became new lines
// [new_start, new_start + new_count); positions count from 0.
struct Hunk {
  int old_start, old_count, new_start, new_count;
};

// A diff from a file's previous version in the window to the version a change starts from, where the
// line origins need one: a merge wrote that version, or the window went back to another branch.
struct OriginBridge {
  std::vector<Hunk> spots;
  int new_lines = 0;
  bool binary = false;
};

// The functions of a shown version, kept compact until its snapshot is written: the entries of the
// snapshot's `fns` array as JSON, and what the complexity snapshot needs of them.
struct FunctionsSeen {
  std::string fns_json;
  int count = 0, peak = 0, long_functions = 0;
  long complexity_sum = 0;
};

struct FileChange {
  std::string path;
  int commit = 0;  // in the window
  bool has_old = false, has_new = false;  // a text or binary file on that side (links and submodules are not)
  git_oid old_oid{}, new_oid{};
  bool binary = false;
  // An extension-less file (may_be_script): the extension its interpreter line names, read from the
  // file's first version in the window; no_kind when that line names none and nothing else gives the
  // file a kind, so that it is no unit.
  bool script_candidate = false, no_kind = false;
  std::string script_ext;
  int added = 0, deleted = 0;  // plain diff
  int added_w = 0, deleted_w = 0;  // the same diff ignoring white space
  int hunks = 0;                   // hunks as git shows them, with 3 lines of context
  int old_lines = 0, new_lines = 0;
  size_t old_size = 0, new_size = 0;
  std::vector<Hunk> spots;
  std::vector<uint64_t> deleted_keys, added_keys;  // line_key of each deleted and added line, in order
  // The functions of the new version, for a parsed language when the code snapshots show that version;
  // the whole parse (with comment_only) only for the file's last change of the window, which the quality
  // figures read: a long history holds millions of functions until the snapshots are written.
  std::optional<FunctionsSeen> functions;
  std::optional<ParsedFile> parsed;
  std::optional<OriginBridge> origin_bridge;  // see needs_origin_bridge
  // The code snapshot's text, when there are snapshots to write: its pieces' sizes before and after the
  // origin runs, in the spilled text of its run of versions, which the run's first change locates.
  uint32_t snapshot_head = 0, snapshot_tail = 0;
  std::optional<SpillPlace> spilled;
};

// The line-origin pass keeps the lines of a file's last version and of this many before it.
inline constexpr size_t kRecentVersions = 3;

// Whether changes[i] (one file's changes in window order) starts from a version none of those kept is:
// its line origins then come from a diff of the file's previous version against that one. Which changes
// need one follows from the window's order alone, so the diffs are made with the versions' other reads.
inline bool needs_origin_bridge(const std::vector<FileChange*>& changes, size_t i) {
  const FileChange& f = *changes[i];
  if (!f.has_old || i == 0 || !changes[i - 1]->has_new) return false;
  auto starts_from = [&](const FileChange* c) { return git_oid_equal(&c->new_oid, &f.old_oid); };
  if (starts_from(changes[i - 1])) return false;
  size_t kept = 0;
  for (size_t j = i - 1; j-- > 0 && kept < kRecentVersions;) {
    if (!changes[j]->has_new) continue;
    ++kept;
    if (starts_from(changes[j])) return false;
  }
  return true;
}

// The path whose name tells the file's kind: an extension-less script is judged with its language's
// extension.
inline std::string kind_path(const FileChange& f) { return f.script_ext.empty() ? f.path : f.path + "." + f.script_ext; }

// Run-length list of the commit that wrote each line.
using OriginRuns = std::vector<std::pair<int, int>>;

}  // namespace dw
