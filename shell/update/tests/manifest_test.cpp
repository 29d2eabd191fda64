/*
 * Feeds manifest texts to parse_manifest and checks the two ways it can end: a filled manifest, or
 * no value and a sentence in `error`. The first test reads the fields of a good text; the second
 * pairs each bad text with the exact sentence expected for it.
 */
#include <gtest/gtest.h>

#include "manifest.h"

namespace dw {
namespace {

TEST(Manifest, ReadsTheCommonUpdaterShape) {
  std::string error;
  const auto manifest = parse_manifest(R"({
    "version": "0.2.0", "notes": "Faster.", "pub_date": "2026-12-01T10:00:00Z",
    "platforms": {
      "linux-x86_64": {"url": "https://example.org/driftwork_0.2.0_amd64.deb", "signature": "c2ln"},
      "darwin-aarch64": {"url": 7}
    }})", error);
  ASSERT_TRUE(manifest) << error;
  EXPECT_EQ(manifest->version, "0.2.0");
  EXPECT_EQ(manifest->notes, "Faster.");
  EXPECT_EQ(manifest->pub_date, "2026-12-01T10:00:00Z");
  // The map holds an optional under each target name: at() throws when the name is absent, while
  // an entry that could not be read is present but empty.
  ASSERT_TRUE(manifest->platforms.at("linux-x86_64"));
  EXPECT_EQ(manifest->platforms.at("linux-x86_64")->url, "https://example.org/driftwork_0.2.0_amd64.deb");
  EXPECT_EQ(manifest->platforms.at("linux-x86_64")->signature, "c2ln");
  EXPECT_FALSE(manifest->platforms.at("darwin-aarch64"));  // another target's malformed entry is no concern
}

TEST(Manifest, RefusesMalformedManifests) {
  // A wrong type counts as missing: a numeric version gives the same sentence as none, and an
  // array for the platforms the same as no platforms.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"{\"version\": \"0.2.0\", ", "the manifest is not a JSON object"},
      {"[1, 2]", "the manifest is not a JSON object"},
      {"<html>Not here</html>", "the manifest is not a JSON object"},
      {R"({"platforms": {}})", "the manifest names no version"},
      {R"({"version": 2, "platforms": {}})", "the manifest names no version"},
      {R"({"version": "0.2.0"})", "the manifest has no platforms"},
      {R"({"version": "0.2.0", "platforms": []})", "the manifest has no platforms"},
  };
  for (const auto& [text, expected] : cases) {
    std::string error;
    EXPECT_FALSE(parse_manifest(text, error)) << text;
    EXPECT_EQ(error, expected) << text;
  }
}

}  // namespace
}  // namespace dw
