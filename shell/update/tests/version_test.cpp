/*
 * Checks parse_version and compare_versions against semantic versioning: the order of versions,
 * the build part that does not count, and texts that must give no value.
 */
#include <gtest/gtest.h>

#include "version.h"

namespace dw {
namespace {

TEST(Version, OrdersAsSemanticVersions) {
  // Each row: a < b.
  const std::vector<std::pair<std::string, std::string>> ascending = {
      {"0.1.0", "0.1.1"},          {"0.1.9", "0.1.10"},         {"0.9.0", "0.10.0"},
      {"1.9.9", "2.0.0"},          {"1.0.0-alpha", "1.0.0"},    {"1.0.0-alpha", "1.0.0-alpha.1"},
      {"1.0.0-alpha.1", "1.0.0-alpha.beta"}, {"1.0.0-beta.2", "1.0.0-beta.11"}, {"1.0.0-rc.1", "1.0.0"},
      {"1.0.0-1", "1.0.0-a"},      {"18446744073709551614.0.0", "18446744073709551615.0.0"},
  };
  // Each pair is compared both ways, since a comparison that always answered "less" would pass in
  // one direction. Numbers compare as numbers: 0.1.9 comes before 0.1.10, though as text it would
  // come after. The last pair lies just below 2^64, where a double would round both to the same
  // value.
  for (const auto& [low, high] : ascending) {
    const auto a = parse_version(low), b = parse_version(high);
    ASSERT_TRUE(a && b) << low << " " << high;
    EXPECT_TRUE(compare_versions(*a, *b) < 0) << low << " < " << high;
    EXPECT_TRUE(compare_versions(*b, *a) > 0) << high << " > " << low;
  }
}

TEST(Version, BuildPartDoesNotCount) {
  EXPECT_TRUE(compare_versions(*parse_version("1.2.3+build.7"), *parse_version("1.2.3")) == 0);
  EXPECT_TRUE(compare_versions(*parse_version("1.2.3-rc.1+x"), *parse_version("1.2.3-rc.1")) == 0);
}

TEST(Version, RefusesWhatIsNotASemanticVersion) {
  // 18446744073709551616 is 2^64, one more than 64 unsigned bits can hold, so it has to be refused
  // and not wrap round to 0.
  for (const std::string text : {"", "1", "1.2", "1.2.3.4", "01.2.3", "1.02.3", "v1.2.3", "1.2.3-", "1.2.3+",
                                 "1.2.3-01", "1.2.3-a..b", "1.2.-3", " 1.2.3", "1.2.3 ", "1.2.x",
                                 "18446744073709551616.0.0", "1.2.3-a_b"}) {
    EXPECT_FALSE(parse_version(text)) << '"' << text << '"';
  }
}

}  // namespace
}  // namespace dw
