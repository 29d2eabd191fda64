// Code committed together with tests against code committed without: how much of it lasted.
#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "commit_figures.h"
#include "line_origins.h"

namespace dw {

nlohmann::ordered_json validation(const std::string& repo, const std::vector<Commit>& commits,
                                  const std::vector<CommitFigures>& figures, const UnitTable& table,
                                  const LineTally& tally);

// A message that says "fix" (fix, fixes, fixed, bugfix, hotfix...), in any letter case.
bool says_fix(const std::string& subject, const std::string& body);

}  // namespace dw
