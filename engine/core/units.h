// Units (the files that matter), numbered in the order the window first changes them, and the
// per-commit change entries.
#pragma once
#include <string>
#include <vector>

#include "file_change.h"
#include "paths.h"

namespace dw {

struct UnitChange {
  int unit = 0;
  int add = 0, del = 0, lines = 0, cos = 0, hunks = 0;
  const FileChange* file = nullptr;
  OriginRuns origin;  // filled by the line-origin pass
};

struct UnitChangeRef {
  int commit;
  int index;  // into that commit's changes
};

struct Unit {
  std::string id;
  Category category = Category::Code;
  std::string component;
  std::string area;
  std::string language;
  int first_commit = 0;
  std::vector<UnitChangeRef> changes;
};

struct UnitTable {
  std::vector<Unit> units;
  std::vector<std::vector<UnitChange>> commit_changes;  // one list per commit
};

// Binary files are not units: a path that is binary in any version of the window is left out.
UnitTable build_units(const std::vector<std::vector<FileChange>>& diffs);

inline bool is_code(Category c) { return c == Category::Code; }

}  // namespace dw
