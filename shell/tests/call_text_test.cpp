/*
 * Checks which call texts refuse_call_text turns away, and with which sentence, by running a table
 * of texts around the depth and size limits.
 */
#include "bridge/call_text.h"

#include <gtest/gtest.h>

namespace dw {
namespace {

// The two outer objects count as levels, so nested(3) puts one bracket pair around `inside`. The
// depth must be at least 2, or the repeat count turns negative.
std::string nested(int depth, const std::string& inside = "1") {
  return "{\"command\":\"x\",\"args\":{\"a\":" + std::string(depth - 2, '[') + inside + std::string(depth - 2, ']') +
         "}}";
}

TEST(BridgeCallText, RefusesTextsPastTheDepthOrSizeLimitOnly) {
  const std::string too_deep =
      "The page sent a call nested more than 32 levels deep, which the program does not read.";
  const std::string too_long = "The page sent a call of more than 1048576 bytes, which the program does not read.";
  // The wrapper adds 31 bytes, so this filler ends 9 bytes under the limit, and 20 more bytes put
  // it 11 over.
  const std::string filler = std::string(kMaxCallBytes - 40, 'x');
  const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
      {nested(kMaxCallDepth), std::nullopt},
      {nested(kMaxCallDepth + 1), too_deep},
      {nested(100000), too_deep},
      // Brackets inside strings, escaped quotes among them, are text, not nesting.
      {nested(3, "\"" + std::string(500, '[') + "\\\"" + std::string(500, '{') + "\""), std::nullopt},
      {nested(3, "\"\\\\\"") + std::string(40, '['), too_deep},
      // Closing brackets with nothing open never make room for deeper ones.
      {std::string(100, ']') + nested(kMaxCallDepth + 1), too_deep},
      {"{\"command\":\"x\",\"args\":{\"t\":\"" + filler + "\"}}", std::nullopt},
      {"{\"command\":\"x\",\"args\":{\"t\":\"" + filler + std::string(20, 'x') + "\"}}", too_long},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(refuse_call_text(text), expected) << text.substr(0, 80) << " (" << text.size() << " bytes)";
  }
}

}  // namespace
}  // namespace dw
