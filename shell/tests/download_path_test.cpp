/*
 * Checks the two steps that turn a page's suggested name into a download's destination: cleaning
 * the name, then finding a path that is not taken. The first is tested on strings alone, the
 * second against a real temporary folder.
 */
#include "window/download_path.h"

#include <gtest/gtest.h>

#include <fstream>

namespace dw {
namespace {

namespace fs = std::filesystem;

// Long names are held to 200 bytes with the extension kept: 196 + 4 for ".mp4". With ".webm", 195
// bytes remain; after 194 letters a two-byte character does not fit, so it is dropped whole.
TEST(DownloadPath, NamesFromThePageStayInsideTheFolder) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"driftwork-maw.mp4", "driftwork-maw.mp4"},
      {"../../.bashrc", "download.bashrc"},
      {"/etc/passwd", "passwd"},
      {"a\\b.webm", "b.webm"},
      {"", "download"},
      {"..", "download"},
      {"line\nbreak.mp4", "linebreak.mp4"},
      {std::string(300, 'a') + ".mp4", std::string(196, 'a') + ".mp4"},
      {std::string(200, 'a'), std::string(200, 'a')},
      {std::string(201, 'a'), std::string(200, 'a')},
      // A character of several bytes is never split; an "extension" too long to be one is cut as the name.
      {std::string(194, 'a') + "\u00e9\u00e9.webm", std::string(194, 'a') + ".webm"},
      {"x." + std::string(300, 'b'), "x." + std::string(198, 'b')},
      {"." + std::string(300, 'c'), "download." + std::string(191, 'c')},
  };
  for (const auto& [suggested, safe] : cases) EXPECT_EQ(safe_download_name(suggested), safe) << suggested;
}

TEST(DownloadPath, AnExistingFileIsNeverTheDestination) {
  // The process id keeps test programs running at the same time out of each other's folder.
  const fs::path folder = fs::temp_directory_path() / ("dw-downloads-" + std::to_string(getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  EXPECT_EQ(free_download_path(folder, "driftwork-maw.mp4"), folder / "driftwork-maw.mp4");
  std::ofstream(folder / "driftwork-maw.mp4") << "first";
  EXPECT_EQ(free_download_path(folder, "driftwork-maw.mp4"), folder / "driftwork-maw (1).mp4");
  std::ofstream(folder / "driftwork-maw (1).mp4") << "second";
  EXPECT_EQ(free_download_path(folder, "driftwork-maw.mp4"), folder / "driftwork-maw (2).mp4");
  std::ofstream(folder / "notes") << "x";
  EXPECT_EQ(free_download_path(folder, "notes"), folder / "notes (1)");
  // The link's target does not exist, so a check that follows links would call the name free. The
  // link itself has to count as taken.
  fs::create_symlink(folder / "nowhere", folder / "dangling.mp4");
  EXPECT_EQ(free_download_path(folder, "dangling.mp4"), folder / "dangling (1).mp4");
  fs::remove_all(folder);
}

}  // namespace
}  // namespace dw
