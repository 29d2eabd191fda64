/*
 * Builds small folder trees under the temporary directory and checks which candidate is chosen.
 * The program file itself is never created, since only its path matters.
 */
#include "platform/resource_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace dw {
namespace {

namespace fs = std::filesystem;

class ResourceFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("dw-res-" + std::to_string(::getpid()));
    // Clears what an interrupted run with the same process id may have left.
    fs::remove_all(root_);
  }
  void TearDown() override { fs::remove_all(root_); }
  fs::path root_;
};

TEST_F(ResourceFolder, BuildTreeThenInstalledLayout) {
  std::string error;
  // At first only the installed layout exists, so the second candidate answers.
  fs::create_directories(root_ / "usr/bin");
  fs::create_directories(root_ / "usr/lib/driftwork");
  EXPECT_EQ(resource_folder_of(root_ / "usr/bin/driftwork", error), root_ / "usr/lib/driftwork");
  // Now both exist, and the folder beside the program must win.
  fs::create_directories(root_ / "usr/bin/resources");
  EXPECT_EQ(resource_folder_of(root_ / "usr/bin/driftwork", error), root_ / "usr/bin/resources");
}

TEST_F(ResourceFolder, MissingFolderSaysWhereItLooked) {
  std::string error;
  fs::create_directories(root_ / "bin");
  EXPECT_EQ(resource_folder_of(root_ / "bin/driftwork", error), std::nullopt);
  EXPECT_NE(error.find((root_ / "bin/resources").string()), std::string::npos) << error;
}

}  // namespace
}  // namespace dw
