/*
 * Tests for git by running it, not by looking for a file, so a git that exists but exits with an
 * error counts as missing.
 */
#include "git_check.h"

#include "child_process.h"
#include "sites.h"

namespace dw {

bool git_runs(const std::string& tool_path, const Environment& own) {
  Environment environment = own;
  environment["PATH"] = tool_path;
  SpawnRequest request;
  request.arguments = {"git", "--version"};
  request.environment = environment_entries(environment);
  request.search_tool_path = true;
  std::string error;
  auto child = ChildProcess::start(request, error);
  if (!child) return false;
  // Waiting without reading is fine here, because the output goes to the null device and cannot
  // fill a pipe.
  auto status = child->wait(error);
  return status && exited_cleanly(*status);
}

std::string missing_git_message() {
  return std::string("Measuring needs git, and this computer does not have it. Install it from ") + kGitSite +
         ", then measure again.";
}

}  // namespace dw
