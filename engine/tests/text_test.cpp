#include "text.h"

#include <gtest/gtest.h>

namespace dw {

TEST(Text, SplitsLinesAsGitCountsThem) {
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  };
  std::vector<Case> cases = {
      {"", {}},
      {"a", {"a"}},
      {"a\n", {"a"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\n\nb", {"a", "", "b"}},
      {"\n", {""}},
      {"a\r", {"a\r"}},  // a lone CR at the end is content, not a terminator
  };
  for (const Case& c : cases) {
    auto got = split_lines(c.text);
    EXPECT_EQ(std::vector<std::string>(got.begin(), got.end()), c.lines) << c.text;
    EXPECT_EQ(count_lines(c.text), static_cast<int>(c.lines.size())) << c.text;
  }
}

TEST(Text, RepairsInvalidUtf8) {
  EXPECT_EQ(valid_utf8("caf\xc3\xa9"), "caf\xc3\xa9");
  EXPECT_EQ(valid_utf8("caf\xe9!"), "caf\xEF\xBF\xBD!");
  EXPECT_EQ(valid_utf8("\xed\xa0\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");  // a surrogate
  EXPECT_EQ(valid_utf8("\xc0\xaf"), "\xEF\xBF\xBD\xEF\xBF\xBD");                // overlong
  EXPECT_EQ(utf8_length("h\xc3\xa9llo \xf0\x9f\x8c\x8a"), 7);
}

TEST(Text, LineKeysIgnoreSurroundingWhiteSpace) {
  EXPECT_EQ(line_key("  return x;\t"), line_key("return x;"));
  EXPECT_NE(line_key("return x;"), line_key("return y;"));
  EXPECT_EQ(line_key(" \t "), kBlankLine);
  EXPECT_EQ(line_key(""), kBlankLine);
}

}  // namespace dw
