/*
 * Runs install_package() against shell scripts that record their arguments and standard input, and
 * against a path that does not exist. No value means success; otherwise the text names the program
 * and says how it ended or why it would not start.
 */
#include <gtest/gtest.h>

#include "package_installer.h"
#include "signing.h"
#include "stand_in_installer.h"

namespace dw {
namespace {

// The explicit length of 24 keeps the zero byte and the two bytes after it, where a plain C string
// would end early.
const Bytes kPackage = testing::bytes_of(std::string("!<arch>\ndebian-binary\0\x01\x02", 24));

TEST(PackageInstaller, HandsTheReleaseOverOnStandardInputWithTheVersionAsItsOnlyArgument) {
  testing::StandInInstaller installer;
  EXPECT_EQ(install_package(installer.command(), "0.2.0", "U0lH", kPackage), std::nullopt);
  ASSERT_TRUE(installer.ran());
  EXPECT_EQ(installer.args(), "--stand-in\n0.2.0\n");
  EXPECT_EQ(installer.received(), "U0lH\n" + std::string(kPackage.begin(), kPackage.end()));
}

TEST(PackageInstaller, ReportsAFailedInstallationWithWhatTheInstallerSaid) {
  const std::string exited = ": Child process exited with code ";
  struct Case {
    testing::StandInInstaller installer;
    std::string said;
  };
  Case refusing{testing::StandInInstaller(100), "100: E: the stand-in refuses"};
  // A dismissed password prompt ends the installer before it reads anything: a failure, not a broken program.
  Case dismissed{testing::StandInInstaller(126, false), "126: E: the stand-in refuses"};
  for (Case* c : {&refusing, &dismissed}) {
    // 4 MiB is far more than a pipe holds by default, so the installer that exits unread cannot
    // have been sent it all; its exit status must still be what is reported.
    const auto error = install_package(c->installer.command(), "0.2.0", "U0lH", Bytes(4 << 20, 'x'));
    ASSERT_TRUE(error);
    EXPECT_EQ(*error, c->installer.command()[0] + exited + c->said);
  }
}

TEST(PackageInstaller, ReportsAnInstallerThatWillNotStart) {
  const auto error = install_package({"/nonexistent/pkexec", "installer"}, "0.2.0", "U0lH", kPackage);
  ASSERT_TRUE(error);
  EXPECT_TRUE(error->starts_with("/nonexistent/pkexec would not start: ")) << *error;
}

}  // namespace
}  // namespace dw
