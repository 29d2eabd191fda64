#include "text.h"

#include <gtest/gtest.h>

#include <algorithm>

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

// Counted a block at a time: breaks on either side of each block's edge, and texts that end inside one.
TEST(Text, CountsLineBreaksAcrossBlocks) {
  for (size_t length = 0; length <= 200; ++length)
    for (size_t every : {1, 7, 63, 64, 65}) {
      std::string text(length, 'x');
      for (size_t i = every - 1; i < length; i += every) text[i] = '\n';
      EXPECT_EQ(count_line_breaks(text), std::count(text.begin(), text.end(), '\n')) << length << " " << every;
    }
}

TEST(Text, RepairsInvalidUtf8) {
  EXPECT_EQ(valid_utf8("caf\xc3\xa9"), "caf\xc3\xa9");
  EXPECT_EQ(valid_utf8("caf\xe9!"), "caf\xEF\xBF\xBD!");
  EXPECT_EQ(valid_utf8("\xed\xa0\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");  // a surrogate
  EXPECT_EQ(valid_utf8("\xc0\xaf"), "\xEF\xBF\xBD\xEF\xBF\xBD");                // overlong
  EXPECT_EQ(valid_utf8("a\xe2\x82z"), "a\xEF\xBF\xBDz");  // one sequence cut short is one U+FFFD
  EXPECT_EQ(valid_utf8("\xf0\x9f\x8c"), "\xEF\xBF\xBD");
  EXPECT_EQ(valid_utf8("\xe2\x82\xe2\x82\xac"), "\xEF\xBF\xBD\xE2\x82\xAC");
  EXPECT_EQ(valid_utf8("\xff\xfe"), "\xEF\xBF\xBD\xEF\xBF\xBD");
  EXPECT_EQ(utf8_length("h\xc3\xa9llo \xf0\x9f\x8c\x8a"), 7);
}

TEST(Text, PathIdsKeepUndecodableNamesApart) {
  EXPECT_EQ(path_id("src/caf\xc3\xa9.py"), "src/caf\xc3\xa9.py");
  EXPECT_EQ(path_id("caf\xe9.py"), "caf\\351.py");
  EXPECT_NE(path_id("caf\xe9.py"), path_id("caf\xe8.py"));
  EXPECT_EQ(path_id("a\xe2\x82z"), "a\\342\\202z");
  EXPECT_EQ(path_id("caf\\351.py"), "caf\\\\351.py");
  EXPECT_NE(path_id("caf\\351.py"), path_id("caf\xe9.py"));
}

TEST(Text, BinaryByGitsRule) {
  EXPECT_FALSE(is_binary_content("SEP = \"\001\"\n\x7f\x1b[0m\n"));  // control characters are text
  EXPECT_TRUE(is_binary_content(std::string("ab\0c", 4)));
  std::string late(8000, 'a');
  late += '\0';
  EXPECT_FALSE(is_binary_content(late));  // git looks at the first 8,000 bytes only
  EXPECT_TRUE(is_binary_content(late.substr(1)));
}

TEST(Text, LineKeysIgnoreSurroundingWhiteSpace) {
  EXPECT_EQ(line_key("  return x;\t"), line_key("return x;"));
  EXPECT_NE(line_key("return x;"), line_key("return y;"));
  EXPECT_EQ(line_key(" \t "), kBlankLine);
  EXPECT_EQ(line_key(""), kBlankLine);
}

}  // namespace dw
