/*
 * Checks the text helpers with characters of several bytes, where working byte by byte would give
 * wrong results.
 */
#include <gtest/gtest.h>

#include "unicode_text.h"

namespace dw {
namespace {

// Runs of any Unicode space shrink to one ASCII space, and space at either end disappears, so text
// of nothing but space becomes empty.
TEST(UnicodeTextTest, CollapseSpaceJoinsWordsWithSingleSpaces) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"[2/5] files 10/40", "[2/5] files 10/40"},
      {"  [2/5]\t\tfiles   10/40 \t", "[2/5] files 10/40"},
      {"a\xE3\x80\x80" "b\xC2\xA0" "c\xE2\x80\x83" "d", "a b c d"},  // ideographic, no-break, em space
      {"\xC3\x9F x", "\xC3\x9F x"},
      {" \t ", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(collapse_space(c.in), c.out) << c.in;
}

TEST(UnicodeTextTest, TrimSpaceRemovesUnicodeSpaceAtBothEnds) {
  EXPECT_EQ(trim_space("  key\n"), "key");
  // Starts with U+2028, a line separator, and ends with a no-break space; the space between the
  // words has to stay.
  EXPECT_EQ(trim_space("\xE2\x80\xA8" "a b\xC2\xA0"), "a b");
  EXPECT_EQ(trim_space(" \r\n "), "");
}

TEST(UnicodeTextTest, FirstCharsCountsCodePoints) {
  EXPECT_EQ(first_chars("abc", 2), "ab");
  // Each of these characters takes two bytes, so two of them are four bytes out of six.
  EXPECT_EQ(first_chars("\xC3\x9F\xC3\x9F\xC3\x9F", 2), "\xC3\x9F\xC3\x9F");
  EXPECT_EQ(first_chars("ab", 5), "ab");
}

TEST(UnicodeTextTest, MakeValidReplacesBadBytes) {
  EXPECT_TRUE(is_valid_utf8("ok \xC3\x9F"));
  EXPECT_FALSE(is_valid_utf8("bad \xFF"));
  EXPECT_EQ(make_valid_utf8("bad \xFF!"), "bad \xEF\xBF\xBD!");
}

}  // namespace
}  // namespace dw
