// The process signature: statistics over the whole window.
#pragma once
#include <nlohmann/json.hpp>
#include <vector>

#include "commit_figures.h"

namespace dw {

inline constexpr int kRecentCommits = 20;

nlohmann::ordered_json signature(const std::vector<Commit>& commits, const std::vector<CommitFigures>& figures,
                                 const UnitTable& table);

}  // namespace dw
