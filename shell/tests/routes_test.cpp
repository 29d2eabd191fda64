/*
 * Checks path resolution, content types and the policy text against a small made-up site. The
 * route helper stands in for the embedded site by looking names up in kSite, and directives splits
 * a policy so that it can be compared part by part.
 */
#include "site/routes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace dw {
namespace {

// Site paths without a leading slash, as resolve_route passes them to its callback. There is no
// "r/index.html", which is why "/r/" finds nothing.
const std::set<std::string> kSite = {"index.html", "r/maw/index.html", "open/index.html", "app.1a2b.js",
                                     "fonts/fonts.css", "code/maw/3.json"};

std::optional<std::string> route(const std::string& path) {
  return resolve_route(path, [](const std::string& p) { return kSite.count(p) > 0; });
}

TEST(Routes, ResolvesFilesAndFolders) {
  // The pairs show where encoding matters: "%2E" in a file name is just a dot, while "%2F" is
  // refused even though "/r/maw/" itself resolves.
  const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
      {"/", "index.html"},
      {"", "index.html"},
      {"/index.html", "index.html"},
      {"/r/maw", "r/maw/index.html"},
      {"/r/maw/", "r/maw/index.html"},
      {"/open/", "open/index.html"},
      {"/app.1a2b.js", "app.1a2b.js"},
      {"/app.1a2b.js?v=2", "app.1a2b.js"},
      {"/code/maw/3.json", "code/maw/3.json"},
      {"/fonts/fonts%2Ecss", "fonts/fonts.css"},
      {"/r/missing/", std::nullopt},
      {"/r/", std::nullopt},
      {"/code/maw/4.json", std::nullopt},
      {"/app.1a2b.js/", std::nullopt},
      {"/../index.html", std::nullopt},
      {"/r/%2e%2e/index.html", std::nullopt},
      {"/r%2Fmaw/", std::nullopt},
      {"/bad%zzescape", std::nullopt},
      {"/trunc%4", std::nullopt},
  };
  for (const auto& [path, want] : cases) EXPECT_EQ(route(path), want) << path;
}

TEST(Routes, ContentTypes) {
  EXPECT_EQ(content_type_for("index.html"), "text/html; charset=utf-8");
  EXPECT_EQ(content_type_for("a.js"), "text/javascript; charset=utf-8");
  EXPECT_EQ(content_type_for("a.mjs"), "text/javascript; charset=utf-8");
  EXPECT_EQ(content_type_for("fonts/x.woff"), "font/woff");
  EXPECT_EQ(content_type_for("fonts/x.woff2"), "font/woff2");
  EXPECT_EQ(content_type_for("favicon.svg"), "image/svg+xml");
  EXPECT_EQ(content_type_for("code/q/1.json"), "application/json");
  EXPECT_EQ(content_type_for("fonts/OFL.txt"), "text/plain; charset=utf-8");
  EXPECT_EQ(content_type_for("LICENSE"), "application/octet-stream");
  EXPECT_EQ(content_type_for("assets/app.js.map"), "application/json");
  // The dot belongs to the folder, so the file has no extension.
  EXPECT_EQ(content_type_for("a.json/LICENSE"), "application/octet-stream");
}

std::vector<std::string> directives(const std::string& policy) {
  std::vector<std::string> out;
  for (size_t start = 0; start <= policy.size();) {
    // The last directive has no separator after it, so npos is brought down to the size. For "a;
    // b" the starts are 0 and 3, then 6 ends the loop.
    const size_t end = std::min(policy.find("; ", start), policy.size());
    out.push_back(policy.substr(start, end - start));
    start = end + 2;
  }
  return out;
}

TEST(Routes, PolicyAdmitsThePagesOwnScriptsAndNoFrames) {
  const auto hashes = parse_script_hashes(R"({"/index.html":["'sha256-AAA='","'sha256-BBB='"],"/x.html":7})");
  ASSERT_EQ(hashes.at("/index.html").size(), 2u);
  // A page whose value is not an array gets no entry at all, not an empty one.
  EXPECT_EQ(hashes.count("/x.html"), 0u);
  EXPECT_TRUE(parse_script_hashes("not json").empty());

  const auto with = directives(content_security_policy(hashes.at("/index.html")));
  const auto without = directives(content_security_policy({}));
  // Stops the test here on a mismatch, since the loop below indexes both lists with the same i.
  ASSERT_EQ(with.size(), without.size());
  for (size_t i = 0; i < with.size(); ++i) {
    // The hashes join script-src and nothing else.
    const bool scripts = with[i].starts_with("script-src ");
    EXPECT_EQ(with[i], scripts ? without[i] + " 'sha256-AAA=' 'sha256-BBB='" : without[i]) << with[i];
  }
  const std::set<std::string> kept(without.begin(), without.end());
  // Compared as whole directives, so "script-src 'self'" must stand alone when there are no
  // hashes.
  for (const char* directive : {"default-src 'self'", "script-src 'self'", "frame-src 'none'", "child-src 'none'"}) {
    EXPECT_EQ(kept.count(directive), 1u) << directive;
  }
}

}  // namespace
}  // namespace dw
