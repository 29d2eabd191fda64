// The per-commit figures of the document, derived from the history and the unit changes.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "history.h"
#include "units.h"

namespace dw {

inline constexpr int kYoungCommits = 10;

struct CommitFigures {
  std::string t, kind;
  int files = 0, add = 0, del = 0, cos = 0, hunks = 0, young = 0, tc = 0, msg = 0, subject_length = 0;
  std::optional<double> gap;  // minutes, two decimals
  int hour = 0, weekday = 0;  // author-local; weekday 0 is Sunday
  bool touches_tests = false, touches_code = false;
  int test_lines_added = 0;
};

std::vector<CommitFigures> figure_commits(const std::vector<Commit>& commits, const UnitTable& table);

}  // namespace dw
