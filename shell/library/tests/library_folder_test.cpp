/*
 * Checks where the library folder is placed and how text files are read, using real folders and
 * temporary environment variables. The library goes below XDG_DATA_HOME, or below .local/share in
 * HOME when that variable can't be used, and is created on request. Failures come back as an empty
 * result with a message in `error`.
 */
#include <gtest/gtest.h>

#include "library_folder.h"
#include "library_testing.h"
#include "text_file.h"

namespace dw {
namespace {

using testing::library_under;
using testing::ScopedVariable;
using testing::TempFolder;

TEST(LibraryFolderTest, IsMadeUnderXdgDataHome) {
  TempFolder temp;
  ScopedVariable data("XDG_DATA_HOME", (temp.path() / "data").string());
  std::string error;
  auto folder = library_folder(error);
  ASSERT_TRUE(folder) << error;
  EXPECT_EQ(*folder, library_under(temp.path() / "data"));
  EXPECT_TRUE(std::filesystem::is_directory(*folder));
}

// The XDG base directory rules say that a relative path is to be ignored, so "rel/data" has to
// behave like an unset variable.
TEST(LibraryFolderTest, FallsBackToLocalShareInHomeWhenXdgDataHomeIsUnsetOrRelative) {
  for (std::optional<std::string> xdg : {std::optional<std::string>(), std::optional<std::string>("rel/data")}) {
    TempFolder temp;
    ScopedVariable data("XDG_DATA_HOME", xdg);
    // HOME has to point into the temporary folder, or the fallback would create folders in the
    // real home of whoever runs the test.
    ScopedVariable home("HOME", temp.path().string());
    std::string error;
    auto folder = library_folder(error);
    ASSERT_TRUE(folder) << error;
    EXPECT_EQ(*folder, library_under(temp.path() / ".local" / "share"));
    EXPECT_TRUE(std::filesystem::is_directory(*folder));
  }
}

TEST(LibraryFolderTest, FailsWithNoRoomWhenTheFolderCannotBeMade) {
  TempFolder temp;
  // A regular file in the place of a parent folder makes creation fail with "Not a directory",
  // whatever rights the test runs with.
  testing::write_file(temp.path() / "blocker", "a file where a folder should be");
  ScopedVariable data("XDG_DATA_HOME", (temp.path() / "blocker").string());
  std::string error;
  EXPECT_FALSE(library_folder(error));
  EXPECT_EQ(error, "No room to keep measurements: Not a directory");
}

// The byte FF can't occur in UTF-8. The messages are searched rather than compared whole, because
// they also contain the path of the temporary file.
TEST(TextFileTest, ReadRefusesNonUtf8AndReportsMissingFiles) {
  TempFolder temp;
  testing::write_file(temp.path() / "bad.json", "\"\xFF\"");
  std::string error;
  EXPECT_FALSE(read_text(temp.path() / "bad.json", error));
  EXPECT_NE(error.find("is not UTF-8 text"), std::string::npos) << error;
  EXPECT_FALSE(read_text(temp.path() / "missing.json", error));
  EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;
}

}  // namespace
}  // namespace dw
