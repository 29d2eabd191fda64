// Follows every line from the commit that wrote it to the commit that replaced it. A line that a
// commit deletes and adds again (the same content, in any of its files) only moved: it keeps its
// origin and is neither new nor rewritten.
#pragma once
#include <git2.h>

#include <map>
#include <string>
#include <vector>

#include "units.h"

namespace dw {

struct LineTally {
  std::vector<int> added_by_commit;             // followed lines each commit added
  std::vector<std::map<int, int>> rewritten_by;  // per commit: later commit -> lines of it replaced
  std::vector<int> surviving;                   // per commit: its followed lines still there at the end
};

// Fills every UnitChange's origin runs. Followed lines are the non-blank lines of code units.
LineTally follow_lines(UnitTable& table, int stage, int stages);

}  // namespace dw
