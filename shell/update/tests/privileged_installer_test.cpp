// The privileged installer as its own process, run as the test's user: its root-owned folder is a test
// folder and apt-get a stand-in, while the check and the hand-over are the shipped ones.
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <thread>

#include "package_installer.h"
#include "release_check.h"
#include "library_testing.h"
#include "signing.h"

namespace dw {
namespace {

namespace fs = std::filesystem;
using testing::bytes_of;
using testing::read_file;

const Bytes kPackage = bytes_of("the signed 0.2.0 package");
const char* kFile = "driftwork_0.2.0_amd64.deb";

// Each test gets two temporary folders, one standing for what root owns and one for what the user
// can write, plus a fresh signing key. The variables set here point the installer process at them,
// so they have to be in place before install() starts it.
class PrivilegedInstallerTest : public ::testing::Test {
 protected:
  // folder_ is only a path at this point. Nothing here creates it, so a test that does not make it
  // itself leaves that to the installer.
  PrivilegedInstallerTest() : folder_(root_side_.path() / "update"), record_(root_side_.path() / "record") {
    for (const auto& [name, value] : std::vector<std::pair<std::string, std::string>>{
             {"DW_TEST_INSTALL_FOLDER", folder_.string()},
             {"DW_TEST_APT_GET", (root_side_.path() / "apt-get").string()},
             {"DW_TEST_PUBLIC_KEY", signer_.public_key()},
             {"DW_TEST_INSTALLED_VERSION", "0.1.0"},
             {"TMPDIR", user_side_.path().string()}}) {
      scoped_.push_back(std::make_unique<testing::ScopedVariable>(name, value));
    }
    // apt-get's stand-in: what it was given and its environment; then it waits, as a password prompt or a
    // slow installation would, and keeps the bytes it finds at the path once the wait is over.
    testing::write_file(root_side_.path() / "apt-get",
                        "#!/bin/sh\nrec='" + record_.string() + "'\nmkdir -p \"$rec\"\n"
                        "printf '%s\\n' \"$@\" > \"$rec/args\"\n"
                        "tr '\\0' '\\n' < /proc/$$/environ > \"$rec/environment\"\n"
                        "for last; do :; done\nstat -c %a \"$last\" > \"$rec/mode\"\nsleep 1\n"
                        "cat \"$last\" > \"$rec/installed\"\necho 'Setting up driftwork (0.2.0) ...'\n");
    // The installer runs the script as a program, so it needs the execute permission, which
    // writing the file does not give it.
    fs::permissions(root_side_.path() / "apt-get", fs::perms::owner_all);
  }

  std::string sign(const Bytes& package, const std::string& comment) const {
    return signer_.sign(package, testing::SignatureKind::Prehashed, comment);
  }
  // The comment that a good release carries: for these values it reads "driftwork 0.2.0
  // driftwork_0.2.0_amd64.deb". Tests that need a wrong version or file name pass their own
  // comment to the overload above.
  std::string sign(const Bytes& package) const { return sign(package, release_comment("0.2.0", kFile)); }

  std::optional<std::string> install(const std::string& version, const std::string& signature, const Bytes& package) {
    return install_package({DW_INSTALLER_STAND_IN}, version, signature, package);
  }
  // The script writes args before it waits, so the file exists even when apt-get was started and
  // did not finish.
  bool apt_ran() const { return fs::exists(record_ / "args"); }
  // A folder that was never created counts as empty, because a refusal may come before the
  // installer makes it.
  bool folder_empty() const { return !fs::exists(folder_) || fs::is_empty(folder_); }

  // The order of these members matters: the constructor derives folder_ and record_ from
  // root_side_ and reads the key from signer_, so those must be declared, and thus built, first.
  testing::TempFolder root_side_, user_side_;
  testing::SigningKey signer_;
  fs::path folder_, record_;

 private:
  std::vector<std::unique_ptr<testing::ScopedVariable>> scoped_;
};

// Compares the text of the paths without following links. Normalizing first turns "/tmp/../etc/x"
// into "/etc/x", and the added slash keeps "/tmpfiles/x" from counting as inside "/tmp". A folder
// is not inside itself.
bool inside(const fs::path& file, const fs::path& folder) {
  const std::string f = file.lexically_normal().string(), d = folder.lexically_normal().string() + "/";
  return f.starts_with(d);
}

// The processes this test started, and theirs.
std::vector<std::string> descendants() {
  // Process ids grouped by their parent's id, kept as text because they are only compared and put
  // into paths.
  std::map<std::string, std::vector<std::string>> children;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator("/proc", ec)) {
    const std::string stat = read_file(entry.path() / "stat");
    // The command name stands in parentheses and may itself hold spaces or a ")", so the fields
    // are read from after the last one. "42 (a) b) S 7" gives state S and parent 7.
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(stat.substr(close + 2));
    std::string state, parent;
    rest >> state >> parent;
    children[parent].push_back(entry.path().filename().string());
  }
  // Walks down from this process, so grandchildren such as apt-get's own children are found too.
  // The test process itself is not in the result.
  std::vector<std::string> found, queue = {std::to_string(::getpid())};
  while (!queue.empty()) {
    const std::string pid = queue.back();
    queue.pop_back();
    for (const auto& child : children[pid]) {
      found.push_back(child);
      queue.push_back(child);
    }
  }
  return found;
}

// What a program of the same user could change: every file in the user's own temporary folder, and every file
// in a temporary folder that the installation's processes name in their arguments or hold open, except the
// folder that stands in for root's.
std::set<fs::path> reachable_files(const fs::path& user_tmp, const fs::path& roots_own) {
  std::set<fs::path> files;
  std::error_code ec;
  // Files come and go while this walks. Stepping with increment(ec) ends the walk on an error,
  // where ++ would throw and, on the thread that calls this, end the whole test program.
  for (auto it = fs::recursive_directory_iterator(user_tmp, ec); !ec && it != fs::end(it); it.increment(ec)) {
    if (it->is_regular_file(ec)) files.insert(it->path());
  }
  for (const auto& pid : descendants()) {
    const fs::path proc = fs::path("/proc") / pid;
    std::vector<fs::path> named;
    // The arguments in cmdline are separated by zero bytes, so a path with spaces in it stays
    // whole.
    std::istringstream args(read_file(proc / "cmdline"));
    for (std::string arg; std::getline(args, arg, '\0');) named.push_back(arg);
    // The entries of fd are links to what the process holds open. Pipes and sockets read as names
    // like "pipe:[123]", which the folder test below drops.
    for (const auto& fd : fs::directory_iterator(proc / "fd", ec)) named.push_back(fs::read_symlink(fd.path(), ec));
    for (const auto& file : named) {
      const bool temporary = inside(file, "/tmp") || inside(file, "/var/tmp") || inside(file, user_tmp);
      if (temporary && !inside(file, roots_own) && fs::is_regular_file(file, ec)) files.insert(file);
    }
  }
  return files;
}

// While apt-get waits, a program of the user renames its own files over, and appends to, every file it can
// reach. The installation gets exactly the signed bytes, at a path in the installer's folder, closed to others.
TEST_F(PrivilegedInstallerTest, InstallsExactlyTheSignedBytesWhateverTheUserSProgramsDo) {
  std::atomic<bool> done = false;
  std::atomic<int> attempts = 0;
  std::thread attacker([&] {
    // Placed beside the user's folder, not in it, so that reachable_files() does not list it as a
    // target; the process id keeps parallel runs apart.
    const fs::path evil = user_side_.path().parent_path() / ("evil-" + std::to_string(::getpid()));
    while (!done) {
      std::error_code ec;
      for (const auto& file : reachable_files(user_side_.path(), root_side_.path())) {
        // Written anew for each target, because a successful rename takes the file away.
        testing::write_file(evil, "unsigned");
        // The two steps try different things: the rename puts another file at the path, while the
        // append changes in place whatever the path names by then. Either may fail, and the loop
        // goes on.
        fs::rename(evil, file, ec);
        std::ofstream(file, std::ios::app) << "appended";
        ++attempts;
      }
      testing::write_file(user_side_.path() / "bait.deb", "unsigned");  // so there is always one to try
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    fs::remove(evil);
  });
  const auto error = install("0.2.0", sign(kPackage), kPackage);
  done = true;
  // Joined before the first assertion: a failing ASSERT returns from the test, and destroying a
  // thread that is still joinable would end the program.
  attacker.join();
  EXPECT_EQ(error, std::nullopt);
  EXPECT_GT(attempts, 0);
  // The script copied these bytes after its one-second wait, so a replacement made during the wait
  // would show up here.
  EXPECT_EQ(read_file(record_ / "installed"), "the signed 0.2.0 package");
  EXPECT_EQ(read_file(record_ / "args"), "install\n--yes\n--no-remove\n" + (folder_ / kFile).string() + "\n");
  EXPECT_EQ(read_file(record_ / "mode"), "600\n");
  // The whole environment is compared, so one inherited variable too many fails the test,
  // including TMPDIR and the DW_TEST_ ones set by the fixture.
  EXPECT_EQ(read_file(record_ / "environment"), "PATH=/usr/sbin:/usr/bin:/sbin:/bin\nLC_ALL=C\nDEBIAN_FRONTEND=noninteractive\n");
  struct stat st {};
  ASSERT_EQ(::stat(folder_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_TRUE(folder_empty()) << "the package is removed after installation";
}

TEST_F(PrivilegedInstallerTest, RefusesAnythingButANewerReleaseSignedByItsKeyAsTheOfferedVersion) {
  const testing::SigningKey stranger;
  // What the installer writes on standard error arrives behind its path and exit status, so each
  // case lists only the sentence itself.
  const std::string lead = std::string(DW_INSTALLER_STAND_IN) + ": Child process exited with code 1: driftwork-install-update: ";
  struct Case {
    std::string what, version, signature;
    Bytes package;
    std::string said;
  };
  // Each case is valid up to the check it is about. The installed and the older version, for
  // example, are signed as the very version offered, so that only the comparison with the
  // installed 0.1.0 can refuse them.
  const std::vector<Case> cases = {
      {"other bytes", "0.2.0", sign(kPackage), bytes_of("unsigned bytes"), "the signature does not match the package"},
      {"the signed bytes with more after them", "0.2.0", sign(kPackage), bytes_of("the signed 0.2.0 package!"),
       "the signature does not match the package"},
      {"another key", "0.2.0", stranger.sign(kPackage, testing::SignatureKind::Prehashed, release_comment("0.2.0", kFile)),
       kPackage, "the signature was made with another key"},
      {"an older release offered as newer", "0.2.0", sign(kPackage, release_comment("0.0.9", kFile)), kPackage,
       "the package is signed as version 0.0.9, not 0.2.0"},
      {"the installed version", "0.1.0", sign(kPackage, release_comment("0.1.0", kFile)), kPackage,
       "version 0.1.0 is not newer than the installed 0.1.0"},
      {"an older version", "0.0.9", sign(kPackage, release_comment("0.0.9", kFile)), kPackage,
       "version 0.0.9 is not newer than the installed 0.1.0"},
      {"a signed file name that leaves the folder", "0.2.0",
       sign(kPackage, release_comment("0.2.0", "../../etc/cron.d/x.deb")), kPackage,
       "the signature's trusted comment names no version and package file: driftwork 0.2.0 ../../etc/cron.d/x.deb"},
      {"a comment without a version", "0.2.0", sign(kPackage, "timestamp:1700000000\tfile:driftwork.deb"), kPackage,
       "the signature's trusted comment names no version and package file: timestamp:1700000000\tfile:driftwork.deb"},
      {"no signature line", "0.2.0", "", {}, "the signature is not in the minisign format"},
      {"a version that is not one", "../0.2.0", sign(kPackage), kPackage,
       "the version to install, ../0.2.0, is not a semantic version"},
  };
  // The cases share one fixture, and nothing is cleaned between them: a file left behind, or an
  // apt-get run, would fail the case that caused it and those after it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto error = install(c.version, c.signature, c.package);
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->starts_with(lead + c.said)) << *error;
    EXPECT_FALSE(apt_ran());
    EXPECT_TRUE(folder_empty());
  }
}

TEST_F(PrivilegedInstallerTest, RefusesAFolderOthersCanReach) {
  fs::create_directory(folder_);
  // These bits add up to mode 0755. The release handed over below is a good one, which leaves the
  // folder's mode as the reason for the refusal.
  fs::permissions(folder_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec);
  const auto error = install("0.2.0", sign(kPackage), kPackage);
  ASSERT_TRUE(error);
  EXPECT_TRUE(error->ends_with("driftwork-install-update: the folder " + folder_.string() +
                               " is not private to the installer"))
      << *error;
  EXPECT_FALSE(apt_ran());
  // The folder exists here, so this does check that no package was written into it before the
  // refusal.
  EXPECT_TRUE(folder_empty());
}

}  // namespace
}  // namespace dw
