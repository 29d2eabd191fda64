/*
 * Pins how `tool_path` extends a search path: given folders keep their spelling and order, and
 * missing fixed folders follow in theirs.
 */
#include <gtest/gtest.h>

#include "tool_path.h"

namespace dw {
namespace {

TEST(ToolPathTest, AddsTheFixedFoldersThatPathLacks) {
  const std::vector<std::string> fixed = default_tool_folders();
  struct Case {
    std::optional<std::string> path;
    const char* tool_path;
  };
  // "/usr//local/./bin" counts as "/usr/local/bin", so that one is not added again. An empty value
  // acts like an unset one, and the repeated "/a" stays.
  const Case cases[] = {
      {std::nullopt, "/opt/homebrew/bin:/usr/local/bin:/usr/bin:/bin"},
      {"/home/me/bin:/usr/bin", "/home/me/bin:/usr/bin:/opt/homebrew/bin:/usr/local/bin:/bin"},
      {"/usr/bin/:/bin//", "/usr/bin/:/bin//:/opt/homebrew/bin:/usr/local/bin"},
      {"/usr//local/./bin", "/usr//local/./bin:/opt/homebrew/bin:/usr/bin:/bin"},
      {"", "/opt/homebrew/bin:/usr/local/bin:/usr/bin:/bin"},
      {"/a::/b:", "/a:/b:/opt/homebrew/bin:/usr/local/bin:/usr/bin:/bin"},
      {"/a:/a", "/a:/a:/opt/homebrew/bin:/usr/local/bin:/usr/bin:/bin"},
  };
  for (const Case& c : cases) EXPECT_EQ(tool_path(c.path, fixed), c.tool_path) << c.path.value_or("(unset)");
  // With no fixed folders, nothing is appended.
  EXPECT_EQ(tool_path("/x", {}), "/x");
  EXPECT_EQ(tool_path(std::nullopt, {}), "");
}

}  // namespace
}  // namespace dw
