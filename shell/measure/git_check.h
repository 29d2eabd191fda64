// Whether git can be run from the tool path.
#pragma once

#include <string>

#include "environment.h"

namespace dw {

// Runs `git --version` looked up on `tool_path`, with every stream on the null device.
bool git_runs(const std::string& tool_path, const Environment& own);

std::string missing_git_message();

}  // namespace dw
