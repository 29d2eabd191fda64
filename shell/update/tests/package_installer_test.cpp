/*
 * Runs install_package with a shell script in place of the real installer and reads back what the
 * script recorded: its arguments, the package bytes and the file modes. Success is nullopt,
 * failure a sentence. The checks follow the call directly, so they rely on it returning only after
 * the script has ended.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "package_installer.h"
#include "signing.h"
#include "stand_in_installer.h"

namespace dw {
namespace {

const Bytes kPackage = testing::bytes_of(std::string("!<arch>\ndebian-binary\0\x01\x02", 24));

TEST(PackageInstaller, HandsThePackageOverInAPrivateFileAndRemovesItAfter) {
  testing::StandInInstaller installer;
  EXPECT_EQ(install_package(installer.command(), kPackage), std::nullopt);
  // package_path() reads the recorded arguments, so the script must have run before it is used.
  ASSERT_TRUE(installer.ran());
  const auto path = installer.package_path();
  EXPECT_EQ(installer.args(), "install\n--yes\n" + path.string() + "\n");
  EXPECT_EQ(path.extension(), ".deb");
  EXPECT_EQ(installer.received(), std::string(kPackage.begin(), kPackage.end()));
  EXPECT_EQ(installer.mode(), "600\n");
  EXPECT_EQ(installer.folder_mode(), "700\n");
  EXPECT_FALSE(std::filesystem::exists(path.parent_path()));
}

TEST(PackageInstaller, ReportsAFailedInstallationWithWhatTheInstallerSaid) {
  testing::StandInInstaller installer(100);
  const auto error = install_package(installer.command(), kPackage);
  ASSERT_TRUE(error);
  // The script's standard output is left out, and its error text loses its final line break.
  EXPECT_EQ(*error, installer.command()[0] + ": Child process exited with code 100: E: the stand-in refuses");
  EXPECT_FALSE(std::filesystem::exists(installer.package_path().parent_path()));
}

TEST(PackageInstaller, ReportsAnInstallerThatWillNotStart) {
  const auto error = install_package({"/nonexistent/pkexec", "apt-get"}, kPackage);
  ASSERT_TRUE(error);
  EXPECT_TRUE(error->starts_with("/nonexistent/pkexec would not start: ")) << *error;
}

}  // namespace
}  // namespace dw
