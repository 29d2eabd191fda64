/*
 * Checks that apply_dmabuf_rule sets the variable to "1" when it is unset and leaves a value
 * already there, such as "0", as it was.
 */
#include "platform/startup_env.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace dw {
namespace {

TEST(StartupEnv, DmabufRuleKeepsAnyValueAlreadySet) {
  const std::vector<std::pair<std::optional<std::string>, std::string>> cases = {
      {std::nullopt, "1"}, {"0", "0"}, {"", ""}, {"1", "1"}};
  for (const auto& [before, after] : cases) {
    if (before) setenv("WEBKIT_DISABLE_DMABUF_RENDERER", before->c_str(), 1);
    else unsetenv("WEBKIT_DISABLE_DMABUF_RENDERER");
    apply_dmabuf_rule();
    const char* now = std::getenv("WEBKIT_DISABLE_DMABUF_RENDERER");
    // Has to stop the test on null, because the next check compares the text.
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now, after) << (before ? *before : "(unset)");
  }
}

}  // namespace
}  // namespace dw
