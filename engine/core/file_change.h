// What one commit did to one file, as its line diff against the parent says.
#pragma once
#include <git2.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "functions.h"

namespace dw {

// One changed spot without context: old lines [old_start, old_start + old_count) became new lines
// [new_start, new_start + new_count); positions count from 0.
struct Hunk {
  int old_start, old_count, new_start, new_count;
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
  // The deleted and added lines themselves, in order, without terminators, each followed by "\n": the
  // code snapshots' edits and removed blocks, without reading either version again. Kept only where the
  // new version's snapshot shows lines.
  std::string deleted_text, added_text;
  // The functions of the new version, for a parsed language when the code snapshots show that version;
  // the whole parse (with comment_only) only for the file's last change of the window, which the quality
  // figures read: a long history holds millions of functions until the snapshots are written.
  std::optional<FunctionsSeen> functions;
  std::optional<ParsedFile> parsed;
};

// The path whose name tells the file's kind: an extension-less script is judged with its language's
// extension.
inline std::string kind_path(const FileChange& f) { return f.script_ext.empty() ? f.path : f.path + "." + f.script_ext; }

// Run-length list of the commit that wrote each line.
using OriginRuns = std::vector<std::pair<int, int>>;

}  // namespace dw
